// An error trap for tests: answers from a script, then with one answer for ever, and records
// every error number and source line it is handed.
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/errors.h"

namespace testing_support {

struct ScriptedTrap : platform::ErrorTrap {
  ScriptedTrap() = default;
  explicit ScriptedTrap(std::deque<platform::Recovery> script,
                        platform::Recovery then = platform::Recovery::Abandon)
      : answers(std::move(script)), otherwise(then) {}

  std::deque<platform::Recovery> answers;
  platform::Recovery otherwise = platform::Recovery::Abandon;  // once the answers are used up
  // Runs before the answer, while the screen of the failing step is up.
  std::function<void(int number)> onError;

  std::vector<int> seen;   // error numbers, in order
  std::vector<int> lines;  // their source lines

  // The lines that named the files of each error found in files, in order.
  std::vector<std::vector<std::string>> details;

  platform::Recovery HandleRuntimeError(int number, int line) override;
  platform::Recovery HandleFileError(int number, int line,
                                     const std::vector<std::string>& detail) override;

  // A trap that hands every error on to this one, for code that takes ownership of its trap.
  std::unique_ptr<platform::ErrorTrap> forwarder();
};

}  // namespace testing_support

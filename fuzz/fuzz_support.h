// What the fuzz targets share: a headless program state over the in-memory file system of the
// test support, the splitting of one fuzz input into several files, and the check that stops
// a run on a fault.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/printer.h"
#include "shell/app_state.h"
#include "shell/program_edition.h"
#include "shell/wiring.h"
#include "support/capture_printer.h"
#include "support/fixed_clock.h"
#include "support/headless_terminal.h"
#include "support/memory_filesystem.h"
#include "support/scripted_trap.h"

namespace fuzzing {

using testing_support::MemoryFileSystem;

// One program's state on a headless console, with the files in memory (drive D: is the same
// directory), a trap that counts the errors and abandons every action installed, and a
// capturing printer as "LPT1".
struct Harness {
  explicit Harness(const shell::ProgramEdition& edition);

  MemoryFileSystem fs;
  testing_support::FixedClock clock;
  platform::Platform plat;
  testing_support::ScriptedTrap trap;
  testing_support::HeadlessTerminal terminal;
  console::Console con{terminal};
  shell::AppState app;
  testing_support::CapturePrinter* printer;

  // The program's subsystems over this state, made at the first call (after the test has set
  // the configuration it wants).
  shell::Subsystems& wiring();

  // Replaces the key script (key notation).
  void keys(const std::string& notation);
  // Runs a step to its end: an abandoned action (after which every file is closed, as the
  // main loop does) and an exhausted key script both end it.
  void run(const std::function<void()>& step);
  // Stops the run when a file is still open.
  void checkNothingOpen() const;

 private:
  std::unique_ptr<shell::Subsystems> wiring_;
};

// The input as bytes of a file.
inline std::string asText(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// Runs a target's work on one input for edition 2.0, then for edition 1.0.
template <typename Input>
void forBothEditions(void (*fuzzEdition)(const shell::ProgramEdition&, const Input&),
                     const Input& input) {
  fuzzEdition(shell::kProgram20, input);
  fuzzEdition(shell::kProgram10, input);
}

// Splits the input at each `separator` into at most `count` parts (missing ones empty).
std::vector<std::string> sections(const uint8_t* data, size_t size, std::string_view separator,
                                  size_t count);

// Stops the run with a message when a condition of the readers' contract does not hold.
void check(bool condition, const char* what);

}  // namespace fuzzing

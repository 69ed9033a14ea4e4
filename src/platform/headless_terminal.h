// A terminal for tests: keys come from a script, frames and beeps are recorded.
#pragma once
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal.h"

namespace platform {

// Thrown when the program waits for a key and the script has none left.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("key script exhausted") {}
};

class HeadlessTerminal : public Terminal {
 public:
  void present(const Frame& frame) override {
    last = frame;
    ++frames;
  }
  std::optional<std::string> readKey(bool wait) override {
    if (script.empty()) {
      if (wait) throw ScriptExhausted();
      return std::nullopt;
    }
    std::string k = script.front();
    script.pop_front();
    return k;
  }
  void beep() override { ++beeps; }

  void push(const std::vector<std::string>& keys) {
    script.insert(script.end(), keys.begin(), keys.end());
  }

  std::deque<std::string> script;
  Frame last;
  int frames = 0;
  int beeps = 0;
};

}  // namespace platform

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
  // Script keys arrive one at a time, each when the program waits for a key; keys in `ahead`
  // are already in the buffer, so a poll sees them too.
  std::optional<std::string> readKey(bool wait) override {
    auto& queue = !ahead.empty() ? ahead : script;
    if (queue.empty() || (!wait && &queue == &script)) {
      if (wait) throw ScriptExhausted();
      return std::nullopt;
    }
    std::string k = queue.front();
    queue.pop_front();
    return k;
  }
  void beep() override { ++beeps; }

  void push(const std::vector<std::string>& keys) {
    script.insert(script.end(), keys.begin(), keys.end());
  }
  void typeAhead(const std::vector<std::string>& keys) {
    ahead.insert(ahead.end(), keys.begin(), keys.end());
  }

  std::deque<std::string> script;
  std::deque<std::string> ahead;
  Frame last;
  int frames = 0;
  int beeps = 0;
};

}  // namespace platform

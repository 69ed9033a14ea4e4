// A terminal for tests: keys come from a script in key notation, the last frame and the beeps
// are counted, and on request every frame shown and the screen at every wait for a key are kept.
#pragma once
#include <chrono>
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/terminal.h"

namespace testing_support {

// Thrown when the program waits for a key and the script has none left.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("key script exhausted") {}
};

class HeadlessTerminal : public platform::Terminal {
 public:
  struct Options {
    // Keys typed one by one, each when the program waits for a key (key notation).
    std::string keys{};
    // Keys already in the keyboard buffer: a poll sees them, emptying the buffer drops them.
    std::string typeAhead{};
    bool recordFrames = false;  // keep every frame shown in `presented`
    bool recordWaits = false;   // keep the screen at every wait for a key in `waits`
  };

  HeadlessTerminal() = default;
  explicit HeadlessTerminal(const Options& options);

  void present(const platform::Frame& frame) override;
  std::optional<std::string> readKey(bool wait) override;
  void beep() override { ++beeps; }

  // Appends keys in key notation to the script, or to the keys already in the buffer.
  void keys(const std::string& notation);
  void keysAhead(const std::string& notation);
  // A braced list would make a string of its two ends: key strings go to push or typeAhead.
  void keys(std::initializer_list<const char*>) = delete;
  void keysAhead(std::initializer_list<const char*>) = delete;
  // The same with key strings.
  void push(const std::vector<std::string>& keys);
  void typeAhead(const std::vector<std::string>& keys);

  std::deque<std::string> script;
  std::deque<std::string> ahead;
  platform::Frame last;
  int frames = 0;
  int beeps = 0;
  std::vector<platform::Frame> presented;
  std::vector<platform::Frame> waits;
  // Runs at each wait for a key, after its screen is kept: another program's work meanwhile.
  std::function<void()> onWait;
  // A slow terminal: each frame takes this long to show.
  std::chrono::milliseconds presentDelay{0};

 private:
  Options options_;
};

}  // namespace testing_support

// What the tool gives the program's libraries in place of a screen and a running clock: a
// terminal that shows nothing and has no keyboard, and a clock stopped at one time of day, so
// that the same seed gives the same character.
#pragma once
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/clock.h"
#include "platform/terminal.h"

namespace korvanpc {

class NoScreen : public platform::Terminal {
 public:
  void present(const platform::Frame&) override {}
  // Nothing is ever typed: a wait for a key is a fault of the tool, not something to sit out.
  std::optional<std::string> readKey(bool wait) override {
    if (wait) throw std::logic_error("the tool has no keyboard");
    return std::nullopt;
  }
  void beep() override {}
};

class StoppedClock : public platform::Clock {
 public:
  explicit StoppedClock(double secondsSinceMidnight = 0) : seconds_(secondsSinceMidnight) {}
  double secondsSinceMidnight() override { return seconds_; }
  platform::DateTime now() override { return {}; }
  void sleep(double) override {}

 private:
  double seconds_;
};

}  // namespace korvanpc

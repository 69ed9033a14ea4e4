// A clock for tests: shows whatever the test sets; it never waits, it adds the pauses up in
// `slept`.
#pragma once
#include "platform/clock.h"

namespace testing_support {

struct FixedClock : platform::Clock {
  double seconds = 0;
  platform::DateTime date;
  double slept = 0;
  double secondsSinceMidnight() override { return seconds; }
  platform::DateTime now() override { return date; }
  void sleep(double s) override { slept += s; }
};

}  // namespace testing_support

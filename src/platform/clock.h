// Clock: time of day with hundredths (dice reseeding, printer timeout window) and the current
// date and time (error analysis screen). Injectable for tests.
#pragma once

namespace platform {

struct DateTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since local midnight, with hundredths.
  virtual double secondsSinceMidnight() = 0;
  virtual DateTime now() = 0;
};

Clock& systemClock();

// A clock that shows whatever the test sets.
class FixedClock : public Clock {
 public:
  double seconds = 0;
  DateTime date;
  double secondsSinceMidnight() override { return seconds; }
  DateTime now() override { return date; }
};

}  // namespace platform

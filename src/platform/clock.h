// Clock: time of day with hundredths (dice reseeding, printer timeout window), the current
// date and time (error analysis screen), and waiting (pauses between printer retries).
// Injectable for tests.
#pragma once
#include <ctime>
#include <limits>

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
  virtual void sleep(double seconds) = 0;
};

Clock& systemClock();

// Local time of day from the time since the epoch. The offset from UTC is worked out once for
// each new second (time-zone rules change it only at whole seconds), so reads within a second
// cost no conversion.
class TimeOfDay {
 public:
  // Seconds since local midnight, with hundredths (the nanoseconds cut to hundredths).
  double at(std::time_t seconds, long nanoseconds);

 private:
  std::time_t second_ = std::numeric_limits<std::time_t>::min();
  long offset_ = 0;
};

}  // namespace platform

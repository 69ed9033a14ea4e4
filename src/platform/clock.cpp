// The system clock in local time.
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace platform {

double TimeOfDay::at(std::time_t seconds, long nanoseconds) {
  // second_ starts at the smallest possible time, so the first real reading always works out the
  // offset.
  if (seconds != second_) {
    tm local;
    localtime_r(&seconds, &local);
    offset_ = local.tm_gmtoff;
    second_ = seconds;
  }
  constexpr long long kDay = 24 * 60 * 60;
  // The second % brings a negative remainder into the day: 3600 seconds at an offset of -18000
  // give -14400, then 72000, which is 20:00.
  const long long sinceMidnight =
      ((static_cast<long long>(seconds) + offset_) % kDay + kDay) % kDay;
  // The integer division cuts instead of rounding, so a reading never reaches the next second.
  return static_cast<double>(sinceMidnight) + static_cast<double>(nanoseconds / 10000000) / 100.0;
}

namespace {

class SystemClock : public Clock {
 public:
  double secondsSinceMidnight() override {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return timeOfDay_.at(ts.tv_sec, ts.tv_nsec);
  }
  DateTime now() override {
    time_t t = time(nullptr);
    tm local;
    localtime_r(&t, &local);
    // tm counts years from 1900 and months from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
  }
  void sleep(double seconds) override {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }

 private:
  TimeOfDay timeOfDay_;
};

}  // namespace

Clock& systemClock() {
  static SystemClock clock;
  return clock;
}

}  // namespace platform

// The system clock in local time.
#include "platform/clock.h"

#include <sys/time.h>

#include <cmath>
#include <ctime>

namespace platform {
namespace {

class SystemClock : public Clock {
 public:
  double secondsSinceMidnight() override {
    timeval tv;
    gettimeofday(&tv, nullptr);
    time_t t = tv.tv_sec;
    tm local;
    localtime_r(&t, &local);
    double s = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    return s + std::floor(tv.tv_usec / 10000.0) / 100.0;
  }
  DateTime now() override {
    time_t t = time(nullptr);
    tm local;
    localtime_r(&t, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
  }
};

}  // namespace

Clock& systemClock() {
  static SystemClock clock;
  return clock;
}

}  // namespace platform

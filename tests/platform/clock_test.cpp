// Local time of day from the cached offset: equal to a full conversion at every second, across
// daylight-saving changes, midnight and reads out of order.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace {

double converted(std::time_t t, long nanos) {
  tm local;
  localtime_r(&t, &local);
  return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + std::floor(nanos / 1e7) / 100;
}

TEST(TimeOfDay, MatchesAFullConversionAcrossOffsetChanges) {
  const char* saved = std::getenv("TZ");
  const std::string before = saved ? saved : "";
  setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
  tzset();
  const struct {
    const char* what;
    std::time_t at;
  } moments[] = {
      {"daylight saving starts", 1772953200},  // 2026-03-08 07:00 UTC
      {"daylight saving ends", 1793512800},    // 2026-11-01 06:00 UTC
      {"local midnight", 1766293200},          // 2025-12-21 05:00 UTC
      {"UTC midnight", 1766275200},
  };
  platform::TimeOfDay clock;
  for (const auto& m : moments) {
    SCOPED_TRACE(m.what);
    // Forwards over the change, several reads in each second, then backwards again.
    for (std::time_t t = m.at - 3; t <= m.at + 3; ++t)
      for (long nanos : {0L, 9999999L, 10000000L, 504000000L, 999999999L})
        EXPECT_EQ(clock.at(t, nanos), converted(t, nanos)) << t << " " << nanos;
    for (std::time_t t = m.at + 3; t >= m.at - 3; --t)
      EXPECT_EQ(clock.at(t, 250000000L), converted(t, 250000000L)) << t;
  }
  // A new zone from the next second on.
  setenv("TZ", "JST-9", 1);
  tzset();
  EXPECT_EQ(clock.at(moments[0].at + 10, 0), converted(moments[0].at + 10, 0));
  if (saved)
    setenv("TZ", before.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

}  // namespace

// korvanpc's progress line: the count, the share, the rate and the time left as they read.
#include "progress.h"

#include <gtest/gtest.h>

namespace {

TEST(Progress, LineForEachMoment) {
  const struct {
    long long done, total;
    double seconds;
    const char* line;
  } cases[] = {
      {0, 50000, 0, "export: 0 of 50000 characters (0%)"},
      {100, 50000, 0.1, "export: 100 of 50000 characters (0%)"},  // too soon for a rate
      {12000, 50000, 1.5, "export: 12000 of 50000 characters (24%), 8000 a second, 5 s left"},
      {1000, 200000, 2, "export: 1000 of 200000 characters (0%), 500 a second, 6 min 38 s left"},
      {50000, 50000, 4, "export: 50000 of 50000 characters (100%), 12500 a second, 0 s left"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(korvanpc::progressLine("export", c.done, c.total, c.seconds), c.line);
}

}  // namespace

// Dice: the face formula, reseeding before every roll, and the real generator's mixing.
#include "generation/dice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "support/fixed_clock.h"

using namespace generation;

namespace {

// Hands out the given reals and counts the reseeds.
class ScriptedReals : public RandomSource {
 public:
  std::vector<double> reals;
  size_t at = 0;
  int mixes = 0;
  void mix(double) override { ++mixes; }
  double uniform() override { return reals.at(at++); }
};

}  // namespace

TEST(Dice, FacesFromTheDrawAndOneReseedPerRoll) {
  ScriptedReals src;
  src.reals = {0.0, 0.999999, 0.645, 0.5, 0.95, 0.15, 0.05, 0.0};
  testing_support::FixedClock clock;
  Dice dice(src, clock);
  EXPECT_EQ(dice.rollD100(), 1);
  EXPECT_EQ(dice.rollD100(), 100);
  EXPECT_EQ(dice.rollD100(), 65);
  EXPECT_EQ(dice.rollD6(), 4);
  EXPECT_EQ(dice.rollD20(), 20);
  EXPECT_EQ(dice.rollD10(), 2);
  EXPECT_EQ(src.mixes, 6);
  EXPECT_EQ(dice.draw(11), 0);  // a draw does not reseed
  EXPECT_EQ(dice.draw(11), 0);
  EXPECT_EQ(src.mixes, 6);
}

TEST(Dice, RollsWithinOneHundredthStillVary) {
  testing_support::FixedClock clock;
  clock.seconds = 36000.25;
  MixingSource src(7);
  Dice dice(src, clock);
  std::set<int> seen;
  int repeats = 0, last = 0;
  for (int i = 0; i < 1000; ++i) {
    const int d = dice.rollD100();
    ASSERT_GE(d, 1);
    ASSERT_LE(d, 100);
    repeats += d == last;
    last = d;
    seen.insert(d);
  }
  EXPECT_EQ(seen.size(), 100u);
  EXPECT_LT(repeats, 40);  // about 10 expected for independent rolls
}

TEST(Dice, TheTimeOfDayIsMixedIn) {
  const auto rolls = [](std::vector<double> times) {
    testing_support::FixedClock clock;
    MixingSource src(42);
    Dice dice(src, clock);
    std::vector<int> out;
    for (double t : times) {
      clock.seconds = t;
      out.push_back(dice.rollD100());
    }
    return out;
  };
  const std::vector<double> a(20, 100.0);
  std::vector<double> b = a;
  b[0] = 100.01;
  EXPECT_EQ(rolls(a), rolls(a));
  EXPECT_NE(rolls(a), rolls(b));  // one hundredth apart changes what follows
}

TEST(MixingSource, UniformStaysInUnitInterval) {
  MixingSource src(1);
  double low = 1, high = 0;
  for (int i = 0; i < 100000; ++i) {
    const double r = src.uniform();
    low = std::min(low, r);
    high = std::max(high, r);
  }
  EXPECT_GE(low, 0.0);
  EXPECT_LT(low, 0.001);
  EXPECT_LT(high, 1.0);
  EXPECT_GT(high, 0.999);
}

// The scrambled time is kept from one mix to the next: a time must still count as itself after
// another one, and a time one thousandth off (the same hundredth, worked out anew) must mix the
// same.
TEST(MixingSource, EachTimeMixesAsItselfWhateverCameBefore) {
  const auto draws = [](const std::vector<double>& times) {
    MixingSource src(42);
    std::vector<int> out;
    for (double t : times) {
      src.mix(t);
      out.push_back(src.below(1000000));
    }
    return out;
  };
  const std::vector<double> same(12, 100.0);
  std::vector<double> changed = same;
  changed[5] = 100.01;
  std::vector<double> recomputed = changed;
  for (size_t i = 6; i < recomputed.size(); ++i) recomputed[i] = 100.001;
  EXPECT_NE(draws(changed), draws(same));
  EXPECT_EQ(draws(changed), draws(recomputed));
  EXPECT_EQ(draws(same), draws(std::vector<double>(12, 100.002)));
}

// A restarted source is a new one of that seed, and its faces are those of the base formula.
TEST(MixingSource, RestartAndFacesMatchANewSource) {
  MixingSource used(3);
  for (int i = 0; i < 57; ++i) used.mix(i * 0.37);
  used.restart(11);
  MixingSource fresh(11), reals(11);
  for (int sides : {1, 2, 6, 10, 11, 20, 100, 3000, 1 << 30}) {
    for (int i = 0; i < 200; ++i) {
      const int face = fresh.below(sides);
      ASSERT_EQ(used.below(sides), face);
      ASSERT_EQ(face, static_cast<int>(std::floor(reals.uniform() * sides)));
    }
  }
}

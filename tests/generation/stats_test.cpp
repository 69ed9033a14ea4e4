// Statistics, skill values, sex and age with forced dice.
#include <gtest/gtest.h>

#include "generation/forced_dice.h"

using namespace generation;
using generation_test::Forced;

namespace {

const std::array<std::int16_t, 9> kStats = {2, 3, 4, 5, 6, 7, 8, 9, 10};

void forceStats(Forced& f) {
  f.dice.d10({1, 1, 2});  // INT: two 1s are drawn again
  for (int s = 1; s < 9; ++s) f.dice.d10({kStats[s]});
}

}  // namespace

TEST(StatsAndSkills, Edition20RedrawsAndSumPass) {
  Forced f(kGeneration20);
  forceStats(f);
  // First pass: element 1 drawn 0, 0, then 1; the sum 39 is short of 40: a whole new pass.
  f.dice.raw(11, {0, 0, 1, 4, 4, 4, 4, 4, 4, 4, 4, 6});
  f.dice.raw(11, {10, 0, 10, 0, 10, 0, 10, 0, 0, 0});  // sum 40 stands, zeros for 2..10
  f.dice.d100({65}).d10({1}).d6({1});
  generateStatsAndSkills(f.g);
  EXPECT_TRUE(f.dice.exhausted());
  EXPECT_EQ(f.g.npc.stats, kStats);
  const std::array<std::int16_t, 11> skills = {0, 10, 0, 10, 0, 10, 0, 10, 0, 0, 0};
  EXPECT_EQ(f.g.npc.skillValues, skills);
  EXPECT_EQ(f.g.npc.refCurrent, 3);
  EXPECT_EQ(f.g.npc.empCurrent, 6);
  EXPECT_EQ(f.g.npc.bodyCurrent, 10);
  EXPECT_EQ(f.g.npc.sex, "M");
  EXPECT_EQ(f.g.npc.age, 18);
  // One reseed per statistic and per skill value, none for the redraws within one.
  EXPECT_EQ(f.dice.trace.substr(0, 14), "R10 10 10 R10 ");
  EXPECT_EQ(f.dice.trace.substr(f.dice.trace.find("R11 "), 16), "R11 11 11 R11 R1");
}

TEST(StatsAndSkills, SexAndAgeBounds) {
  const struct {
    int sexRoll, d10, d6;
    const char* sex;
    int age;
  } cases[] = {{1, 1, 1, "M", 18}, {65, 10, 6, "M", 32}, {66, 5, 3, "F", 24}, {100, 2, 6, "F", 24}};
  for (const auto& c : cases) {
    Forced f(kGeneration10);
    forceStats(f);
    for (int k = 0; k < 10; ++k) f.dice.d100({50});
    f.dice.d100({c.sexRoll}).d10({c.d10}).d6({c.d6});
    generateStatsAndSkills(f.g);
    EXPECT_TRUE(f.dice.exhausted());
    EXPECT_EQ(f.g.npc.sex, c.sex) << c.sexRoll;
    EXPECT_EQ(f.g.npc.age, c.age) << c.d10 << "+" << c.d6;
  }
}

TEST(StatsAndSkills, Edition10SkillBandsAndPrimaryNotBelowSecondary) {
  const struct {
    std::array<int, 10> rolls;
    std::array<std::int16_t, 11> want;
  } cases[] = {
      {{1, 35, 36, 55, 56, 70, 71, 80, 81, 90}, {0, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6}},
      {{91, 95, 96, 100, 50, 50, 50, 50, 1, 100}, {0, 7, 7, 8, 8, 3, 3, 3, 3, 8, 2}},  // swapped
      {{50, 50, 50, 50, 50, 50, 50, 50, 96, 91}, {0, 3, 3, 3, 3, 3, 3, 3, 3, 8, 7}},
  };
  for (const auto& c : cases) {
    Forced f(kGeneration10);
    forceStats(f);
    for (int r : c.rolls) f.dice.d100({r});
    f.dice.d100({1}).d10({1}).d6({1});
    generateStatsAndSkills(f.g);
    EXPECT_TRUE(f.dice.exhausted());
    EXPECT_EQ(f.g.npc.skillValues, c.want) << c.rolls[0];
    EXPECT_EQ(f.g.npc.stats, kStats);
    EXPECT_EQ(f.g.npc.empCurrent, 0);  // edition 1.0 has no current values
  }
}

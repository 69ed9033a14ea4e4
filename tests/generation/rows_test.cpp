// Percentile rows, comparison lists, and the soundness of every table of both editions.
#include "generation/rows.h"

#include <gtest/gtest.h>

#include "generation/forced_dice.h"
#include "generation/generation_edition.h"

using namespace generation;
using generation_test::editionName;

TEST(ParseRow, ReadsNumbersFromOneWithZerosAround) {
  RowBounds b;
  b.fill(99);
  parseRow(" 1 ,55,00,12abc,-3,,7", b);
  const std::vector<int> want = {0, 1, 55, 0, 12, -3, 0, 7};
  for (size_t k = 0; k < b.size(); ++k)
    EXPECT_EQ(b[k], k < want.size() ? want[k] : 0) << "element " << k;
}

TEST(MatchOutcome, InclusivePairsFirstMatchAndUnusedPairs) {
  struct Case {
    const char* row;
    int roll, count, want;  // 0: none
  } cases[] = {
      {"1,55,56,65,66,84,85,96,97,97,98,100", 1, 6, 1},
      {"1,55,56,65,66,84,85,96,97,97,98,100", 55, 6, 1},
      {"1,55,56,65,66,84,85,96,97,97,98,100", 56, 6, 2},
      {"1,55,56,65,66,84,85,96,97,97,98,100", 97, 6, 5},
      {"1,55,56,65,66,84,85,96,97,97,98,100", 98, 6, 6},
      {"1,55,56,65,66,84,85,96,97,97,98,100", 100, 6, 6},
      {"1,55,56,65,66,84,85,96,97,97,98,100", 100, 5, 0},  // only the first `count` outcomes
      {"1,10,11,20,00,00,00,00", 21, 4, 0},
      {"1,99,99,100", 99, 2, 1},  // overlapping pairs: the first wins
      {"", 50, 3, 0},
  };
  for (const auto& c : cases) {
    RowBounds b;
    parseRow(c.row, b);
    EXPECT_EQ(matchOutcome(b, c.roll, c.count).value_or(0), c.want) << c.row << " / " << c.roll;
  }
}

TEST(EvaluateComparisons, EachOperatorAndMissingEntries) {
  std::array<std::int16_t, 9> v = {45, 45, 46, 45, 46, 7, 8, 3, 3};
  evaluateComparisons(v, "<=45,<=45,==45,==46,<>7,<>7,>=4,xx3");
  const std::array<std::int16_t, 9> want = {-1, 1, 0, 1, 1, 0, 1, 0, -1};
  EXPECT_EQ(v, want);
  std::array<std::int16_t, 3> ge = {0, 5, 4};
  evaluateComparisons(ge, ">=5,>=5");
  EXPECT_EQ(ge, (std::array<std::int16_t, 3>{-1, 1, 0}));
}

// Every table must cover 1 to 100 without gap or overlap; a typo in a bound shows here.
namespace {

std::string coverageFault(const std::vector<std::pair<int, int>>& pairs) {
  int next = 1;
  for (auto [low, high] : pairs) {
    if (low == 0 && high == 0) continue;
    if (low != next || high < low)
      return "band " + std::to_string(low) + "-" + std::to_string(high);
    next = high + 1;
  }
  return next == 101 ? "" : "ends at " + std::to_string(next - 1);
}

std::string rowFault(std::string_view row, int outcomes) {
  RowBounds b;
  parseRow(row, b);
  std::vector<std::pair<int, int>> pairs;
  for (int j = 1; j <= outcomes; ++j) pairs.emplace_back(b[2 * j - 1], b[2 * j]);
  for (size_t k = 2 * outcomes + 1; k < b.size(); ++k)
    if (b[k] != 0) return "more than " + std::to_string(outcomes) + " outcomes";
  return coverageFault(pairs);
}

template <class T>
std::string bandFault(std::span<const Band<T>> bands) {
  std::vector<std::pair<int, int>> pairs;
  for (const auto& b : bands) pairs.emplace_back(b.low, b.high);
  return coverageFault(pairs);
}

}  // namespace

TEST(Tables, EveryRoleHasEveryRowAndLimitAndEachRowCoversTheDie) {
  for (const GenerationEdition* e : {&kGeneration20, &kGeneration10}) {
    const struct {
      const char* name;
      Rows rows;
      int outcomes;
    } rowTables[] = {{"boosterware", e->rows.booster, 11},
                     {"arm", e->rows.arm, 6},
                     {"leg", e->rows.leg, 5},
                     {"optionware", e->rows.optionware, 4},
                     {"cyberaudio", e->rows.cyberaudio, 5},
                     {"eye", e->rows.eye, 3}};
    const struct {
      const char* name;
      Limits limits;
    } limitTables[] = {
        {"arm", e->rows.armLimits}, {"leg", e->rows.legLimits}, {"eye", e->rows.eyeLimits}};
    for (const RoleEntry& role : e->roles) {
      if (role.letter == e->retrieveLetter) continue;
      for (const auto& t : rowTables) {
        const std::string_view* row = forRole(t.rows, role.name);
        ASSERT_NE(row, nullptr) << editionName(*e) << " " << t.name << " row of " << role.name;
        EXPECT_EQ(rowFault(*row, t.outcomes), "") << t.name << " row of " << role.name;
      }
      for (const auto& t : limitTables)
        EXPECT_NE(forRole(t.limits, role.name), nullptr)
            << editionName(*e) << " " << t.name << " limit of " << role.name;
    }
  }
}

TEST(Tables, EveryFixedBandTableCoversTheDie) {
  for (const GenerationEdition* e : {&kGeneration20, &kGeneration10}) {
    SCOPED_TRACE(editionName(*e));
    EXPECT_EQ(bandFault(e->limbOptions), "") << "limb options";
    EXPECT_EQ(bandFault(e->armWeapons), "") << "arm weapons";
    EXPECT_EQ(bandFault(e->legWeapons), "") << "leg weapons";
    EXPECT_EQ(bandFault(e->optionwareItems), "") << "optionware";
    EXPECT_EQ(bandFault(e->cyberaudioItems), "") << "cyberaudio";
    EXPECT_EQ(bandFault(e->eyePicks), "") << "eye picks";
    EXPECT_EQ(bandFault(e->shared.drugs), "") << "drugs";
    EXPECT_EQ(bandFault(e->shared.armour), "") << "armour";
    EXPECT_EQ(bandFault(e->shared.calibres), "") << "calibres";
    if (!e->skillBands.empty()) {
      EXPECT_EQ(bandFault(e->skillBands), "") << "skills";
    }
    if (!e->platingBands.empty()) {
      EXPECT_EQ(bandFault(e->platingBands), "") << "plating";
    }
  }
}

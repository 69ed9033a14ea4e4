// The role step: names, implant chances, skill names, the category rolls and the retrieve
// letter.
#include <gtest/gtest.h>

#include "generation/forced_dice.h"
#include "support/fixed_clock.h"
#include "text/numbers.h"

using namespace generation;
using generation_test::Forced;
using generation_test::forEveryRole;

namespace {

std::string joinedSkills(const NpcRecord& npc) {
  // Slot 1 holds the special ability and slots 3 to 10 the career skills. Slot 2 is left out
  // because the callers check it separately.
  std::string s = npc.skillNames[1];
  for (int i = 3; i <= 10; ++i) s += "|" + npc.skillNames[i];
  return s;
}

void forceCategoryRolls(Forced& f) {
  // One d100 for each element of categoryRolls, 0 to 10, since applyRole rolls for all eleven even
  // though only 1 to 8 have a chance.
  for (int i = 0; i <= 10; ++i) f.dice.d100({50});
}

// The chance of each implant category (1..8) from the role's comparison list.
std::array<int, 9> chancesOf(const RoleEntry& role) {
  std::array<int, 9> chances{};
  std::string_view rest = role.implantChances;
  for (int c = 1; c <= 8; ++c) {
    const size_t comma = rest.find(',');
    // For "<=45,<=30" the first pass skips the two operator characters and reads 45, then rest
    // moves on to "<=30". A list of fewer than eight entries makes substr(2) throw on the empty
    // rest.
    chances[c] = static_cast<int>(text::decimalValue(rest.substr(2), 1000));  // up to the comma
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  return chances;
}

}  // namespace

TEST(ApplyRole, EveryLetterCopiesItsEntry) {
  forEveryRole([](const GenerationEdition& e, const RoleEntry& role) {
    Forced f(e);
    forceCategoryRolls(f);
    applyRole(f.g, std::string(1, role.letter), nullptr);
    EXPECT_TRUE(f.dice.exhausted());
    EXPECT_EQ(f.g.npc.roleName, role.name);
    EXPECT_EQ(f.g.state.implantChances, role.implantChances);
    // Only an edition with current values has skill names. In the other one all nine joined names
    // are empty, which leaves just the eight separators.
    if (e.currentValues) {
      std::string want(role.specialAbility);
      for (std::string_view skill : role.careerSkills) want += "|" + std::string(skill);
      EXPECT_EQ(joinedSkills(f.g.npc), want);
      EXPECT_EQ(f.g.npc.skillNames[2], "Awareness/Notice");
    } else {
      EXPECT_EQ(joinedSkills(f.g.npc), "||||||||");
      EXPECT_EQ(f.g.npc.skillNames[2], "");
    }
  });
}

TEST(ApplyRole, CategoryRollsAgainstTheChances) {
  // A roll equal to the chance fits the category, one above it does not; each category is
  // tried on both sides. Rolls 0, 9 and 10 have no chance and become -1.
  forEveryRole([](const GenerationEdition& e, const RoleEntry& role) {
    const std::array<int, 9> chances = chancesOf(role);
    // The two passes swap the parity: categories with an even number fit on side 0, those with an
    // odd number on side 1.
    for (int side = 0; side < 2; ++side) {
      Forced f(e);
      std::array<std::int16_t, 11> want;
      want.fill(-1);
      f.dice.d100({1});
      for (int c = 1; c <= 8; ++c) {
        // With a chance of 45 the roll is 45 and gives 1, or 46 and gives 0. A chance of 0 cannot
        // be met by a die that starts at 1, so it takes the 0 case on both sides. A chance of 100
        // cannot be exceeded, so it rolls 100 and still expects 1.
        const bool fits = (c + side) % 2 == 0 && chances[c] >= 1;
        const bool over = !fits && chances[c] < 100;
        f.dice.d100({fits ? chances[c] : over ? chances[c] + 1 : 100});
        want[c] = fits || !over ? 1 : 0;
      }
      // These feed elements 9 and 10. Like the 1 queued for element 0, their values must not
      // matter, so both ends of the die are used.
      f.dice.d100({1, 100});
      applyRole(f.g, std::string(1, role.letter), nullptr);
      EXPECT_TRUE(f.dice.exhausted());
      EXPECT_EQ(f.g.state.categoryRolls, want) << role.implantChances;
    }
  });
}

TEST(ApplyRole, RetrieveLetterCallsTheDialogueAndRollsNothing) {
  for (const GenerationEdition* e : {&kGeneration20, &kGeneration10}) {
    Forced f(*e);
    // The 7 is a marker: it survives only if the retrieve letter returns before the category rolls
    // are written.
    f.g.state.categoryRolls.fill(7);
    int calls = 0;
    applyRole(f.g, std::string(1, e->retrieveLetter), [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(f.g.npc.roleName, "Pre-Generated NPC");
    EXPECT_EQ(f.g.state.categoryRolls[1], 7);
    EXPECT_EQ(f.dice.trace, "");
  }
  Forced f(kGeneration10);
  EXPECT_THROW(applyRole(f.g, "O", nullptr), std::invalid_argument);  // no "O" in edition 1.0
}

TEST(GenerateCharacter, RetrieveLetterLeavesTheRecordAlone) {
  for (const GenerationEdition* e : {&kGeneration20, &kGeneration10}) {
    testing_support::FixedClock clock;
    Generator g(*e, clock);
    editions::WorkingRecord record;
    record[3] = "kept";
    bool called = false;
    // The false result tells the caller that no character was generated, so the working record
    // must still hold what it held before. Only the typed form gets the role name.
    EXPECT_FALSE(generateCharacter(
        g, std::string(1, e->retrieveLetter), [&] { called = true; }, record, editions::kLayout20));
    EXPECT_TRUE(called);
    EXPECT_EQ(record[3], "kept");
    EXPECT_EQ(g.npc.roleName, "Pre-Generated NPC");
  }
}

TEST(GenerateCharacter, ARoleEndsInTheWorkingRecordWithTheTypedFormReset) {
  for (auto [e, layout] :
       {std::pair{&kGeneration20, &editions::kLayout20}, {&kGeneration10, &editions::kLayout10}}) {
    // No dice are forced here, so the checks below hold for whatever is rolled: fixed texts for
    // the role, and merely something other than blanks for clothing and aggression.
    Generator g(*e, platform::systemClock());
    editions::WorkingRecord record;
    EXPECT_TRUE(generateCharacter(g, "A", nullptr, record, *layout));
    EXPECT_EQ(record[3], "Cop         ");
    EXPECT_TRUE(record[27] == "No " || record[27] == "Yes") << record[27];
    EXPECT_NE(record[52].find_first_not_of(' '), std::string::npos);  // clothing
    EXPECT_NE(record[55].find_first_not_of(' '), std::string::npos);  // aggression
    // The special ability is filled up with dots, not blanks. The layout that ends before field 68
    // never writes it, so it stays empty.
    EXPECT_EQ(record[68], layout->lastField == 80 ? "AUTHORITY............." : "");
    // The typed form is cleared once it is copied, so the next character does not start with
    // leftovers of this one.
    EXPECT_EQ(g.npc.roleName, "");
    EXPECT_EQ(g.npc.clothing, "");
  }
}

// Implant categories with forced dice: boosterware, plating, cyberarms and cyberlegs, the
// humanity loss and the fallback texts.
#include <gtest/gtest.h>

#include "generation/forced_dice.h"
#include "platform/cp437.h"

using namespace generation;
using namespace cp437::literals;
using generation_test::bandOf;
using generation_test::editionName;
using generation_test::entryOf;
using generation_test::Forced;
using generation_test::forEveryOutcomeRoll;
using generation_test::forEveryRole;
using generation_test::outcomesOf;
using generation_test::queue;

namespace {

// Puts the two texts of a limb into one string, so a single comparison covers both and a failure
// prints both. An untouched limb reads "|".
std::string limb(const std::string& option, const std::string& weapon) {
  return option + "|" + weapon;
}

}  // namespace

// One die decides the outcome, and its number is the index into boosterOutcomes, which is
// therefore read from 1 to 11.
TEST(Boosterware, EveryOutcomeOfEveryRolesRowWithItsRefBonus) {
  forEveryRole([](const GenerationEdition& e, const RoleEntry& role) {
    forEveryOutcomeRoll(entryOf(e.rows.booster, role.name), 11, [&](int j, int roll) {
      Forced f(e, role.letter);
      f.g.npc.refCurrent = 5;
      f.g.npc.stat(Stat::REF) = 5;
      f.dice.d100({roll});
      fitBoosterware(f.g);
      const BoosterOutcome& want = e.boosterOutcomes[j];
      EXPECT_EQ(f.g.npc.boosterware, want.text) << roll;
      // Both the statistic and the current value start at 5, so the same expectation works for
      // either edition. The edition with current values puts the bonus there, and the other one
      // changes the statistic itself.
      const int ref = e.currentValues ? f.g.npc.refCurrent : f.g.npc.stat(Stat::REF);
      EXPECT_EQ(ref, 5 + want.refBonus) << want.text;
    });
  });
}

TEST(Plating, Edition20Bands) {
  for (const auto& b : kGeneration20.platingBands) {
    for (int roll : {b.low, b.high}) {
      Forced f(kGeneration20);  // Cop: the arm and leg rows give "No Options", "No Weapons" on 1
      f.g.npc.bodyCurrent = 5;
      // The arm and leg categories start as chosen, so that the test can see full plating clear
      // them and partial plating leave them alone.
      f.g.state.categoryRolls.fill(1);
      f.dice.d100({roll});
      // Full plating fits two arms and two legs itself. It rolls no limb counts, so four rolls on
      // the rows are enough.
      if (b.value.full) f.dice.d100({1, 1, 1, 1});
      fitPlating(f.g);
      EXPECT_TRUE(f.dice.exhausted()) << roll;
      EXPECT_EQ(f.g.npc.bodyPlating, b.value.text) << roll;
      // A band with a body value sets BODY to it outright. A band with 0 adds 2 instead, and 5
      // becomes 7 because it is below the limit of 8.
      EXPECT_EQ(f.g.npc.bodyCurrent, b.value.body ? b.value.body : 5 + 2) << roll;
      const std::string fitted = b.value.full ? "No Options|No Weapons" : "|";
      for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(limb(f.g.npc.armOption[i], f.g.npc.armWeapon[i]), fitted) << roll;
        EXPECT_EQ(limb(f.g.npc.legOption[i], f.g.npc.legWeapon[i]), fitted) << roll;
      }
      // Clearing categories 3 and 4 keeps the later arm and leg steps from fitting the same limbs
      // a second time.
      EXPECT_EQ(f.g.state.categoryRolls[3], b.value.full ? 0 : 1) << roll;
      EXPECT_EQ(f.g.state.categoryRolls[4], b.value.full ? 0 : 1) << roll;
    }
  }
  // The literal turns UTF-8 source text into single code page 437 bytes, which is the form the
  // table texts are compared in.
  EXPECT_EQ("Linear Frame Σ ß Ω"_cp, "Linear Frame \xE4 \xE1 \xEA");
}

// The limit applies to the value before the bonus, so 7 rises to 9 while 8 stays at 8. The roll of
// 70 has to lie in a partial band for this to hold.
TEST(Plating, PartialAddsTwoOnlyBelowEight) {
  for (auto [before, after] : {std::pair{7, 9}, {8, 8}, {2, 4}, {10, 10}}) {
    Forced f(kGeneration20);
    f.g.npc.bodyCurrent = static_cast<std::int16_t>(before);
    f.dice.d100({70});
    fitPlating(f.g);
    EXPECT_EQ(f.g.npc.bodyCurrent, after) << before;
  }
}

// This edition has one kind of plating and no bands to roll on, so a fifth d100 would make the
// source throw. BODY is set to 10 in the statistic itself, whatever it was before.
TEST(Plating, Edition10FitsBodyPlatingWithoutARoll) {
  Forced f(kGeneration10);
  f.g.npc.stat(Stat::BODY) = 4;
  f.g.state.categoryRolls.fill(1);
  f.dice.d100({1, 1, 1, 1});  // two arms and two legs only
  fitPlating(f.g);
  EXPECT_TRUE(f.dice.exhausted());
  EXPECT_EQ(f.g.npc.bodyPlating, "Body Plating");
  EXPECT_EQ(f.g.npc.stat(Stat::BODY), 10);
  EXPECT_EQ(f.g.state.categoryRolls[3], 0);
  EXPECT_EQ(f.g.state.categoryRolls[4], 0);
  EXPECT_EQ(f.g.npc.armWeapon[2], "No Weapons");
  EXPECT_EQ(f.g.npc.legWeapon[2], "No Weapons");
}

// Arms and legs are chosen together with plating here, yet only the humanity dice of plating are
// queued. If plating did not clear categories 3 and 4, their steps would ask for a d100 and the
// source would throw.
TEST(GenerateImplants, FullPlatingAddsOnlyItsOwnDice) {
  for (const GenerationEdition* e : {&kGeneration20, &kGeneration10}) {
    Forced f(*e);
    f.g.npc.stat(Stat::EMP) = 10;
    // Index 0 and the last two entries are outside the eight categories, which use 1 to 8 with 1
    // for chosen.
    f.g.state.categoryRolls = {-1, 0, 1, 1, 1, 0, 0, 0, 0, -1, -1};
    // Only an edition with plating bands rolls for the kind of plating; 81 must fall in a full
    // band so that the four limb rolls are used.
    if (e->platingBands.size()) f.dice.d100({81});
    f.dice.d100({1, 1, 1, 1});
    const int dice = e->humanityDice[kPlating];
    for (int n = 0; n < dice; ++n) f.dice.d6({6});
    generateImplants(f.g);
    EXPECT_TRUE(f.dice.exhausted()) << editionName(*e) << ": " << f.dice.left() << " left";
    EXPECT_EQ(f.g.state.humanityCost, 6 * dice);
    const int emp = e->currentValues ? f.g.npc.empCurrent : f.g.npc.stat(Stat::EMP);
    // Whole tenths count: in edition 2.0 seven dice of 6 make 42 points, which take 4 from EMP and
    // leave 6.
    EXPECT_EQ(emp, 10 - 6 * dice / 10) << editionName(*e);
    EXPECT_EQ(f.g.npc.plugsAndProcessor, "No");
  }
}

// One category is switched on at a time, so the humanity cost can come from no other step. Its own
// rolls come first and its humanity d6 follow, which is the order the queue is built in.
TEST(GenerateImplants, HumanityDicePerCategory) {
  // The step's own rolls for a Cop: boosterware, plating (edition 1.0 none, then its four
  // limbs), one arm, one leg, one optionware item, one cyberaudio item, one eye option, plugs.
  const std::vector<int> stepRolls20[] = {{},      {1},    {1},        {99, 1}, {99, 1},
                                          {1, 40}, {1, 1}, {99, 1, 1}, {}};
  // The arrays are indexed by category, hence the empty first entry. A leading 99 for arms, legs
  // and eyes is the count roll that gives a single one.
  const std::vector<int> stepRolls10[] = {{},      {1},    {1, 1, 1, 1}, {99, 1}, {99, 1},
                                          {1, 40}, {1, 1}, {99, 1, 1},   {}};
  const struct {
    const GenerationEdition* e;
    const std::vector<int>* rolls;
  } cases[] = {{&kGeneration20, stepRolls20}, {&kGeneration10, stepRolls10}};
  for (const auto& c : cases) {
    for (int category = 1; category <= 8; ++category) {
      Forced f(*c.e);
      f.g.npc.stat(Stat::EMP) = 5;
      f.g.state.categoryRolls = {-1, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1};
      f.g.state.categoryRolls[category] = 1;
      for (int r : c.rolls[category]) f.dice.d100({r});
      const int dice = c.e->humanityDice[category];
      for (int n = 0; n < dice; ++n) f.dice.d6({3});
      generateImplants(f.g);
      EXPECT_TRUE(f.dice.exhausted()) << editionName(*c.e) << " category " << category;
      EXPECT_EQ(f.g.state.humanityCost, 3 * dice) << category;
      // Optionware can also fit plugs, so the item roll of 40 must stay on an item that does not,
      // or category 5 would end with "Yes".
      EXPECT_EQ(f.g.npc.plugsAndProcessor, category == 8 ? "Yes" : "No") << category;
    }
  }
}

// The cost is divided by 10 and the remainder dropped: 29 points take 2 and leave 1 of 3, 30
// points take 3 and leave 0. A loss above EMP stops at zero, as with 100 points against 2.
TEST(HumanityLoss, LowersEmpByATenthNeverBelowZero) {
  const struct {
    int emp, cost, want;
  } cases[] = {{3, 37, 0},  {3, 29, 1},  {3, 30, 0}, {10, 0, 10},
               {10, 9, 10}, {2, 100, 0}, {7, 45, 3}};
  for (const GenerationEdition* e : {&kGeneration20, &kGeneration10}) {
    for (const auto& c : cases) {
      Forced f(*e);
      f.g.npc.stat(Stat::EMP) = static_cast<std::int16_t>(c.emp);
      f.g.npc.empCurrent = static_cast<std::int16_t>(c.emp);
      f.g.state.humanityCost = static_cast<std::int16_t>(c.cost);
      applyHumanityLoss(f.g);
      // With current values the rolled statistic must survive the loss, and only the current EMP
      // falls. The other edition has a single value to lower.
      if (e->currentValues) {
        EXPECT_EQ(f.g.npc.empCurrent, c.want) << c.emp << " " << c.cost;
        EXPECT_EQ(f.g.npc.stat(Stat::EMP), c.emp);
      } else {
        EXPECT_EQ(f.g.npc.stat(Stat::EMP), c.want) << c.emp << " " << c.cost;
      }
    }
  }
}

TEST(Limbs, ArmAndLegCountLimits) {
  // Below the role's limit two limbs, at it one.
  forEveryRole([](const GenerationEdition& e, const RoleEntry& role) {
    // Pointers to members let the same loop check arms and legs, each with its own limits, fitting
    // function, counter and option slots.
    const struct {
      const char* what;
      Limits limits;
      void (*fit)(Generator&);
      std::int16_t GenerationState::*count;
      std::array<std::string, 3> NpcRecord::*option;
    } limbs[] = {
        {"arms", e.rows.armLimits, fitArms, &GenerationState::armCount, &NpcRecord::armOption},
        {"legs", e.rows.legLimits, fitLegs, &GenerationState::legCount, &NpcRecord::legOption}};
    for (const auto& l : limbs) {
      const int limit = entryOf(l.limits, role.name);
      for (auto [roll, count] : {std::pair{limit - 1, 2}, {limit, 1}}) {
        Forced f(e, role.letter);
        f.dice.d100({roll});
        // A 1 on the row gives a limb without option or weapon, so each limb costs exactly one die
        // and the queue length shows the number of limbs.
        for (int i = 0; i < count; ++i) f.dice.d100({1});
        l.fit(f.g);
        EXPECT_TRUE(f.dice.exhausted()) << l.what << " on " << roll;
        EXPECT_EQ(f.g.state.*l.count, count) << l.what << " on " << roll;
        // The parentheses are needed because indexing binds tighter than the pointer to member
        // access. Slot 2 stays empty when there is one limb.
        EXPECT_EQ((f.g.npc.*l.option)[2].empty(), count == 1) << l.what << " on " << roll;
      }
    }
  });
}

TEST(Limbs, EveryOutcomeOfEveryRolesArmAndLegRow) {
  forEveryRole([](const GenerationEdition& e, const RoleEntry& role) {
    // An option drawn on 1, a weapon on 100.
    const std::string option(*pick(e.limbOptions, 1));
    // The expected texts come from the same rolls that are queued below, so a change in the tables
    // changes both sides together.
    const std::string armWeapon(*pick(e.armWeapons, 100)), legWeapon(*pick(e.legWeapons, 100));
    // Entry j - 1 describes outcome j: nothing, an option, a weapon, both with the option drawn
    // first, and then fixed sets that need no further die.
    const struct {
      std::vector<int> draws;  // after the row's roll
      std::string want;
    } arms[] = {{{}, "No Options|No Weapons"},      {{1}, option + "|No Weapons"},
                {{100}, "No Options|" + armWeapon}, {{1, 100}, option + "|" + armWeapon},
                {{}, "Buzzsaw|Hidden Space"},       {{}, "Hammerhand|Pistol Mount"}},
      legs[] = {{{}, "No Options|No Weapons|"},
                {{1}, option + "|No Weapons|"},
                {{100}, "No Options|" + legWeapon + "|"},
                {{1, 100}, option + "|" + legWeapon + "|"},
                {{}, "Speeding||Bullet Set"}};
    // The expected arrays differ in length for arms and legs, so the lambda takes them as they
    // are. `shown` picks the fields to compare.
    const auto check = [&](Rows rows, int outcomes, const auto& want, void (*fit)(Generator&, int),
                           auto shown) {
      forEveryOutcomeRoll(entryOf(rows, role.name), outcomes, [&](int j, int roll) {
        Forced f(e, role.letter);
        f.dice.d100({roll});
        queue(f.dice, want[j - 1].draws);
        fit(f.g, 1);
        EXPECT_TRUE(f.dice.exhausted()) << roll;
        EXPECT_EQ(shown(f.g.npc), want[j - 1].want) << roll;
      });
    };
    check(e.rows.arm, 6, arms, fitArmsOf,
          [](const NpcRecord& n) { return limb(n.armOption[1], n.armWeapon[1]); });
    check(e.rows.leg, 5, legs, fitLegsOf, [](const NpcRecord& n) {
      // The first option of the second leg is included because the Speeding Bullet Set writes
      // there even when only one leg is asked for. In the other outcomes it must stay empty.
      return limb(n.legOption[1], n.legWeapon[1]) + "|" + n.legOption[2];
    });
  });
}

TEST(Limbs, OptionAndWeaponTables) {
  for (const GenerationEdition* e : {&kGeneration20, &kGeneration10}) {
    // Cop: arm and leg outcome 2 draw an option, outcome 3 a weapon.
    const auto arm = outcomesOf(entryOf(e->rows.arm, "Cop"), 6);
    const auto leg = outcomesOf(entryOf(e->rows.leg, "Cop"), 5);
    // Returns a copy of the text, since the generator it was read from is gone when the lambda
    // ends.
    const auto run = [&](bool arms, int outcomeRoll, int roll, bool option) {
      Forced f(*e);
      f.dice.d100({outcomeRoll, roll});
      arms ? fitArmsOf(f.g, 1) : fitLegsOf(f.g, 1);
      const auto& n = f.g.npc;
      return arms ? (option ? n.armOption[1] : n.armWeapon[1])
                  : (option ? n.legOption[1] : n.legWeapon[1]);
    };
    // outcomesOf counts from index 0, so arm[1] is outcome 2, which draws an option, and arm[2] is
    // outcome 3, which draws a weapon.
    const struct {
      const char* what;
      TextBands bands;
      bool arms, option;
      int outcomeRoll;
    } tables[] = {{"arm option", e->limbOptions, true, true, arm[1].first},
                  {"leg option", e->limbOptions, false, true, leg[1].first},
                  {"arm weapon", e->armWeapons, true, false, arm[2].first},
                  {"leg weapon", e->legWeapons, false, false, leg[2].first}};
    for (const auto& t : tables)
      for (const auto& b : t.bands)
        for (int roll : {b.low, b.high})
          EXPECT_EQ(run(t.arms, t.outcomeRoll, roll, t.option), b.value)
              << editionName(*e) << " " << t.what << ", roll " << roll;
  }
  const GenerationEdition& e = kGeneration20;
  // The arm takes its row roll, option and weapon before the leg takes its three, so swapping the
  // two calls below would need the queue swapped as well.
  Forced both(e);  // outcome 4 draws both, option first
  both.dice.d100({outcomesOf(entryOf(e.rows.arm, "Cop"), 6)[3].first,
                  bandOf(e.limbOptions, "Recorder").low, bandOf(e.armWeapons, "Flame Thrower").high,
                  outcomesOf(entryOf(e.rows.leg, "Cop"), 5)[3].first,
                  bandOf(e.limbOptions, "Hidden Space").low,
                  bandOf(e.legWeapons, "Talon Foot").low});
  fitArmsOf(both.g, 1);
  fitLegsOf(both.g, 1);
  EXPECT_TRUE(both.dice.exhausted());
  EXPECT_EQ(limb(both.g.npc.armOption[1], both.g.npc.armWeapon[1]), "Recorder|Flame Thrower");
  EXPECT_EQ(limb(both.g.npc.legOption[1], both.g.npc.legWeapon[1]), "Hidden Space|Talon Foot");
}

TEST(Limbs, SpeedingBulletSetFillsBothLegsAndEndsTheFitting) {
  // Cop: the set on the first leg, on the second after outcome 1, on the second after
  // outcome 4 with its option and weapon.
  const auto leg = outcomesOf(entryOf(kGeneration20.rows.leg, "Cop"), 5);
  // These are indexes of outcomes 5, 1 and 4 in turn.
  const int set = leg[4].first, plain = leg[0].first, both = leg[3].first;
  // The first script has one die although two legs are asked for, so the set must end the fitting
  // at once.
  const std::vector<int> scripts[] = {{set}, {plain, set}, {both, 1, 1, set}};
  for (const auto& rolls : scripts) {
    Forced f(kGeneration20);
    queue(f.dice, rolls);
    fitLegsOf(f.g, 2);
    EXPECT_TRUE(f.dice.exhausted()) << rolls[0];
    const auto& n = f.g.npc;
    // The set also replaces what the first leg already had. After the script with outcome 4, the
    // drawn option gives way to "Speeding" and the drawn weapon is wiped.
    EXPECT_EQ(limb(n.legOption[1], n.legWeapon[1]), "Speeding|") << rolls[0];
    EXPECT_EQ(limb(n.legOption[2], n.legWeapon[2]), "Bullet Set|") << rolls[0];
  }
}

TEST(Fallbacks, ABrokenRowWritesTheFallbackTexts) {
  // The row covers 1 to 50 only, so a roll of 51 matches no outcome and leads to the fallback.
  static constexpr ForRoles<std::string_view> kBroken[] = {{"Cop", "1,50"}};
  // Works on a copy, so the shared edition keeps its tables for the other tests.
  GenerationEdition broken = kGeneration20;
  broken.rows.booster = broken.rows.arm = broken.rows.leg = kBroken;
  broken.rows.optionware = broken.rows.cyberaudio = broken.rows.eye = kBroken;
  // A roll of 100 now finds no plating band. No full plating is fitted then, so categories 3 and 4
  // stay chosen and the arm and leg steps still use their dice.
  broken.platingBands = kGeneration20.platingBands.first(7);  // 96-100 missing

  Forced f(broken);
  f.g.npc.bodyCurrent = 6;
  f.g.npc.stat(Stat::EMP) = 8;
  f.g.state.categoryRolls = {-1, 1, 1, 1, 1, 1, 1, 1, 1, -1, -1};
  f.dice.d100({51}).d6({1, 1});                                // boosterware
  f.dice.d100({100}).d6({1, 1, 1, 1, 1, 1, 1});                // plating
  f.dice.d100({99, 51}).d6({1, 1}).d100({99, 51}).d6({1, 1});  // one arm, one leg
  f.dice.d100({51}).d6({1, 1}).d100({51}).d6({1, 1});          // optionware, cyberaudio
  f.dice.d100({99, 51}).d6({1, 1}).d6({1});                    // one eye, plugs
  generateImplants(f.g);
  EXPECT_TRUE(f.dice.exhausted()) << f.dice.left() << " left";
  const NpcRecord& n = f.g.npc;
  EXPECT_EQ(n.boosterware, "Invalid Seek of Boostware");
  EXPECT_EQ(n.bodyPlating, "Invalid Seek of Boby Plating");
  // Without a band BODY gets nothing, not even the 2 points that partial plating would add to a 6.
  EXPECT_EQ(n.bodyCurrent, 6);
  EXPECT_EQ(limb(n.armOption[1], n.armWeapon[1]), "Invalid Arm|Invalid Arm");
  EXPECT_EQ(limb(n.legOption[1], n.legWeapon[1]), "Invalid Leg|Invalid Leg");
  EXPECT_EQ(n.optionware[1], "Invalid Seek of Optionware");
  EXPECT_EQ(n.cyberaudio[1], "Invalid Seek of Cyber Audio");
  // The eyes have no fallback text of their own; the place is simply left empty.
  EXPECT_EQ(n.eyeOption[1][1], "");
  EXPECT_EQ(n.plugsAndProcessor, "Yes");
  // A failed category still costs its humanity dice. They are 2 + 7 + 2 + 2 + 2 + 2 + 2 + 1 = 20
  // ones, so EMP drops from 8 by 2.
  EXPECT_EQ(n.empCurrent, 6);  // 20 points of humanity
}

TEST(Fallbacks, ItemsMissingFromADamagedTableDoNotCountAsRepeats) {
  GenerationEdition broken = kGeneration20;
  broken.optionwareItems = kGeneration20.optionwareItems.first(19);  // 96-100 missing
  Forced f(broken);
  // Both places end up with the same empty text. If that were taken for a repeat, a further d100
  // would be asked for and the source would throw.
  f.dice.d100({21, 100, 100});  // Cop: two items, both rolls match no band
  fitOptionware(f.g);
  EXPECT_TRUE(f.dice.exhausted());
  EXPECT_EQ(f.g.npc.optionware[1] + f.g.npc.optionware[2], "");
}

// Implant categories with forced dice: boosterware, plating, cyberarms and cyberlegs, the
// humanity loss and the fallback texts.
#include <gtest/gtest.h>

#include "generation/forced_dice.h"
#include "platform/cp437.h"

using namespace generation;
using namespace cp437::literals;
using generation_test::BandText;
using generation_test::editionName;
using generation_test::expectBands;
using generation_test::Forced;
using generation_test::letterOf;

namespace {

Forced forRole(const GenerationEdition& e, std::string_view role) {
  return Forced(e, letterOf(e, role));
}

std::string limb(const std::string& option, const std::string& weapon) {
  return option + "|" + weapon;
}

}  // namespace

TEST(Boosterware, EveryRolesRow) {
  const struct {
    const char* role;
    int roll, outcome;
  } cases[] = {
      {"Cop", 10, 1},         {"Cop", 11, 2},         {"Cop", 55, 6},
      {"Corporate", 15, 1},   {"Corporate", 16, 2},   {"Corporate", 40, 3},
      {"Corporate", 70, 6},   {"Fixer", 15, 1},       {"Fixer", 16, 2},
      {"Fixer", 75, 6},       {"Jock", 25, 1},        {"Jock", 26, 2},
      {"Jock", 79, 6},        {"Media", 35, 1},       {"Media", 36, 2},
      {"Media", 85, 6},       {"Media", 100, 9},      {"Med Tech", 30, 1},
      {"Med Tech", 31, 2},    {"Med Tech", 82, 6},    {"Netrunner", 60, 1},
      {"Netrunner", 61, 2},   {"Netrunner", 92, 6},   {"Netrunner", 100, 9},
      {"Nomad", 10, 1},       {"Nomad", 11, 2},       {"Nomad", 75, 6},
      {"Pirate", 15, 1},      {"Pirate", 16, 2},      {"Pirate", 80, 6},
      {"Private Eye", 15, 1}, {"Private Eye", 16, 2}, {"Private Eye", 40, 4},
      {"Private Eye", 70, 6}, {"Punk", 20, 1},        {"Punk", 21, 2},
      {"Punk", 80, 6},        {"Rocker", 30, 1},      {"Rocker", 31, 2},
      {"Rocker", 86, 6},      {"Solo", 10, 1},        {"Solo", 11, 2},
      {"Solo", 67, 6},        {"Techie", 30, 1},      {"Techie", 31, 2},
      {"Techie", 82, 6},
  };
  for (const GenerationEdition* e : {&kGeneration20, &kGeneration10}) {
    for (const auto& c : cases) {
      if (e == &kGeneration10 && std::string_view(c.role) == "Med Tech") continue;
      Forced f = forRole(*e, c.role);
      f.dice.d100({c.roll});
      fitBoosterware(f.g);
      EXPECT_EQ(f.g.npc.boosterware, e->boosterOutcomes[c.outcome].text)
          << editionName(*e) << " " << c.role << " " << c.roll;
    }
  }
}

TEST(Boosterware, OutcomeTextsAndRefBonus) {
  // Solo's row reaches all eleven outcomes.
  const int rolls[] = {1, 20, 21, 40, 52, 53, 82, 87, 92, 93, 100};
  const struct {
    const GenerationEdition* e;
    std::array<const char*, 11> texts;
    std::array<int, 11> bonus;
  } cases[] = {
      {&kGeneration20,
       {"Sensory", "+3 Sandevistan", "+1 Kerenzikov", "+3 Sandevistan & Sensory",
        "+1 Kerenzikov & Sensory", "+2 Kerenzikov", "+2 Kerenzikov & Sensory", "+1 Inhaler",
        "+1 Inhaler & Sensory", "+2 Kerenzikov & Boostmaster",
        "+2 Kerenzikov & Boostmaster & Sensory"},
       {0, 3, 1, 3, 1, 2, 2, 1, 1, 2, 2}},
      {&kGeneration10,
       {"Sensory", "+1 Inhaler", "+1 Wired", "+1 Inhaler & Sensory", "+1 Wired & Sensory",
        "+2 Inhaler", "+2 Wired", "+2 Inhaler & Sensory", "+2 Wired & Sensory",
        "+2 Wired & Boostmaster", "+2 Wired & Boostmaster & Sensory"},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    for (int j = 0; j < 11; ++j) {
      Forced f = forRole(*c.e, "Solo");
      f.g.npc.refCurrent = 5;
      f.g.npc.stat(Stat::REF) = 5;
      f.dice.d100({rolls[j]});
      fitBoosterware(f.g);
      EXPECT_EQ(f.g.npc.boosterware, c.texts[j]) << editionName(*c.e) << " roll " << rolls[j];
      const int ref = c.e->currentValues ? f.g.npc.refCurrent : f.g.npc.stat(Stat::REF);
      EXPECT_EQ(ref, 5 + c.bonus[j]) << c.texts[j];
    }
  }
}

TEST(Plating, Edition20Bands) {
  const struct {
    int roll;
    std::string text;
    int body;
    bool full;
  } bands[] = {
      {1, "Linear Frame Σ (Epsilon)"_cp, 12, false},
      {20, "Linear Frame Σ (Epsilon)"_cp, 12, false},
      {21, "Linear Frame ß (Beta)"_cp, 14, false},
      {40, "Linear Frame ß (Beta)"_cp, 14, false},
      {41, "Linear Frame Ω (Omage)"_cp, 16, false},
      {60, "Linear Frame Ω (Omage)"_cp, 16, false},
      {61, "Partial Body Plating", 7, false},
      {80, "Partial Body Plating", 7, false},
      {81, "Full Body Plating", 10, true},
      {85, "Full Body Plating", 10, true},
      {86, "Full Body Plating & Linear Frame Σ (Epsilon)"_cp, 12, true},
      {90, "Full Body Plating & Linear Frame Σ (Epsilon)"_cp, 12, true},
      {91, "Full Body Plating & Linear Frame ß (Beta)"_cp, 14, true},
      {95, "Full Body Plating & Linear Frame ß (Beta)"_cp, 14, true},
      {96, "Full Body Plating & Linear Frame Ω (Omage)"_cp, 16, true},
      {100, "Full Body Plating & Linear Frame Ω (Omage)"_cp, 16, true},
  };
  for (const auto& b : bands) {
    Forced f(kGeneration20);  // Cop: arm and leg rows give "No Options", "No Weapons" on 1
    f.g.npc.bodyCurrent = 5;
    f.g.state.categoryRolls.fill(1);
    f.dice.d100({b.roll});
    if (b.full) f.dice.d100({1, 1, 1, 1});
    fitPlating(f.g);
    EXPECT_TRUE(f.dice.exhausted()) << b.roll;
    EXPECT_EQ(f.g.npc.bodyPlating, b.text) << b.roll;
    EXPECT_EQ(f.g.npc.bodyCurrent, b.body) << b.roll;
    const std::string fitted = b.full ? "No Options|No Weapons" : "|";
    for (int i = 1; i <= 2; ++i) {
      EXPECT_EQ(limb(f.g.npc.armOption[i], f.g.npc.armWeapon[i]), fitted) << b.roll;
      EXPECT_EQ(limb(f.g.npc.legOption[i], f.g.npc.legWeapon[i]), fitted) << b.roll;
    }
    EXPECT_EQ(f.g.state.categoryRolls[3], b.full ? 0 : 1) << b.roll;
    EXPECT_EQ(f.g.state.categoryRolls[4], b.full ? 0 : 1) << b.roll;
  }
  EXPECT_EQ("Linear Frame Σ ß Ω"_cp, "Linear Frame \xE4 \xE1 \xEA");
}

TEST(Plating, PartialAddsTwoOnlyBelowEight) {
  for (auto [before, after] : {std::pair{7, 9}, {8, 8}, {2, 4}, {10, 10}}) {
    Forced f(kGeneration20);
    f.g.npc.bodyCurrent = static_cast<std::int16_t>(before);
    f.dice.d100({70});
    fitPlating(f.g);
    EXPECT_EQ(f.g.npc.bodyCurrent, after) << before;
  }
}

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

TEST(GenerateImplants, FullPlatingAddsOnlyItsOwnDice) {
  for (const GenerationEdition* e : {&kGeneration20, &kGeneration10}) {
    Forced f(*e);
    f.g.npc.stat(Stat::EMP) = 10;
    f.g.state.categoryRolls = {-1, 0, 1, 1, 1, 0, 0, 0, 0, -1, -1};
    if (e->platingBands.size()) f.dice.d100({81});
    f.dice.d100({1, 1, 1, 1});
    const int dice = e == &kGeneration20 ? 7 : 9;
    for (int n = 0; n < dice; ++n) f.dice.d6({6});
    generateImplants(f.g);
    EXPECT_TRUE(f.dice.exhausted()) << editionName(*e) << ": " << f.dice.left() << " left";
    EXPECT_EQ(f.g.state.humanityCost, 6 * dice);
    const int emp = e->currentValues ? f.g.npc.empCurrent : f.g.npc.stat(Stat::EMP);
    EXPECT_EQ(emp, 10 - 6 * dice / 10) << editionName(*e);
    EXPECT_EQ(f.g.npc.plugsAndProcessor, "No");
  }
}

TEST(GenerateImplants, HumanityDicePerCategory) {
  // The step's own rolls for a Cop: boosterware, plating (edition 1.0 none, then its four
  // limbs), one arm, one leg, one optionware item, one cyberaudio item, one eye option, plugs.
  const std::vector<int> stepRolls20[] = {{},      {1},    {1},        {99, 1}, {99, 1},
                                          {1, 40}, {1, 1}, {99, 1, 1}, {}};
  const std::vector<int> stepRolls10[] = {{},      {1},    {1, 1, 1, 1}, {99, 1}, {99, 1},
                                          {1, 40}, {1, 1}, {99, 1, 1},   {}};
  const struct {
    const GenerationEdition* e;
    const std::vector<int>* rolls;
    std::array<int, 9> dice;
  } cases[] = {{&kGeneration20, stepRolls20, {0, 2, 7, 2, 2, 2, 2, 2, 1}},
               {&kGeneration10, stepRolls10, {0, 1, 9, 1, 1, 1, 1, 1, 1}}};
  for (const auto& c : cases) {
    for (int category = 1; category <= 8; ++category) {
      Forced f(*c.e);
      f.g.npc.stat(Stat::EMP) = 5;
      f.g.state.categoryRolls = {-1, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1};
      f.g.state.categoryRolls[category] = 1;
      for (int r : c.rolls[category]) f.dice.d100({r});
      for (int n = 0; n < c.dice[category]; ++n) f.dice.d6({3});
      generateImplants(f.g);
      EXPECT_TRUE(f.dice.exhausted()) << editionName(*c.e) << " category " << category;
      EXPECT_EQ(f.g.state.humanityCost, 3 * c.dice[category]) << category;
      EXPECT_EQ(f.g.npc.plugsAndProcessor, category == 8 ? "Yes" : "No") << category;
    }
  }
}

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
  const struct {
    const char* role;
    int arm, leg;
  } limits[] = {{"Cop", 20, 15},   {"Corporate", 5, 5},     {"Fixer", 5, 5},     {"Jock", 10, 5},
                {"Media", 5, 5},   {"Med Tech", 20, 5},     {"Netrunner", 2, 5}, {"Nomad", 5, 10},
                {"Pirate", 5, 10}, {"Private Eye", 20, 15}, {"Punk", 30, 15},    {"Rocker", 10, 10},
                {"Solo", 20, 20},  {"Techie", 20, 5}};
  for (const GenerationEdition* e : {&kGeneration20, &kGeneration10}) {
    for (const auto& l : limits) {
      if (e == &kGeneration10 && std::string_view(l.role) == "Med Tech") continue;
      for (auto [roll, count] : {std::pair{l.arm - 1, 2}, {l.arm, 1}}) {
        Forced f = forRole(*e, l.role);
        f.dice.d100({roll});
        for (int i = 0; i < count; ++i) f.dice.d100({1});
        fitArms(f.g);
        EXPECT_TRUE(f.dice.exhausted()) << l.role << " arms on " << roll;
        EXPECT_EQ(f.g.state.armCount, count) << l.role << " arms on " << roll;
        EXPECT_EQ(f.g.npc.armOption[2].empty(), count == 1) << l.role;
      }
      for (auto [roll, count] : {std::pair{l.leg - 1, 2}, {l.leg, 1}}) {
        Forced f = forRole(*e, l.role);
        f.dice.d100({roll});
        for (int i = 0; i < count; ++i) f.dice.d100({1});
        fitLegs(f.g);
        EXPECT_TRUE(f.dice.exhausted()) << l.role << " legs on " << roll;
        EXPECT_EQ(f.g.state.legCount, count) << l.role << " legs on " << roll;
        EXPECT_EQ(f.g.npc.legOption[2].empty(), count == 1) << l.role;
      }
    }
  }
}

TEST(Limbs, EveryRolesArmAndLegRow) {
  // Per role: the last roll of outcome 1, and the first roll of the outcome named.
  const struct {
    const char* role;
    int arm1High, arm6Low, leg1High, leg5Low;
  } rows[] = {{"Cop", 55, 98, 30, 99},         {"Corporate", 64, 100, 64, 100},
              {"Fixer", 60, 99, 50, 100},      {"Jock", 62, 96, 50, 100},
              {"Media", 62, 100, 50, 100},     {"Med Tech", 55, 96, 50, 100},
              {"Netrunner", 64, 100, 64, 100}, {"Nomad", 40, 95, 40, 100},
              {"Pirate", 56, 99, 40, 100},     {"Private Eye", 30, 91, 30, 99},
              {"Punk", 40, 91, 50, 100},       {"Rocker", 60, 95, 50, 100},
              {"Solo", 35, 98, 30, 99},        {"Techie", 55, 96, 50, 100}};
  for (const GenerationEdition* e : {&kGeneration20, &kGeneration10}) {
    for (const auto& r : rows) {
      if (e == &kGeneration10 && std::string_view(r.role) == "Med Tech") continue;
      const auto arm = [&](std::initializer_list<int> rolls) {
        Forced f = forRole(*e, r.role);
        f.dice.d100(rolls);
        fitArmsOf(f.g, 1);
        EXPECT_TRUE(f.dice.exhausted()) << r.role;
        return limb(f.g.npc.armOption[1], f.g.npc.armWeapon[1]);
      };
      const auto leg = [&](std::initializer_list<int> rolls) {
        Forced f = forRole(*e, r.role);
        f.dice.d100(rolls);
        fitLegsOf(f.g, 1);
        EXPECT_TRUE(f.dice.exhausted()) << r.role;
        return limb(f.g.npc.legOption[1], f.g.npc.legWeapon[1]) + "|" + f.g.npc.legOption[2];
      };
      SCOPED_TRACE(std::string(editionName(*e)) + " " + r.role);
      EXPECT_EQ(arm({r.arm1High}), "No Options|No Weapons");
      EXPECT_EQ(arm({r.arm1High + 1, 1}), "Recorder|No Weapons");
      EXPECT_EQ(arm({r.arm6Low - 1}), "Buzzsaw|Hidden Space");
      EXPECT_EQ(arm({r.arm6Low}), "Hammerhand|Pistol Mount");
      EXPECT_EQ(leg({r.leg1High}), "No Options|No Weapons|");
      EXPECT_EQ(leg({r.leg1High + 1, 1}), "Recorder|No Weapons|");
      EXPECT_EQ(leg({r.leg5Low}), "Speeding||Bullet Set");
      const std::string shotOn100 = e == &kGeneration20 ? "2 Shot Laser" : "12g";
      EXPECT_EQ(leg({r.leg5Low - 1, 1, 100}), "Recorder|" + shotOn100 + "|");
    }
  }
}

TEST(Limbs, OptionAndWeaponTables) {
  const struct {
    const GenerationEdition* e;
    std::vector<BandText> options, armWeapons, legWeapons;
  } cases[] = {
      {&kGeneration20,
       {{10, "Recorder"},
        {20, "Hidden Space"},
        {30, "20 SP Armor"},
        {40, "Hydraulic Ram"},
        {50, "EMP Shielding"},
        {60, "Myomar SP 25"},
        {70, "MiniCam"},
        {80, "MiniVid"},
        {90, "Hidden Holster"},
        {100, "Quick Change"}},
       {{10, "Rippers"},
        {30, "Popupgun"},
        {40, "Shotgun"},
        {50, "Mini-UZI"},
        {60, "Spike Hand"},
        {70, "2 Shot Laser"},
        {80, "Micro-Missile"},
        {90, "Grenade Launch"},
        {100, "Flame Thrower"}},
       {{10, "Talon Foot"},
        {20, "Spiked Heel"},
        {40, "Popupgun"},
        {60, "Shotgun"},
        {70, "Grenade Launch"},
        {80, "Micro-Missile"},
        {90, "Flame Thrower"},
        {100, "2 Shot Laser"}}},
      {&kGeneration10,
       {{15, "Recorder"}, {85, "Hidden Space"}, {100, "20 SP Armor"}},
       {{5, ".22"}, {20, "Rippers"}, {70, "9mm"}, {90, "12g"}, {100, "Mini-UZI"}},
       {{70, "9mm"}, {100, "12g"}}},
  };
  for (const auto& c : cases) {
    const std::string ed = editionName(*c.e);
    // Cop: arm outcome 2 draws an option, 3 a weapon; leg outcome 2 an option, 3 a weapon.
    const auto run = [&](bool arms, int outcomeRoll, int roll, bool option) {
      Forced f(*c.e);
      f.dice.d100({outcomeRoll, roll});
      arms ? fitArmsOf(f.g, 1) : fitLegsOf(f.g, 1);
      const auto& n = f.g.npc;
      return arms ? (option ? n.armOption[1] : n.armWeapon[1])
                  : (option ? n.legOption[1] : n.legWeapon[1]);
    };
    expectBands(ed + " arm option", c.options, [&](int d) { return run(true, 56, d, true); });
    expectBands(ed + " leg option", c.options, [&](int d) { return run(false, 31, d, true); });
    expectBands(ed + " arm weapon", c.armWeapons, [&](int d) { return run(true, 66, d, false); });
    expectBands(ed + " leg weapon", c.legWeapons, [&](int d) { return run(false, 51, d, false); });
  }
  Forced both(kGeneration20);  // outcome 4 draws both, option first
  both.dice.d100({85, 1, 100, 81, 11, 1});
  fitArmsOf(both.g, 1);
  fitLegsOf(both.g, 1);
  EXPECT_TRUE(both.dice.exhausted());
  EXPECT_EQ(limb(both.g.npc.armOption[1], both.g.npc.armWeapon[1]), "Recorder|Flame Thrower");
  EXPECT_EQ(limb(both.g.npc.legOption[1], both.g.npc.legWeapon[1]), "Hidden Space|Talon Foot");
}

TEST(Limbs, SpeedingBulletSetFillsBothLegsAndEndsTheFitting) {
  const std::initializer_list<int> scripts[] = {{99}, {1, 100}, {81, 1, 1, 99}};
  for (const auto& rolls : scripts) {
    Forced f(kGeneration20);
    f.dice.d100(rolls);
    fitLegsOf(f.g, 2);
    EXPECT_TRUE(f.dice.exhausted()) << *rolls.begin();
    const auto& n = f.g.npc;
    EXPECT_EQ(limb(n.legOption[1], n.legWeapon[1]), "Speeding|") << *rolls.begin();
    EXPECT_EQ(limb(n.legOption[2], n.legWeapon[2]), "Bullet Set|") << *rolls.begin();
  }
}

TEST(Fallbacks, ABrokenRowWritesTheFallbackTexts) {
  static constexpr ForRoles<std::string_view> kBroken[] = {{"Cop", "1,50"}};
  GenerationEdition broken = kGeneration20;
  broken.rows.booster = broken.rows.arm = broken.rows.leg = kBroken;
  broken.rows.optionware = broken.rows.cyberaudio = broken.rows.eye = kBroken;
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
  EXPECT_EQ(n.bodyCurrent, 6);
  EXPECT_EQ(limb(n.armOption[1], n.armWeapon[1]), "Invalid Arm|Invalid Arm");
  EXPECT_EQ(limb(n.legOption[1], n.legWeapon[1]), "Invalid Leg|Invalid Leg");
  EXPECT_EQ(n.optionware[1], "Invalid Seek of Optionware");
  EXPECT_EQ(n.cyberaudio[1], "Invalid Seek of Cyber Audio");
  EXPECT_EQ(n.eyeOption[1][1], "");
  EXPECT_EQ(n.plugsAndProcessor, "Yes");
  EXPECT_EQ(n.empCurrent, 6);  // 20 points of humanity
}

TEST(Fallbacks, ItemsMissingFromADamagedTableDoNotCountAsRepeats) {
  GenerationEdition broken = kGeneration20;
  broken.optionwareItems = kGeneration20.optionwareItems.first(19);  // 96-100 missing
  Forced f(broken);
  f.dice.d100({21, 100, 100});  // Cop: two items, both rolls match no band
  fitOptionware(f.g);
  EXPECT_TRUE(f.dice.exhausted());
  EXPECT_EQ(f.g.npc.optionware[1] + f.g.npc.optionware[2], "");
}

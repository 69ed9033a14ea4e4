// The role step: names, implant chances, skill names, the category rolls and the retrieve
// letter.
#include <gtest/gtest.h>

#include "generation/forced_dice.h"
#include "support/fixed_clock.h"

using namespace generation;
using generation_test::Forced;

namespace {

struct RoleCase {
  char letter20, letter10;  // ' ': not in edition 1.0
  const char* name;
  const char* chances;
  const char* skills;  // special ability | the eight career skills
};

const RoleCase kRoleCases[] = {
    {'A', 'A', "Cop", "<=45,<=5,<=35,<=20,<=50,<=50,<=65,<=25",
     "AUTHORITY|Handgun|Human Perception|Athletics|Education|Brawling|Melee|Interrogation|"
     "Streetwise"},
    {'B', 'B', "Corporate", "<=15,<=2,<=25,<=10,<=55,<=70,<=45,<=30",
     "RESOURCES|Human Perception|Education|Library Search|Social|Persuasion|Stock Market|"
     "Wardrobe & Style|Personal Grooming"},
    {'C', 'C', "Fixer", "<=20,<=4,<=25,<=15,<=60,<=45,<=45,<=35",
     "STREETDEAL|Forgery|Handgun|Brawling|Melee|Pick Lock|Pick Pocket|Intimidate|Persuasion"},
    {'D', 'D', "Jock", "<=40,<=2,<=40,<=15,<=50,<=40,<=60,<=90",
     "COMBAT SENSE|Drive/Pilot|Endurance|Gamble|Hide/Evade|Athletics|Brawling|Handgun|"
     "Basic Tech"},
    {'E', 'E', "Media", "<=20,<=2,<=25,<=10,<=60,<=50,<=50,<=35",
     "CREDIBILITY|Composition|Education|Persuasion|Human Perception|Social|Streetwise|"
     "Photo & Film|Interview"},
    {'F', ' ', "Med Tech", "<=20,<=1,<=35,<=15,<=45,<=45,<=45,<=40",
     "MEDICAL TECH|Basic Tech|Diagnose|Education|Cryotank Operation|Libraray Search|"
     "Pharmaceuticals|Zoology|Human Perception"},
    {'G', 'F', "Netrunner", "<=10,<=1,<=15,<=5,<=55,<=50,<=40,<=98",
     "INTERFACE|Basic Tech|Education|System Knowledge|Cyber Tech|Cyberdeck Design|Composition|"
     "Electronics|Programming"},
    {'H', 'G', "Nomad", "<=35,<=5,<=35,<=20,<=65,<=50,<=50,<=20",
     "FAMILY|Endurance|Melee|Riffle|Drive/Motrocycle|Basic Tech|Wilderness Survival|Brawling|"
     "Athletics"},
    {'I', 'H', "Pirate", "<=35,<=4,<=30,<=15,<=60,<=40,<=35,<=25",
     "FAMILY|Handgun|Rifle|Endurance|Basic Tech|Melee|Brawling|Stealth|Leadership"},
    {'J', 'I', "Private Eye", "<=40,<=8,<=35,<=30,<=70,<=40,<=60,<=30",
     "LIBRARY SEARCH|Handgun|Human Perception|Athletics|Education|Brawling|Melee|Interrogation|"
     "Streetwise"},
    {'K', 'J', "Punk", "<=45,<=10,<=55,<=40,<=75,<=45,<=60,<=40",
     "STREETDEAL|Handgun|Stealth|Streetwise|Dodge & Escape|Intimidate|Persuasion|"
     "Human Perception|Hide/Evade"},
    {'L', 'K', "Rocker", "<=30,<=3,<=30,<=20,<=60,<=60,<=50,<=50",
     "CHARISMATIC LEADERSHIP|Perform|Wardrobe & Style|Composition|Brawling|Play Instrument|"
     "Streetwise|Persuasion|Seduction"},
    {'M', 'L', "Solo", "<=60,<=15,<=40,<=35,<=75,<=65,<=65,<=45",
     "COMBAT SENSE|Handgun|Brawling|Melee|Martial Arts|Rifle|Athletics|Submachinegun|Stealth"},
    {'N', 'M', "Techie", "<=20,<=5,<=35,<=15,<=75,<=50,<=60,<=60",
     "JURY RIG|Basic Tech|Cyber Tech|Teaching|Education|Electronics|Gyro/Areo|Weapons|"
     "Electric Security"},
};

std::string joinedSkills(const NpcRecord& npc) {
  std::string s = npc.skillNames[1];
  for (int i = 3; i <= 10; ++i) s += "|" + npc.skillNames[i];
  return s;
}

void forceCategoryRolls(Forced& f) {
  for (int i = 0; i <= 10; ++i) f.dice.d100({50});
}

}  // namespace

TEST(ApplyRole, EveryLetterOfBothEditions) {
  for (const RoleCase& c : kRoleCases) {
    for (const GenerationEdition* e : {&kGeneration20, &kGeneration10}) {
      const char letter = e == &kGeneration20 ? c.letter20 : c.letter10;
      if (letter == ' ') continue;
      Forced f(*e);
      forceCategoryRolls(f);
      applyRole(f.g, std::string(1, letter), nullptr);
      EXPECT_TRUE(f.dice.exhausted());
      EXPECT_EQ(f.g.npc.roleName, c.name) << letter;
      EXPECT_EQ(f.g.state.implantChances, c.chances) << c.name;
      if (e == &kGeneration20) {
        EXPECT_EQ(joinedSkills(f.g.npc), c.skills) << c.name;
        EXPECT_EQ(f.g.npc.skillNames[2], "Awareness/Notice");
      } else {
        EXPECT_EQ(joinedSkills(f.g.npc), "||||||||") << c.name;
        EXPECT_EQ(f.g.npc.skillNames[2], "");
      }
    }
  }
}

TEST(ApplyRole, CategoryRollsAgainstTheChances) {
  Forced f(kGeneration20);
  // Cop: 45, 5, 35, 20, 50, 50, 65, 25.
  f.dice.d100({1, 45, 6, 35, 21, 1, 51, 65, 26, 1, 100});
  applyRole(f.g, "A", nullptr);
  const std::array<std::int16_t, 11> want = {-1, 1, 0, 1, 0, 1, 0, 1, 0, -1, -1};
  EXPECT_EQ(f.g.state.categoryRolls, want);

  Forced net(kGeneration10);
  net.dice.d100({1, 11, 1, 16, 5, 55, 50, 41, 98, 1, 1});  // Netrunner: 10,1,15,5,55,50,40,98
  applyRole(net.g, "F", nullptr);
  const std::array<std::int16_t, 11> netWant = {-1, 0, 1, 0, 1, 1, 1, 0, 1, -1, -1};
  EXPECT_EQ(net.g.state.categoryRolls, netWant);
}

TEST(ApplyRole, RetrieveLetterCallsTheDialogueAndRollsNothing) {
  for (const GenerationEdition* e : {&kGeneration20, &kGeneration10}) {
    Forced f(*e);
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
    Generator g(*e, platform::systemClock());
    editions::WorkingRecord record;
    EXPECT_TRUE(generateCharacter(g, "A", nullptr, record, *layout));
    EXPECT_EQ(record[3], "Cop         ");
    EXPECT_TRUE(record[27] == "No " || record[27] == "Yes") << record[27];
    EXPECT_NE(record[52].find_first_not_of(' '), std::string::npos);  // clothing
    EXPECT_NE(record[55].find_first_not_of(' '), std::string::npos);  // aggression
    EXPECT_EQ(record[68], layout->lastField == 80 ? "AUTHORITY............." : "");
    EXPECT_EQ(g.npc.roleName, "");
    EXPECT_EQ(g.npc.clothing, "");
  }
}

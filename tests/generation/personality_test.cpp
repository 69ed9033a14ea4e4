// Personality, clothing and weapon with forced dice.
#include <gtest/gtest.h>

#include "generation/forced_dice.h"

using namespace generation;
using generation_test::BandText;
using generation_test::editionName;
using generation_test::expectBands;
using generation_test::Forced;
using generation_test::letterOf;

namespace {

// generatePersonality on one d10 result for every list, a d20, the d100 of an addict's drug,
// the clothing d10 and the armour d100s.
Forced& personality(Forced& f, int d10, int d20, std::initializer_list<int> drug, int clothing,
                    std::initializer_list<int> armour) {
  f.dice.d10({d10, d10, d10, d10}).roll(20, {d20}).d100(drug).d10({clothing}).d100(armour);
  generatePersonality(f.g);
  EXPECT_TRUE(f.dice.exhausted()) << d10 << " " << d20 << " " << clothing;
  return f;
}

}  // namespace

TEST(Personality, ListsOfBothEditions) {
  const struct {
    const GenerationEdition* e;
    std::array<const char*, 10> affectations, hairstyles, clothing;
  } cases[] = {
      {&kGeneration20,
       {"Light Tattoos", "Shades", "Ritual Scars", "Spiked Gloves/Wrist Bands", "Nose Rings",
        "Ear Rings", "Long Fingernails", "Spiked Heels/Boots", "Fingerless Gloves", "Chemskins"},
       {"Mohawk", "Long & Ratty", "Short & Spiked", "Wild & All Over", "Bald", "Striped",
        "Tinted / Tech Hair", "Short & Neat", "Short & Curly", "Long & Straight"},
       {"Biker Leathers", "Denim", "Business Suits", "Jumpsuits", "Mini-Skirt/Shorts", "Camouflage",
        "Normal Clothes", "High Fashion", "Tattered Clothes", ""}},
      {&kGeneration10,
       {"Tattoos", "Shades", "Ritual Scars", "Spiked Wrist Bands", "Nose Rings", "Ear Rings",
        "Long Fingernails", "Spiked Heels/Boots", "Fingerless Gloves", "Hats"},
       {"Mohawk", "Long & Ratty", "Spiked", "Wild", "Bald", "Striped", "Tinted", "Short & Neat",
        "Short & Curly", "Long & Straight"},
       {"Biker Leathers", "Denim", "Business Suits", "Jumpsuits", "Mini-Skirt/Shorts", "Camouflage",
        "Normal Clothes", "Hippie Clothes", "", ""}},
  };
  const char* aggression[] = {"Paranoid",    "Cautious", "Cagey",      "Average",
                              "Average",     "Average",  "Aggressive", "Very Aggressive",
                              "Belligerent", "Berserk"};
  const char* motivation[] = {
      "Desire for Dominance",  "Desire for Wealth", "Desire for Social Status", "Desire for Power",
      "Desire for Technology", "Personal Honor",    "Personal Egotism",         "Love of Duty",
      "Love of Pleasure",      "Love of Order"};
  for (const auto& c : cases) {
    for (int i = 1; i <= 10; ++i) {
      Forced f(*c.e);
      f.g.npc.sex = "F";
      const bool armour = std::string_view(c.clothing[i - 1]).empty();
      personality(f, i, i, {}, i,
                  armour ? std::initializer_list<int>{46} : std::initializer_list<int>{});
      const NpcRecord& n = f.g.npc;
      SCOPED_TRACE(std::string(editionName(*c.e)) + " d10 " + std::to_string(i));
      EXPECT_EQ(n.affectations, c.affectations[i - 1]);
      EXPECT_EQ(n.hairstyle, c.hairstyles[i - 1]);
      EXPECT_EQ(n.aggression, aggression[i - 1]);
      EXPECT_EQ(n.chiefMotivation, motivation[i - 1]);
      EXPECT_EQ(n.clothing, armour ? "Epoxide Jacket" : c.clothing[i - 1]);
    }
  }
}

TEST(Personality, DominantTraitsAndTheAddictsDrug) {
  const char* traits[] = {"Sly & Secretive",       "Rebellious & Anti-Social",
                          "Arrogant & Aloof",      "Moody, Rash & Headstrong",
                          "Friendly & Outgoing",   "Picky, Fussy & Nervious",
                          "Stable & Serious",      "Silly, Fluffhead",
                          "Sneaky & Deceptive",    "Intellectual & Detatched",
                          "Playful & Competitive", "Extremely Religious",
                          "Addict (Snapcoke)",     "Sickly Pessimist",
                          "Technophobe",           "Poetic Nature",
                          "Radical Activist",      "Sociopath/Insane",
                          "Impulsive & Impetuous", "Cruel & Sadistic"};
  for (const GenerationEdition* e : {&kGeneration20, &kGeneration10})
    for (int t = 1; t <= 20; ++t) {
      Forced f(*e);
      personality(f, 1, t, t == 13 ? std::initializer_list<int>{52} : std::initializer_list<int>{},
                  1, {});
      EXPECT_EQ(f.g.npc.dominantTrait, traits[t - 1]) << editionName(*e) << " d20 " << t;
    }
  const std::vector<BandText> drugs = {
      {25, " (Alcohol/Smash)"}, {51, " (Nicotine/Caffeine Sticks)"},
      {61, " (Snapcoke)"},      {71, " (Uppers)"},
      {81, " (Downers)"},       {86, " ('Dorphs)"},
      {91, " (Speedball)"},     {95, " (Psychedelics)"},
      {99, " (Street Junk)"},   {100, " (IQ Boost)"}};
  expectBands("drug", drugs, [](int d) {
    Forced f(kGeneration20);
    return personality(f, 1, 13, {d}, 1, {}).g.npc.dominantTrait.substr(6);
  });
}

TEST(Personality, ArmourAndTheMaleRedraw) {
  const std::vector<BandText> armour = {
      {10, "Epoxide Bustier"},        {35, "Epoxide T-Shirt"},
      {45, "Steel T-Shirt"},          {75, "Epoxide Jacket"},
      {80, "Epoxide Jacket & Pants"}, {91, "Flak Vest"},
      {95, "Flak Vest & Pants"},      {97, "Flak Vest & Pants & Helmet"},
      {99, "Steel Flak Vest"},        {100, "Composite Jacket"}};
  for (const GenerationEdition* e : {&kGeneration20, &kGeneration10})
    expectBands(std::string(editionName(*e)) + " armour", armour, [e](int d) {
      Forced f(*e);
      f.g.npc.sex = "F";
      return personality(f, 1, 1, {}, 10, {d}).g.npc.clothing;
    });
  Forced male(kGeneration20);
  male.g.npc.sex = "M";
  EXPECT_EQ(personality(male, 1, 1, {}, 10, {1, 10, 11}).g.npc.clothing, "Epoxide T-Shirt");
}

TEST(Weapon, CalibresAndNoSmallOnesForCopAndSolo) {
  const std::vector<BandText> calibres = {
      {5, ".22"},    {10, ".32"},   {15, ".38"},    {20, "7.65 Mauser"}, {35, "9mm"},
      {50, ".45"},   {60, ".357"},  {65, ".44"},    {75, "12g"},         {80, "5.56N"},
      {85, "7.62S"}, {90, "7.62N"}, {95, ".30-30"}, {100, ".30-06"}};
  for (const GenerationEdition* e : {&kGeneration20, &kGeneration10})
    expectBands(std::string(editionName(*e)) + " calibre", calibres, [e](int d) {
      Forced f(*e, letterOf(*e, "Corporate"));
      f.dice.d100({d});
      generateWeapon(f.g);
      return f.g.npc.weaponType;
    });
  for (const GenerationEdition* e : {&kGeneration20, &kGeneration10})
    for (const char* role : {"Cop", "Solo", "Fixer", "Private Eye"}) {
      Forced f(*e, letterOf(*e, role));
      f.dice.d100({1, 10, 5, 11});
      generateWeapon(f.g);
      const bool redraws = std::string_view(role) == "Cop" || std::string_view(role) == "Solo";
      EXPECT_EQ(f.g.npc.weaponType, redraws ? ".38" : ".22") << editionName(*e) << " " << role;
      EXPECT_EQ(f.dice.left(), redraws ? 0u : 3u) << role;
    }
}

// Personality, clothing and weapon with forced dice, the rolls and expectations taken from
// the edition's own lists and bands.
#include <gtest/gtest.h>

#include "generation/forced_dice.h"

using namespace generation;
using generation_test::bandOf;
using generation_test::editionName;
using generation_test::Forced;
using generation_test::letterOf;
using generation_test::queue;

namespace {

// generatePersonality on one d10 result for every list, a d20, the d100 of an addict's drug,
// the clothing d10 and the armour d100s.
Forced& personality(Forced& f, int d10, int d20, const std::vector<int>& drug, int clothing,
                    const std::vector<int>& armour) {
  // The rolls are queued in the order generatePersonality draws them: one d10 each for
  // affectations, hairstyle, aggression and motivation, a d20 for the dominant trait, then a drug
  // if the trait needs one, the clothing d10, and armour last. A change to the drawing order must
  // be made here too.
  f.dice.d10({d10, d10, d10, d10}).roll(20, {d20});
  queue(f.dice, drug);
  f.dice.d10({clothing});
  queue(f.dice, armour);
  generatePersonality(f.g);
  // A roll left over means that an expected draw did not happen. An empty drug or armour list
  // queues nothing for that step.
  EXPECT_TRUE(f.dice.exhausted()) << d10 << " " << d20 << " " << clothing;
  return f;
}

}  // namespace

TEST(Personality, ListsOfBothEditions) {
  for (const GenerationEdition* e : {&kGeneration20, &kGeneration10}) {
    // The low end of a band is enough to land on its entry, and looking it up per edition keeps
    // the test free of fixed roll numbers.
    const int jacket = bandOf(e->shared.armour, "Epoxide Jacket").low;
    for (int i = 1; i <= 10; ++i) {
      Forced f(*e);
      // A woman keeps the first armour roll, so one queued d100 is enough.
      f.g.npc.sex = "F";
      // An empty clothing entry sends the generator to the armour table for one more d100; a
      // filled entry is the clothing itself.
      const bool armour = e->clothing[i].empty();
      // The d20 stays at 10 or below here, short of the 13 that makes an addict, so no drug is
      // queued.
      personality(f, i, i, {}, i, armour ? std::vector<int>{jacket} : std::vector<int>{});
      const NpcRecord& n = f.g.npc;
      SCOPED_TRACE(std::string(editionName(*e)) + " d10 " + std::to_string(i));
      EXPECT_EQ(n.affectations, e->affectations[i]);
      EXPECT_EQ(n.hairstyle, e->hairstyles[i]);
      EXPECT_EQ(n.aggression, e->shared.aggressions[i]);
      EXPECT_EQ(n.chiefMotivation, e->shared.motivations[i]);
      EXPECT_EQ(n.clothing, armour ? "Epoxide Jacket" : e->clothing[i]);
    }
  }
}

TEST(Personality, DominantTraitsAndTheAddictsDrug) {
  for (const GenerationEdition* e : {&kGeneration20, &kGeneration10}) {
    // The band's text carries its own leading space and brackets, because it is appended to the
    // trait as it stands: "Addict" and " (Snapcoke)" give "Addict (Snapcoke)".
    const auto& snapcoke = bandOf(e->shared.drugs, " (Snapcoke)");
    for (int t = 1; t <= 20; ++t) {
      Forced f(*e);
      // Only an addict draws a drug.
      const bool addict = e->shared.traits[t] == "Addict";
      personality(f, 1, t, addict ? std::vector<int>{snapcoke.low} : std::vector<int>{}, 1, {});
      EXPECT_EQ(f.g.npc.dominantTrait,
                std::string(e->shared.traits[t]) + (addict ? " (Snapcoke)" : ""))
          << editionName(*e) << " d20 " << t;
    }
  }
  // Both ends of each drug band are rolled, so a bound that is off by one shows. The d20 of 13 is
  // the addict's entry.
  for (const auto& b : kGeneration20.shared.drugs)
    for (int d : {b.low, b.high}) {
      Forced f(kGeneration20);
      EXPECT_EQ(personality(f, 1, 13, {d}, 1, {}).g.npc.dominantTrait,
                "Addict" + std::string(b.value))
          << "drug roll " << d;
    }
}

TEST(Personality, ArmourAndTheMaleRedraw) {
  for (const GenerationEdition* e : {&kGeneration20, &kGeneration10}) {
    int armourRoll = 1;  // the first clothing entry that means armour
    while (!e->clothing[armourRoll].empty()) ++armourRoll;
    for (const auto& b : e->shared.armour)
      for (int d : {b.low, b.high}) {
        Forced f(*e);
        f.g.npc.sex = "F";
        EXPECT_EQ(personality(f, 1, 1, {}, armourRoll, {d}).g.npc.clothing, b.value)
            << editionName(*e) << " armour roll " << d;
      }
  }
  // A man draws again below 11: the bustier's rolls never stand.
  const auto& armour = kGeneration20.shared.armour;
  // Both ends of the bustier band are rejected for a man and the T-shirt roll stands. The helper
  // also checks that all three queued rolls were used.
  const auto& bustier = bandOf(armour, "Epoxide Bustier");
  Forced male(kGeneration20);
  male.g.npc.sex = "M";
  EXPECT_EQ(personality(male, 1, 1, {}, 10,
                        {bustier.low, bustier.high, bandOf(armour, "Epoxide T-Shirt").low})
                .g.npc.clothing,
            "Epoxide T-Shirt");
}

TEST(Weapon, CalibresAndNoSmallOnesForCopAndSolo) {
  for (const GenerationEdition* e : {&kGeneration20, &kGeneration10})
    for (const auto& b : e->shared.calibres)
      for (int d : {b.low, b.high}) {
        // A Corporate keeps whatever calibre is rolled first, so one d100 reaches every band, the
        // small ones included.
        Forced f(*e, letterOf(*e, "Corporate"));
        f.dice.d100({d});
        generateWeapon(f.g);
        EXPECT_EQ(f.g.npc.weaponType, b.value) << editionName(*e) << " calibre roll " << d;
      }
  // Cops and Solos draw again on .22 and .32.
  const auto& calibres = kGeneration20.shared.calibres;
  const auto& small = bandOf(calibres, ".22");
  // A Cop rejects the first three rolls, .22, .32 and .22 again, and stops at .38 with nothing
  // left. A Fixer takes the first roll, .22, and leaves three in the queue.
  const std::vector<int> rolls = {small.low, bandOf(calibres, ".32").high, small.high,
                                  bandOf(calibres, ".38").low};
  for (const GenerationEdition* e : {&kGeneration20, &kGeneration10})
    for (const char* role : {"Cop", "Solo", "Fixer", "Private Eye"}) {
      Forced f(*e, letterOf(*e, role));
      queue(f.dice, rolls);
      generateWeapon(f.g);
      const bool redraws = std::string_view(role) == "Cop" || std::string_view(role) == "Solo";
      EXPECT_EQ(f.g.npc.weaponType, redraws ? ".38" : ".22") << editionName(*e) << " " << role;
      EXPECT_EQ(f.dice.left(), redraws ? 0u : 3u) << role;
    }
}

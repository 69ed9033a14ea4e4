// With the real generator and clock: invariants over 100,000 characters per edition, and each
// role's implant category frequencies against its chances.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "generation/forced_dice.h"

using namespace generation;
using generation_test::editionName;

namespace {

// The characters are dealt to the roles in turn, so with 14 roles each one gets 7142 or 7143.
// Lowering the number makes the frequency check at the end coarser.
constexpr int kCharacters = 100000;

// Percent chances of the eight categories, by role.
const std::map<std::string, std::array<int, 8>> kChances = {
    {"Cop", {45, 5, 35, 20, 50, 50, 65, 25}},      {"Corporate", {15, 2, 25, 10, 55, 70, 45, 30}},
    {"Fixer", {20, 4, 25, 15, 60, 45, 45, 35}},    {"Jock", {40, 2, 40, 15, 50, 40, 60, 90}},
    {"Media", {20, 2, 25, 10, 60, 50, 50, 35}},    {"Med Tech", {20, 1, 35, 15, 45, 45, 45, 40}},
    {"Netrunner", {10, 1, 15, 5, 55, 50, 40, 98}}, {"Nomad", {35, 5, 35, 20, 65, 50, 50, 20}},
    {"Pirate", {35, 4, 30, 15, 60, 40, 35, 25}},   {"Private Eye", {40, 8, 35, 30, 70, 40, 60, 30}},
    {"Punk", {45, 10, 55, 40, 75, 45, 60, 40}},    {"Rocker", {30, 3, 30, 20, 60, 60, 50, 50}},
    {"Solo", {60, 15, 40, 35, 75, 65, 65, 45}},    {"Techie", {20, 5, 35, 15, 75, 50, 60, 60}},
};

// Slots count from 1, and empty ones are ignored, since several unused places are normal.
template <size_t N>
bool hasDuplicates(const std::array<std::string, N>& slots) {
  for (size_t i = 1; i < N; ++i)
    for (size_t j = i + 1; j < N; ++j)
      if (!slots[i].empty() && slots[i] == slots[j]) return true;
  return false;
}

template <size_t N>
bool holds(const std::array<std::string, N>& slots, std::string_view item) {
  return std::find(slots.begin(), slots.end(), item) != slots.end();
}

// The broken rules of one character, by name.
void checkCharacter(const GenerationEdition& e, const NpcRecord& n,
                    const std::array<std::int16_t, kStatCount>& rolledStats,
                    std::map<std::string, int>& broken) {
  // Failures are counted by rule name and not asserted on the spot, so a rule broken by thousands
  // of characters gives one entry with its count.
  const auto rule = [&](bool ok, const char* name) {
    if (!ok) ++broken[name];
  };
  // These are the statistics as rolled. Implants may later push the values in the record out of
  // this range.
  for (int s : rolledStats) rule(s >= 2 && s <= 10, "statistic 2-10");
  int sum = 0;
  for (int k = 1; k <= 10; ++k) sum += n.skillValues[k];
  if (e.currentValues) {
    rule(sum >= 40 && sum <= 100, "skill sum 40-100");
    rule(n.skillValues[1] >= 1, "special ability at least 1");
    rule(n.empCurrent >= 0 && n.empCurrent <= n.stat(Stat::EMP), "current EMP 0-EMP");
  } else {
    for (int k = 1; k <= 10; ++k) rule(n.skillValues[k] >= 2 && n.skillValues[k] <= 8, "skill 2-8");
    rule(n.skillValues[9] >= n.skillValues[10], "primary not below secondary");
    rule(n.stat(Stat::EMP) >= 0, "EMP not negative");
  }
  rule(n.age >= 18 && n.age <= 32, "age 18-32");
  rule(n.sex == "M" || n.sex == "F", "sex M or F");
  rule(!hasDuplicates(n.optionware), "optionware once each");
  rule(!hasDuplicates(n.cyberaudio), "cyberaudio once each");
  rule(!holds(n.cyberaudio, "ECM") || holds(n.cyberaudio, "Phone Link") ||
           holds(n.cyberaudio, "Radio Link"),
       "ECM with a link");
  // Both eyes go into one list, as an option may not appear twice on a character. Index 0 stays
  // unused, eye 1 takes 1 to 3 and eye 2 takes 4 to 6.
  std::array<std::string, 7> eyes;
  for (int eye = 1; eye <= 2; ++eye)
    for (int place = 1; place <= 3; ++place) {
      eyes[3 * (eye - 1) + place] = n.eyeOption[eye][place];
      // Place 1 passes before the lookup of the place below it, so index 0 is never read here.
      rule(place == 1 || n.eyeOption[eye][place].empty() || !n.eyeOption[eye][place - 1].empty(),
           "eye options from place 1");
    }
  rule(!hasDuplicates(eyes), "eye options once each");
  rule(!(n.sex == "M" && n.clothing == "Epoxide Bustier"), "no bustier for a male");
  rule(!((n.roleName == "Cop" || n.roleName == "Solo") &&
         (n.weaponType == ".22" || n.weaponType == ".32")),
       "no .22 or .32 for Cop and Solo");
  // The two conditions must agree: an addict without a drug in brackets and a bracket on some
  // other trait both break the rule.
  rule((n.dominantTrait.rfind("Addict (", 0) == 0) ==
           (n.dominantTrait.find('(') != std::string::npos),
       "a drug only and always for an addict");
  rule(!n.clothing.empty() && !n.weaponType.empty(), "clothing and weapon");
  const std::string all = n.boosterware + n.bodyPlating + n.armOption[1] + n.legOption[1] +
                          n.optionware[1] + n.cyberaudio[1];
  rule(all.find("Invalid") == std::string::npos, "no fallback text");
}

}  // namespace

TEST(Invariants, ManyCharactersOfEveryRoleWithTheRealDice) {
  for (const GenerationEdition* e : {&kGeneration20, &kGeneration10}) {
    SCOPED_TRACE(editionName(*e));
    // One generator makes all characters of an edition, so values left over from the previous
    // character would show up as broken rules.
    Generator g(*e, platform::systemClock());
    std::vector<const RoleEntry*> roles;
    for (const RoleEntry& r : e->roles)
      if (r.letter != e->retrieveLetter) roles.push_back(&r);
    std::map<std::string, int> broken;
    std::vector<std::array<int, 9>> fitted(roles.size());
    std::vector<int> made(roles.size());
    editions::WorkingRecord record;
    for (int i = 0; i < kCharacters; ++i) {
      const size_t r = static_cast<size_t>(i) % roles.size();
      generateStatsAndSkills(g);
      // A copy, taken before the later steps can change the statistics.
      const auto rolledStats = g.npc.stats;
      applyRole(g, std::string(1, roles[r]->letter), nullptr);
      // Must be read before generateImplants, because full plating sets categories 3 and 4 to 0
      // and would make arms and legs look too rare. Each entry is 0 or 1, so the sum counts the
      // characters that have the category.
      for (int c = 1; c <= 8; ++c) fitted[r][c] += g.state.categoryRolls[c];
      ++made[r];
      generateImplants(g);
      generatePersonality(g);
      generateWeapon(g);
      checkCharacter(*e, g.npc, rolledStats, broken);
      fillSheetFromNpc(g.npc, record, e->currentValues ? editions::kLayout20 : editions::kLayout10);
    }
    EXPECT_TRUE(broken.empty()) << ::testing::PrintToString(broken);

    for (size_t r = 0; r < roles.size(); ++r) {
      const auto& chances = kChances.at(std::string(roles[r]->name));
      for (int c = 1; c <= 8; ++c) {
        const double p = chances[c - 1] / 100.0, n = made[r];
        // Distance between the observed share and the chance, in standard deviations. For 45
        // percent and 7143 characters one deviation is about 0.59 points, so shares from roughly
        // 42.1 to 47.9 percent pass. A chance of 0 or 100 would divide by zero; the table stays
        // between 1 and 98.
        const double z = (fitted[r][c] / n - p) / std::sqrt(p * (1 - p) / n);
        // The limit is wide because each role is compared in eight categories with real random
        // numbers, and a tighter one would fail now and then by chance.
        EXPECT_LT(std::abs(z), 5.0)
            << roles[r]->name << " category " << c << ": " << fitted[r][c] << " of " << made[r];
      }
    }
  }
}

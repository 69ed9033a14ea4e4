// Reproducible generation: the same seed gives the same characters, a character comes back
// alone from its own seed, and names fit the record and the code page.
#include <gtest/gtest.h>

#include <set>

#include "batch.h"
#include "formats/character.h"
#include "names.h"

namespace {

using korvanpc::characterSeed;
using korvanpc::generateCharacter;

// Character i is generated from characterSeed(seed, i) with its name drawn, and a null role leaves
// the role to that seed too. Index 0 maps to the seed itself, which is why a character's stored
// seed with a count of 1 brings that same character back.
std::vector<formats::Character> run(const korvanpc::ToolEdition& e, std::uint64_t seed, int count,
                                    const generation::RoleEntry* role = nullptr) {
  std::vector<formats::Character> all;
  for (int i = 0; i < count; ++i)
    all.push_back(
        generateCharacter(e, role, characterSeed(seed, static_cast<std::uint64_t>(i)), true));
  return all;
}

TEST(Seeds, SameSeedSameCharactersAndEachAloneFromItsOwnSeed) {
  for (const auto* e : {&korvanpc::toolEdition20(), &korvanpc::toolEdition10()}) {
    SCOPED_TRACE(e->format.version);
    const auto first = run(*e, 4181872269u, 12);
    EXPECT_EQ(run(*e, 4181872269u, 12), first);
    std::set<std::string> roles;
    for (const formats::Character& c : first) {
      ASSERT_TRUE(c.seed);
      roles.insert(c.role);
      const auto* role = korvanpc::findRole(*e, c.role);
      // A null role would make run draw the role, and the check with a given role would then
      // repeat the one without.
      ASSERT_NE(role, nullptr) << c.role;
      // Giving the role and drawing it must end in the same character, so the role draw may not
      // shift the values drawn after it.
      EXPECT_EQ(run(*e, *c.seed, 1, role).front(), c) << "seed " << *c.seed;
      EXPECT_EQ(run(*e, *c.seed, 1).front(), c) << "the role comes from the seed too";
    }
    EXPECT_GT(roles.size(), 3u) << "roles are drawn";
    EXPECT_EQ(first.front().seed, 4181872269u);
    EXPECT_NE(run(*e, 4181872270u, 12), first);
  }
}

TEST(Seeds, NamesNeverChangeTheGeneratedValues) {
  const auto& e = korvanpc::toolEdition20();
  for (std::uint64_t seed : {1ull, 99ull, 123456789ull}) {
    formats::Character named = generateCharacter(e, nullptr, seed, true);
    const formats::Character blank = generateCharacter(e, nullptr, seed, false);
    EXPECT_FALSE(named.name.empty());
    EXPECT_EQ(blank.name, "");
    // With the name cleared the whole records are compared, so a name draw that moved any other
    // value would show here.
    named.name.clear();
    EXPECT_EQ(named, blank);
  }
}

TEST(Names, FitTheNameFieldAndTheCodePage) {
  const korvanpc::NameLists& lists = korvanpc::nameLists();
  for (const auto* list : {&lists.male, &lists.female, &lists.family, &lists.handles}) {
    EXPECT_GE(list->size(), 40u);
    for (std::string_view entry : *list) {
      EXPECT_TRUE(formats::toCodePage(entry)) << entry;
      EXPECT_EQ(entry.find('#'), std::string_view::npos) << "comments are left out";
    }
  }
  generation::MixingSource random(7);
  std::set<std::string> seen;
  for (int i = 0; i < 2000; ++i) {
    // The sex cycles by i: 0 gives M, 1 gives F, 2 gives an empty text for no stated sex.
    const char* sex = i % 3 == 0 ? "M" : i % 3 == 1 ? "F" : "";
    const std::string name = korvanpc::drawName(random, sex);
    const auto bytes = formats::toCodePage(name);
    ASSERT_TRUE(bytes) << name;
    // The limit counts bytes in the code page, not in the drawn string, where one letter may take
    // several bytes.
    EXPECT_LE(bytes->size(), 25u) << name;
    EXPECT_FALSE(name.empty());
    seen.insert(name);
  }
  EXPECT_GT(seen.size(), 1500u) << "names vary";
  // A tight limit still gives a name within it.
  for (int i = 0; i < 50; ++i) EXPECT_LE(korvanpc::drawName(random, "F", 8).size(), 8u + 2);
}

TEST(Roles, ByNameAnyCaseAndBlanksOrByMenuLetter) {
  const auto& e = korvanpc::toolEdition20();
  // Case and blanks do not count, inner blanks included: "MEDTECH" finds "Med Tech". A null role
  // marks a text that must find nothing.
  const struct {
    const char* text;
    const char* role;
  } cases[] = {{"solo", "Solo"},
               {"MEDTECH", "Med Tech"},
               {" private eye ", "Private Eye"},
               {"m", "Solo"},
               {"A", "Cop"},
               {"o", nullptr},
               {"Wizard", nullptr},
               {"", nullptr}};
  for (const auto& t : cases) {
    const auto* r = korvanpc::findRole(e, t.text);
    if (!t.role) {
      EXPECT_EQ(r, nullptr) << t.text;
      continue;
    }
    ASSERT_NE(r, nullptr) << t.text;
    EXPECT_EQ(r->name, t.role);
  }
  EXPECT_EQ(korvanpc::findRole(korvanpc::toolEdition10(), "Med Tech"), nullptr);
  // Menu letters belong to an edition: Solo is M in 2.0 but L in 1.0, so a letter must be looked
  // up in the edition it was chosen from.
  EXPECT_EQ(korvanpc::findRole(korvanpc::toolEdition10(), "L")->name, "Solo");
}

}  // namespace

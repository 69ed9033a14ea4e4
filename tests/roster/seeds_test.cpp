// Reproducible generation: the same seed gives the same characters, a character comes back
// alone from its own seed (role and name included), seeds stay exact in JSON readers, runs of
// one seed and different roles give different people, and names fit the record and the code
// page and do not repeat within a batch.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "formats/character.h"
#include "formats/writer.h"
#include "generation/generator.h"
#include "roster/batch.h"
#include "roster/names.h"
#include "support/fixed_clock.h"

namespace {

using roster::characterSeed;
using roster::generateCharacter;

// Builds a fresh batch on each call, so two calls share no state and can differ only through their
// arguments. With no role given, next is handed null and the role comes from the seed.
std::vector<formats::Character> run(const roster::Edition& e, std::uint64_t seed, int count,
                                    const generation::RoleEntry* role = nullptr) {
  roster::Batch batch(e, seed, true);
  std::vector<formats::Character> all;
  for (int i = 0; i < count; ++i) all.push_back(batch.next(role));
  return all;
}

// Twelve characters are made from one run seed, then each is made again as the sole character of a
// new run from its own seed, once with its role named and once without. Both must equal the
// original in full, name included.
TEST(Seeds, SameSeedSameCharactersAndEachAloneFromItsOwnSeed) {
  for (const auto* e : {&engine::kEdition20, &engine::kEdition10}) {
    SCOPED_TRACE(e->format.version);
    const auto first = run(*e, 4181872269u, 12);
    EXPECT_EQ(run(*e, 4181872269u, 12), first);
    std::set<std::string> roles;
    for (const formats::Character& c : first) {
      // Stops the test here if there is no seed, since the dereferences below would be undefined
      // on an empty optional.
      ASSERT_TRUE(c.seed);
      roles.insert(c.role);
      const auto* role = roster::findRole(*e, c.role);
      ASSERT_NE(role, nullptr) << c.role;
      EXPECT_EQ(run(*e, *c.seed, 1, role).front(), c) << "seed " << *c.seed;
      EXPECT_EQ(run(*e, *c.seed, 1).front(), c) << "the role comes from the seed too";
    }
    EXPECT_GT(roles.size(), 3u) << "roles are drawn";
    // The first character carries the run's seed unchanged. The one-character runs above depend on
    // this: a run started from a character's seed must give that character first.
    EXPECT_EQ(first.front().seed, 4181872269u);
    EXPECT_NE(run(*e, 4181872270u, 12), first);
  }
}

// The characters are made with a role asked for but made again without one. This holds only if the
// batch gives them seeds that draw the wanted role by themselves, so the seed kept in a character
// need not be the 2026 the run began with.
TEST(Seeds, ACharacterOfAWantedRoleComesBackFromItsSeedAlone) {
  for (const auto* e : {&engine::kEdition20, &engine::kEdition10}) {
    SCOPED_TRACE(e->format.version);
    for (const generation::RoleEntry* role : roster::rolesOf(*e)) {
      SCOPED_TRACE(role->name);
      for (const formats::Character& c : run(*e, 2026, 3, role)) {
        EXPECT_EQ(c.role, role->name);
        ASSERT_TRUE(c.seed);
        EXPECT_LE(*c.seed, roster::kLargestSeed);
        EXPECT_EQ(run(*e, *c.seed, 1).front(), c) << "seed " << *c.seed;
      }
    }
  }
}

// Makes one character per role, each from a new batch with the run seed 2026. If the role did not
// affect the choice of seed, these runs would start from the same one.
TEST(Seeds, OneRunSeedGivesDifferentPeopleForDifferentRoles) {
  const auto& e = engine::kEdition20;
  std::set<std::string> names;
  std::set<std::uint64_t> seeds;
  std::set<std::array<formats::Number, 9>> stats;
  const auto roles = roster::rolesOf(e);
  for (const generation::RoleEntry* role : roles) {
    const formats::Character c = run(e, 2026, 1, role).front();
    names.insert(c.name);
    seeds.insert(*c.seed);
    stats.insert(c.stats);
  }
  EXPECT_EQ(seeds.size(), roles.size());
  // Seeds must all differ, but names and stats are drawn values that two seeds may share by
  // chance, so one coincidence in each is allowed.
  EXPECT_GE(names.size(), roles.size() - 1);
  EXPECT_GE(stats.size(), roles.size() - 1);
}

// A double holds whole numbers exactly up to 2^53, which is 9007199254740992. The last run seed is
// one below that, so the 200 characters after such a start must still get seeds inside the range.
TEST(Seeds, EverySeedOfARunIsExactInADoubleAndTextsOutsideTheRangeAreRefused) {
  for (std::uint64_t runSeed : {0ull, 1ull, 4181872269ull, 9007199254740991ull}) {
    roster::Batch batch(engine::kEdition20, runSeed, false);
    for (int i = 0; i < 200; ++i) {
      const std::uint64_t seed = *batch.next(nullptr).seed;
      EXPECT_LE(seed, roster::kLargestSeed);
      EXPECT_EQ(static_cast<std::uint64_t>(static_cast<double>(seed)), seed);
    }
  }
  // The limit is checked on both sides: 9007199254740991 is taken and the next number is not.
  // 18446744073709551616 is one more than 64 bits hold and must be refused, not wrapped round to
  // 0. Signs, trailing letters and empty text are refused too, so "12abc" does not pass as 12.
  const struct {
    const char* text;
    std::optional<std::uint64_t> seed;
  } cases[] = {{"0", 0},
               {"2026", 2026},
               {"9007199254740991", 9007199254740991ull},
               {"9007199254740992", std::nullopt},
               {"18446744073709551615", std::nullopt},
               {"18446744073709551616", std::nullopt},
               {"99999999999999999999999", std::nullopt},
               {"-1", std::nullopt},
               {"+5", std::nullopt},
               {"abc", std::nullopt},
               {"12abc", std::nullopt},
               {"", std::nullopt}};
  for (const auto& t : cases) EXPECT_EQ(roster::seedFromText(t.text), t.seed) << t.text;
}

// A character as the programs make it: a fresh generator, the copy into the working record and
// that record read back.
formats::Character throughTheRecord(const roster::Edition& e, const generation::RoleEntry& role,
                                    std::uint64_t seed) {
  generation::MixingSource source(seed);
  testing_support::FixedClock clock;
  // The clock stands at the same 43200 seconds on each call, so the time of the test run cannot
  // enter the result.
  clock.seconds = 12 * 3600.0;
  generation::Generator g(e.generation, source, clock);
  editions::WorkingRecord record;
  // EXPECT is used because ASSERT needs a function that returns void. After a failure the record
  // is still read, and the caller's comparison goes ahead.
  EXPECT_TRUE(generation::generateCharacter(g, std::string(1, role.letter), {}, record, e.layout));
  formats::Character c = formats::fromRecord(record, e.format);
  // fromRecord is given just the record and the format, so the seed is added here for the
  // comparison of whole characters.
  c.seed = seed;
  return c;
}

TEST(Seeds, EveryCharacterIsTheProgramsRollReadFromItsRecord) {
  for (const auto* e : {&engine::kEdition20, &engine::kEdition10}) {
    SCOPED_TRACE(e->format.version);
    const auto roles = roster::rolesOf(*e);
    // Alone, of a given role and of the seed's own.
    for (std::uint64_t seed = 0; seed < 300; ++seed) {
      // Taking the seed modulo the number of roles goes through all the roles in turn.
      const generation::RoleEntry& role = *roles[seed % roles.size()];
      EXPECT_EQ(generateCharacter(*e, &role, seed, false), throughTheRecord(*e, role, seed))
          << "seed " << seed;
      // With no role given, the result must match the roll for the role that roleOfSeed finds, so
      // the two have to agree on how a seed gives a role.
      EXPECT_EQ(generateCharacter(*e, nullptr, seed, false),
                throughTheRecord(*e, roster::roleOfSeed(*e, seed), seed))
          << "seed " << seed;
    }
    // In a batch, each rolled into the storage of the one before it.
    roster::Batch batch(*e, 77, true);
    // Declared outside the loop on purpose: a value left over from the previous character would
    // show up as a difference from the freshly made one.
    formats::Character c;
    for (int i = 0; i < 2000; ++i) {
      batch.next(i % 3 ? nullptr : roles[static_cast<size_t>(i) % roles.size()], c);
      ASSERT_TRUE(c.seed);
      formats::Character want = throughTheRecord(*e, *roster::findRole(*e, c.role), *c.seed);
      // The record's path draws no name, so the batch's name is copied over and the comparison
      // covers everything else.
      want.name = c.name;
      ASSERT_EQ(c, want) << "character " << i << ", seed " << *c.seed;
      // This checks the name as well. Although the batch avoids repeating names, a character's
      // name must still follow from its seed alone, without knowing which names came earlier.
      ASSERT_EQ(generateCharacter(*e, nullptr, *c.seed, true), c) << "character " << i;
    }
  }
}

// A run written by the batch's threads, and one by next and write in turn; both batches have
// given a few characters one by one before.
constexpr int kBefore = 7;
struct Written {
  std::string threads, inTurn;
};
// Makes the same run twice from equal batches and returns both outputs. roleAt gets the index
// counted from 0 after the first kBefore characters, and finish changes a character after it is
// rolled and before it is written.
Written bothWays(formats::Format format, const roster::Edition& e, std::uint64_t seed,
                 long long count,
                 const std::function<const generation::RoleEntry*(long long)>& roleAt,
                 const std::function<void(formats::Character&)>& finish, unsigned threads,
                 const formats::WriterOptions& options = {}) {
  Written w;
  std::ostringstream a, b;
  {
    roster::Batch batch(e, seed, true);
    auto writer = formats::makeWriter(format, a, options);
    writer->begin();
    for (int i = 0; i < kBefore; ++i) writer->write(batch.next(nullptr));
    long long progressed = 0;
    // The second argument is the number of characters this writer already holds: 7 here, and 0 in
    // the failure test below, where nothing is written first.
    batch.writeOnThreads(
        count, kBefore, roleAt, finish, *writer, [&] { ++progressed; }, threads);
    writer->end();
    EXPECT_EQ(progressed, count);
  }
  {
    roster::Batch batch(e, seed, true);
    auto writer = formats::makeWriter(format, b, options);
    writer->begin();
    for (int i = 0; i < kBefore; ++i) writer->write(batch.next(nullptr));
    formats::Character c;
    for (long long i = 0; i < count; ++i) {
      batch.next(roleAt(i), c);
      finish(c);
      writer->write(c);
    }
    writer->end();
  }
  w.threads = a.str();
  w.inTurn = b.str();
  return w;
}

// Every writer that makes pieces gives the same bytes either way.
TEST(Batch, WrittenOnThreadsAsInTurn) {
  for (const auto* e : {&engine::kEdition20, &engine::kEdition10}) {
    SCOPED_TRACE(e->format.version);
    const auto roles = roster::rolesOf(*e);
    // Index 0 asks for the first role, 3 for the second, 6 for the third, and so on round the
    // list; the indexes between leave the role to the seed.
    const auto everyThird = [&](long long i) {
      return i % 3 ? nullptr : roles[static_cast<size_t>(i / 3) % roles.size()];
    };
    // The note depends on nothing but the character itself, so it comes out the same whichever
    // thread adds it and in whatever order.
    const auto noted = [](formats::Character& c) {
      c.notes[1] = "seed " + std::to_string(*c.seed);
    };
    formats::WriterOptions cards;
    cards.layout = formats::Layout::Card;
    const struct {
      const char* name;
      formats::WriterOptions options;
    } writers[] = {{"json", {}},     {"csv", {}},  {"text", {}},
                   {"markdown", {}}, {"html", {}}, {"html", cards}};
    for (const auto& [name, options] : writers) {
      const formats::Format format = *formats::formatNamed(name);
      std::ostringstream probe;
      ASSERT_TRUE(formats::makeWriter(format, probe)->makesPieces()) << name;
      // Fewer characters than a block of one thread, a few blocks, and blocks with a rest.
      for (const long long count : {1LL, 511LL, 512LL, 1537LL}) {
        for (const unsigned threads : {1u, 3u}) {
          SCOPED_TRACE(std::string(name) + ", " + std::to_string(count) + " on " +
                       std::to_string(threads));
          const Written w = bothWays(format, *e, 2026, count, everyThird, noted, threads, options);
          EXPECT_EQ(w.threads.size(), w.inTurn.size());
          // EXPECT_TRUE keeps a failure short, where EXPECT_EQ would print both outputs whole. The
          // sizes compared above give a first hint.
          EXPECT_TRUE(w.threads == w.inTurn);
        }
      }
      // An empty run on threads must add nothing to the seven characters already written and leave
      // the writer fit to be ended.
      const Written none = bothWays(format, *e, 1, 0, everyThird, noted, 2, options);
      EXPECT_EQ(none.threads, none.inTurn);
    }
  }
}

TEST(Batch, OnThreadsTheFirstFailureInTheRunsOrderIsThrown) {
  const auto& e = engine::kEdition20;
  // The seeds of characters 700 and 1300 of the run.
  roster::Batch batch(e, 5, true);
  // finish is given no index, so the two characters are recognised by their seeds, found
  // beforehand in an equal batch.
  std::uint64_t at700 = 0, at1300 = 0;
  for (int i = 0; i <= 1300; ++i) {
    const std::uint64_t seed = *batch.next(nullptr).seed;
    if (i == 700) at700 = seed;
    if (i == 1300) at1300 = seed;
  }
  for (const unsigned threads : {1u, 4u}) {
    roster::Batch run(e, 5, true);
    std::ostringstream out;
    auto writer = formats::makeWriter(formats::Format::Json, out);
    writer->begin();
    try {
      // With four threads, character 1300 may fail before 700 is reached. The error thrown must
      // still be that of 700, as it would be on one thread.
      run.writeOnThreads(
          5000, 0, [](long long) { return nullptr; },
          [&](formats::Character& c) {
            if (*c.seed == at1300) throw std::runtime_error("character 1300");
            if (*c.seed == at700) throw std::runtime_error("character 700");
          },
          *writer, [] {}, threads);
      ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& failure) {
      EXPECT_EQ(std::string(failure.what()), "character 700");
    }
    // What was taken before the failure is whole characters, the first ones of the run.
    const std::string taken = out.str();
    // The writer was begun but not ended, so the text is not complete JSON and is searched, not
    // parsed.
    EXPECT_EQ(taken.find(std::to_string(at700)), std::string::npos);
  }
}

// If drawing a name used up random numbers that a later value depends on, the named character
// would differ from the blank one in more than its name.
TEST(Seeds, NamesNeverChangeTheGeneratedValues) {
  const auto& e = engine::kEdition20;
  for (std::uint64_t seed : {1ull, 99ull, 123456789ull}) {
    formats::Character named = generateCharacter(e, nullptr, seed, true);
    const formats::Character blank = generateCharacter(e, nullptr, seed, false);
    EXPECT_FALSE(named.name.empty());
    EXPECT_EQ(blank.name, "");
    named.name.clear();
    EXPECT_EQ(named, blank);
  }
}

TEST(Names, EveryCultureListIsLargeUniqueAndInTheCodePage) {
  const roster::NameLists& lists = roster::nameLists();
  ASSERT_GE(lists.cultures.size(), 3u);
  auto check = [](const std::vector<std::string_view>& list, size_t least) {
    EXPECT_GE(list.size(), least);
    std::set<std::string_view> unique(list.begin(), list.end());
    EXPECT_EQ(unique.size(), list.size()) << "no name twice in a list";
    for (std::string_view entry : list) {
      EXPECT_TRUE(formats::toCodePage(entry)) << entry;
      EXPECT_EQ(entry.find('#'), std::string_view::npos) << "comments are left out";
      EXPECT_EQ(entry.find(' '), std::string_view::npos) << entry;
    }
  };
  for (const roster::Culture& c : lists.cultures) {
    SCOPED_TRACE(c.name);
    check(c.male, 300);
    check(c.female, 300);
    check(c.family, 300);
  }
  check(lists.handles, 40);
}

TEST(Names, FitTheNameFieldAndTheCodePage) {
  generation::MixingSource random(7);
  std::set<std::string> seen;
  for (int i = 0; i < 2000; ++i) {
    // Goes through male, female and blank in turn, so names for a character without a sex are
    // checked too.
    const char* sex = i % 3 == 0 ? "M" : i % 3 == 1 ? "F" : "";
    const std::string name = roster::drawName(random, sex);
    const auto bytes = formats::toCodePage(name);
    ASSERT_TRUE(bytes) << name;
    // The limit of 25 applies to the bytes in the code page, so the converted text is measured and
    // not the string itself.
    EXPECT_LE(bytes->size(), 25u) << name;
    EXPECT_FALSE(name.empty());
    seen.insert(name);
  }
  EXPECT_GT(seen.size(), 1500u) << "names vary";
  // A tight limit still gives a name within it.
  for (int i = 0; i < 50; ++i) EXPECT_LE(roster::drawName(random, "F", 8).size(), 8u + 2);
}

// The given names, family names and handles of a batch's names, each counted.
TEST(Names, NoPartComesTwiceInABatchWhileItsListLasts) {
  for (int count : {20, 300}) {
    SCOPED_TRACE(count);
    std::map<std::string, int> given, family, handles;
    for (const formats::Character& c : run(engine::kEdition20, 2026, count)) {
      const std::string& n = c.name;
      // A name is a handle alone, a given and family name, or both with the handle quoted between
      // them. In Ann "Fox" Lee, open is 3 and close is 8, which gives Ann, then three characters
      // from 5 for Fox, then Lee from 10. This relies on list entries having no blanks, as tested
      // above.
      const size_t open = n.find(" \""), space = n.rfind(' ');
      if (space == std::string::npos) {
        ++handles[n];  // a handle alone
      } else if (open != std::string::npos) {
        const size_t close = n.find("\" ", open + 2);
        ++given[n.substr(0, open)];
        ++handles[n.substr(open + 2, close - open - 2)];
        ++family[n.substr(close + 2)];
      } else {
        ++given[n.substr(0, n.find(' '))];
        ++family[n.substr(n.find(' ') + 1)];
      }
    }
    // 61 handles last for a batch of 20, not of 300.
    for (const auto* kind : {&given, &family, &handles}) {
      if (kind == &handles && count != 20) continue;
      for (const auto& [word, times] : *kind) EXPECT_EQ(times, 1) << word;
    }
    // Guards against an empty success: if most names were handles alone, the counts above would
    // have little to check.
    EXPECT_GT(given.size(), static_cast<size_t>(count) / 2);
  }
  // The lists outlasted: a batch longer than every list still gets names.
  const auto many = run(engine::kEdition20, 5, 3000);
  for (const formats::Character& c : many) EXPECT_FALSE(c.name.empty());
}

TEST(Roles, ByNameAnyCaseAndBlanksOrByMenuLetter) {
  const auto& e = engine::kEdition20;
  // A null role marks a text that must find nothing. "MEDTECH" matches although the name has a
  // blank, and "o" shows that a single letter is not taken as part of a name.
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
    const auto* r = roster::findRole(e, t.text);
    if (!t.role) {
      EXPECT_EQ(r, nullptr) << t.text;
      continue;
    }
    ASSERT_NE(r, nullptr) << t.text;
    EXPECT_EQ(r->name, t.role);
  }
  // Names and letters belong to an edition: Solo is "m" in the one above but "L" here, and Med
  // Tech is not found here at all.
  EXPECT_EQ(roster::findRole(engine::kEdition10, "Med Tech"), nullptr);
  EXPECT_EQ(roster::findRole(engine::kEdition10, "L")->name, "Solo");
}

}  // namespace

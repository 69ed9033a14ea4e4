// Optionware, cyberaudio and cybereyes with forced dice. Rolls come from the edition's own
// tables (the lowest and highest roll of each outcome or band), so the tests check how the
// steps use the tables; the tables themselves are checked by their properties and golden dump.
#include <gtest/gtest.h>

#include "generation/forced_dice.h"

using namespace generation;
using generation_test::bandOf;
using generation_test::editionName;
using generation_test::entryOf;
using generation_test::Forced;
using generation_test::forEveryOutcomeRoll;
using generation_test::forEveryRole;
using generation_test::outcomesOf;
using generation_test::pickOf;
using generation_test::queue;

namespace {

// Slot 0 is skipped because the record numbers its items from 1. Empty slots still get their
// separator, so the text shows how many places there are and which are unused: two cyberaudio
// items in five places read "Wearman|Recorder|||".
template <size_t N>
std::string joined(const std::array<std::string, N>& slots) {
  std::string s;
  for (size_t i = 1; i < N; ++i) s += (i > 1 ? "|" : "") + slots[i];
  return s;
}

// The lowest roll of the role's row that gives `count` items.
int countRoll(Rows rows, std::string_view role, int count) {
  // Asking outcomesOf for exactly `count` outcomes makes the wanted one the last pair. A role
  // whose row never gives that count yields 0, which is no d100 face, so callers must pick a count
  // the role can reach.
  return outcomesOf(entryOf(rows, role), count).at(count - 1).first;
}

// The lowest rolls of the first `n` bands of a table: `n` different items.
template <class T>
std::vector<int> firstItems(std::span<const Band<T>> bands, size_t n, std::string_view skip = "") {
  // One roll per band, taken in table order, gives items that differ from each other, so a queue
  // built from them triggers no redraw for a repeat. A table with fewer than `n` usable bands
  // gives a shorter list.
  std::vector<int> rolls;
  for (const auto& b : bands) {
    if (rolls.size() == n) break;
    // The skip applies only to tables of plain text. For a table of ImplantItem the comparison is
    // not compiled, and `skip` has no effect there.
    if constexpr (std::is_same_v<T, std::string_view>)
      if (b.value == skip) continue;
    rolls.push_back(b.low);
  }
  return rolls;
}

}  // namespace

// Exactly as many item rolls as the row's outcome are queued. An extra draw makes the source
// throw, and a draw too few leaves a die behind, so the count is checked from both sides.
TEST(Optionware, EveryOutcomeOfEveryRolesCountRow) {
  forEveryRole([](const GenerationEdition& e, const RoleEntry& role) {
    const std::vector<int> items = firstItems(e.optionwareItems, 4);
    forEveryOutcomeRoll(entryOf(e.rows.optionware, role.name), 4, [&](int count, int roll) {
      Forced f(e, role.letter);
      f.dice.d100({roll});
      // The items come from different bands, so each queued roll fills one place.
      queue(f.dice, std::vector<int>(items.begin(), items.begin() + count));
      fitOptionware(f.g);
      EXPECT_TRUE(f.dice.exhausted()) << roll;
      EXPECT_NE(f.g.npc.optionware[count], "") << roll;
      // The last place is number 4, so with four items there is no following slot to look at.
      if (count < 4) {
        EXPECT_EQ(f.g.npc.optionware[count + 1], "") << roll;
      }
    });
  });
}

// Both edges of each band are rolled, because an error of one in a lookup shows there and not in
// the middle of a band.
TEST(Optionware, EveryBandOfTheItemTable) {
  for (const GenerationEdition* e : {&kGeneration20, &kGeneration10}) {
    // Forced picks letter 'A' when no letter is given, and the count roll is read from the Cop
    // row. The two must stay the same role in both editions, or the count roll would mean
    // something else.
    const int one = countRoll(e->rows.optionware, "Cop", 1);
    for (const auto& b : e->optionwareItems) {
      for (int roll : {b.low, b.high}) {
        Forced f(*e);
        f.dice.d100({one, roll});
        fitOptionware(f.g);
        EXPECT_EQ(f.g.npc.optionware[1], b.value.text) << editionName(*e) << " roll " << roll;
      }
    }
  }
}

// A repeated item is rejected as an entry, but what it did to the statistics is kept. Seven dice
// are used for four places: the count, two boosts, Grafted Muscle, two laces and Airsupply.
TEST(Optionware, EffectsStayWhenADuplicateIsDrawnAgain) {
  const auto& items = kGeneration20.optionwareItems;
  const auto& adrenal = bandOf(items, "+1 Adrenal Boost");
  const auto& lace = bandOf(items, "Muscle & Bone Lace");
  Forced f(kGeneration20);
  f.g.npc.refCurrent = 5;
  f.g.npc.bodyCurrent = 6;
  f.g.npc.plugsAndProcessor = "No";
  // Cop, four items: Adrenal Boost twice, Grafted Muscle, Muscle & Bone Lace twice, Airsupply.
  f.dice.d100({countRoll(kGeneration20.rows.optionware, "Cop", 4), adrenal.low, adrenal.high,
               bandOf(items, "Grafted Muscle").low, lace.low, lace.high,
               bandOf(items, "Airsupply").low});
  fitOptionware(f.g);
  EXPECT_TRUE(f.dice.exhausted());
  EXPECT_EQ(joined(f.g.npc.optionware),
            "+1 Adrenal Boost|Grafted Muscle|Muscle & Bone Lace|Airsupply");
  // The +1 boost fills one place but was drawn twice, so REF goes from 5 to 7. Removing the effect
  // of a rejected repeat would give 6.
  EXPECT_EQ(f.g.npc.refCurrent, 7);
  EXPECT_EQ(f.g.npc.bodyCurrent, 12);
  EXPECT_EQ(f.g.npc.plugsAndProcessor, "No");

  // The items that need plugs and a processor fit them and change no statistic.
  for (const GenerationEdition* e : {&kGeneration20, &kGeneration10}) {
    // The loop passes over items with other effects. Without this counter a table that lost its
    // plug items would let the test pass with nothing checked.
    int seen = 0;
    for (const auto& b : e->optionwareItems) {
      if (b.value.effect != ItemEffect::PlugsAndProcessor) continue;
      ++seen;
      Forced p(*e);
      p.g.npc.plugsAndProcessor = "No";
      p.g.npc.stat(Stat::REF) = 4;
      p.dice.d100({countRoll(e->rows.optionware, "Cop", 1), b.high});
      fitOptionware(p.g);
      EXPECT_EQ(p.g.npc.plugsAndProcessor, "Yes") << b.value.text;
      EXPECT_EQ(p.g.npc.stat(Stat::REF), 4);
    }
    EXPECT_GT(seen, 0) << editionName(*e) << ": no item needs plugs and a processor";
  }
}

// Five items are queued whatever the count is, and the test looks at what is left: an outcome of 2
// must leave 3 dice.
TEST(Cyberaudio, EveryOutcomeOfEveryRolesCountRow) {
  forEveryRole([](const GenerationEdition& e, const RoleEntry& role) {
    // ECM is left out because without a link it causes more draws, and the number of dice left
    // would no longer follow from the count alone.
    const std::vector<int> items = firstItems(e.cyberaudioItems, 5, "ECM");
    forEveryOutcomeRoll(entryOf(e.rows.cyberaudio, role.name), 5, [&](int count, int roll) {
      Forced f(e, role.letter);
      f.dice.d100({roll});
      queue(f.dice, items);
      fitCyberaudio(f.g);
      EXPECT_EQ(f.dice.left(), 5u - count) << roll;
      EXPECT_NE(f.g.npc.cyberaudio[count], "") << roll;
      if (count < 5) {
        EXPECT_EQ(f.g.npc.cyberaudio[count + 1], "") << roll;
      }
    });
  });
}

TEST(Cyberaudio, EveryBandOfTheItemTable) {
  for (const GenerationEdition* e : {&kGeneration20, &kGeneration10}) {
    // Two links are queued after the tested roll so that one of them always differs from it. If
    // the roll itself is Phone Link, the queued Phone Link is a repeat and Radio Link fills place
    // 2. Otherwise Radio Link stays in the queue, which is why nothing here checks that the dice
    // are used up.
    const int phone = bandOf(e->cyberaudioItems, "Phone Link").low;
    const int radio = bandOf(e->cyberaudioItems, "Radio Link").low;
    for (const auto& b : e->cyberaudioItems) {
      for (int roll : {b.low, b.high}) {
        Forced f(*e);
        // Cop: two items, the second a link (ECM needs one).
        f.dice.d100({countRoll(e->rows.cyberaudio, "Cop", 2), roll, phone, radio});
        fitCyberaudio(f.g);
        EXPECT_EQ(f.g.npc.cyberaudio[1], b.value) << editionName(*e) << " roll " << roll;
      }
    }
  }
}

TEST(Cyberaudio, DuplicatesAndTheLinkThatEcmNeeds) {
  const TextBands items = kGeneration20.cyberaudioItems;
  const int two = countRoll(kGeneration20.rows.cyberaudio, "Cop", 2);
  const int three = countRoll(kGeneration20.rows.cyberaudio, "Cop", 3);
  const auto& wearman = bandOf(items, "Wearman");
  const auto& ecm = bandOf(items, "ECM");
  const int recorder = bandOf(items, "Recorder").low, phone = bandOf(items, "Phone Link").low,
            radio = bandOf(items, "Radio Link").low, amplified = bandOf(items, "Amplified").low;
  // When ECM has no link, the place it took and those after it are drawn again, while earlier
  // places stay. In the fourth case Wearman is kept, places 2 and 3 become Recorder and ECM, which
  // still has no link, and then Phone Link and ECM, which ends the redraws.
  const struct {
    const char* what;
    std::vector<int> rolls;  // Cop count roll first
    const char* want;
  } cases[] = {
      {"duplicate drawn again", {two, wearman.low, wearman.high, recorder}, "Wearman|Recorder|||"},
      {"ECM with a link", {two, ecm.low, phone}, "ECM|Phone Link|||"},
      {"ECM first: all drawn again",
       {two, ecm.low, wearman.low, radio, wearman.low},
       "Radio Link|Wearman|||"},
      {"ECM moves on, drawn again until a link stands before it",
       {three, wearman.low, ecm.low, recorder, recorder, ecm.high, phone, ecm.low},
       "Wearman|Phone Link|ECM||"},
      {"a link past the ECM's place does not end the redraws",
       {three, wearman.low, ecm.low, recorder, recorder, radio, phone, amplified},
       "Wearman|Phone Link|Amplified||"},
  };
  // The last case pins down where the link must stand. The first redraw gives Recorder and Radio
  // Link for places 2 and 3, but ECM had stood at place 2, so a link at place 3 does not count and
  // both are drawn once more.
  for (const auto& c : cases) {
    Forced f(kGeneration20);
    queue(f.dice, c.rolls);
    fitCyberaudio(f.g);
    EXPECT_TRUE(f.dice.exhausted()) << c.what << ": " << f.dice.left() << " left";
    EXPECT_EQ(joined(f.g.npc.cyberaudio), c.want) << c.what;
  }
}

// The dice come in this order: one roll for the number of eyes, then for each eye a roll on the
// role's row and one pick per option. Queues must follow it.
TEST(Cybereyes, CountLimitAndRowOfEveryRole) {
  forEveryRole([](const GenerationEdition& e, const RoleEntry& role) {
    const int limit = entryOf(e.rows.eyeLimits, role.name);
    const int first = e.eyePicks[0].low, second = e.eyePicks[1].low, third = e.eyePicks[2].low;
    // Below the limit two eyes, at it one; each eye here gets one option.
    for (auto [countRoll, eyes] : {std::pair{limit - 1, 2}, {limit, 1}}) {
      // A limit at the edge of the range would ask for a roll such as 0, which a d100 cannot give,
      // so that side is left out.
      if (countRoll < 1 || countRoll > 100) continue;
      const int one = outcomesOf(entryOf(e.rows.eye, role.name), 1)[0].first;
      Forced f(e, role.letter);
      f.dice.d100({countRoll, one, first});
      if (eyes == 2) f.dice.d100({one, first, second});  // the first option is taken: again
      fitCybereyes(f.g);
      EXPECT_TRUE(f.dice.exhausted()) << countRoll;
      EXPECT_EQ(f.g.npc.eyeOption[1][1], e.eyeOptions[e.eyePicks[0].value]);
      EXPECT_EQ(f.g.npc.eyeOption[2][1], eyes == 2 ? e.eyeOptions[e.eyePicks[1].value] : "")
          << countRoll;
    }
    // A count roll of 100 has to mean one eye for each role. Three different picks are queued, so
    // an outcome of n leaves 3 - n of them.
    forEveryOutcomeRoll(entryOf(e.rows.eye, role.name), 3, [&](int n, int roll) {
      Forced f(e, role.letter);
      f.dice.d100({100, roll, first, second, third});  // one eye
      fitCybereyes(f.g);
      EXPECT_EQ(f.dice.left(), 3u - n) << roll;
      for (int place = 1; place <= 3; ++place)
        EXPECT_EQ(f.g.npc.eyeOption[1][place].empty(), place > n) << roll << " place " << place;
    });
  });
}

TEST(Cybereyes, PickTablesFillPlacesFromTheTopAndNeverRepeat) {
  for (const GenerationEdition* e : {&kGeneration20, &kGeneration10}) {
    const int one = outcomesOf(entryOf(e->rows.eye, "Cop"), 1)[0].first;
    for (const auto& b : e->eyePicks) {
      for (int roll : {b.low, b.high}) {
        Forced f(*e);
        f.dice.d100({100, one, roll});  // Cop: one eye, one option
        fitCybereyes(f.g);
        EXPECT_EQ(f.g.npc.eyeOption[1][1], e->eyeOptions[b.value])
            << editionName(*e) << " roll " << roll;
      }
    }
  }
  const GenerationEdition& e = kGeneration20;
  const auto pick = [&](std::string_view option) { return pickOf(e, option).low; };
  const int three = outcomesOf(entryOf(e.rows.eye, "Cop"), 3)[2].first;
  // Places fill from the highest number down, so the first accepted pick, Anti-Dazzle, ends in
  // place 3 and Camera in place 1. Used options are shared by both eyes: Anti-Dazzle and
  // Micro/Tele are refused on the second eye because the first has them.
  Forced f(e);
  // Two eyes of three options; repeated picks of a used option are drawn again.
  f.dice.d100({entryOf(e.rows.eyeLimits, "Cop") - 1, three, pick("Anti-Dazzle"),
               pickOf(e, "Anti-Dazzle").high, pick("Micro/Tele"), pick("Camera"), 100,
               pick("Anti-Dazzle"), pick("Times SQ."), pick("Lo-Lite"), pick("Micro/Tele"),
               pick("Thermograph")});
  fitCybereyes(f.g);
  EXPECT_TRUE(f.dice.exhausted());
  const auto& eye = f.g.npc.eyeOption;
  EXPECT_EQ(eye[1][1] + "|" + eye[1][2] + "|" + eye[1][3], "Camera|Micro/Tele|Anti-Dazzle");
  EXPECT_EQ(eye[2][1] + "|" + eye[2][2] + "|" + eye[2][3], "Thermograph|Lo-Lite|Times SQ.");
}

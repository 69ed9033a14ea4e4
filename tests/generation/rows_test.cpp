// Percentile rows, comparison lists, and the soundness of every table of both editions.
#include "generation/rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "editions/record_layout.h"
#include "generation/forced_dice.h"
#include "generation/generation_edition.h"
#include "generation/npc_record.h"
#include "text/numbers.h"

using namespace generation;
using generation_test::editionName;

TEST(ParseRow, ReadsNumbersFromOneWithZerosAround) {
  RowBounds b;
  // The 99s show that parseRow sets every element, both element 0 and those behind the last number
  // of the row.
  b.fill(99);
  // The first number goes to element 1. Blanks around a number are ignored, "12abc" is read up to
  // the first letter, and the empty entry between two commas counts as 0 and still takes its
  // place, so the 7 lands in element 7.
  parseRow(" 1 ,55,00,12abc,-3,,7", b);
  const std::vector<int> want = {0, 1, 55, 0, 12, -3, 0, 7};
  for (size_t k = 0; k < b.size(); ++k)
    EXPECT_EQ(b[k], k < want.size() ? want[k] : 0) << "element " << k;
}

TEST(MatchOutcome, InclusivePairsFirstMatchAndUnusedPairs) {
  // Outcome j has its low bound in element 2j-1 and its high bound in element 2j. In the long row
  // 1 to 55 is outcome 1, 56 to 65 is outcome 2, and 97 to 97 is a band of a single number for
  // outcome 5. Roll 100 belongs to outcome 6, so with a count of 5 it finds nothing.
  struct Case {
    const char* row;
    int roll, count, want;  // 0: none
  } cases[] = {
      {"1,55,56,65,66,84,85,96,97,97,98,100", 1, 6, 1},
      {"1,55,56,65,66,84,85,96,97,97,98,100", 55, 6, 1},
      {"1,55,56,65,66,84,85,96,97,97,98,100", 56, 6, 2},
      {"1,55,56,65,66,84,85,96,97,97,98,100", 97, 6, 5},
      {"1,55,56,65,66,84,85,96,97,97,98,100", 98, 6, 6},
      {"1,55,56,65,66,84,85,96,97,97,98,100", 100, 6, 6},
      {"1,55,56,65,66,84,85,96,97,97,98,100", 100, 5, 0},  // only the first `count` outcomes
      {"1,10,11,20,00,00,00,00", 21, 4, 0},
      {"1,99,99,100", 99, 2, 1},  // overlapping pairs: the first wins
      {"", 50, 3, 0},
  };
  for (const auto& c : cases) {
    RowBounds b;
    parseRow(c.row, b);
    // Outcomes count from 1, so 0 is free to stand for no match. The empty row parses to zeros and
    // matches no roll.
    EXPECT_EQ(matchOutcome(b, c.roll, c.count).value_or(0), c.want) << c.row << " / " << c.roll;
  }
}

TEST(EvaluateComparisons, EachOperatorAndMissingEntries) {
  // Entry n of the list is applied to element n, and the element is replaced by 1 for true or 0
  // for false. Element 1 is 45 and passes "<=45"; element 2 is 46 and fails the same test. Element
  // 0 has no entry and the last entry has no known operator, so both become -1.
  std::array<std::int16_t, 9> v = {45, 45, 46, 45, 46, 7, 8, 3, 3};
  evaluateComparisons(v, "<=45,<=45,==45,==46,<>7,<>7,>=4,xx3");
  const std::array<std::int16_t, 9> want = {-1, 1, 0, 1, 1, 0, 1, 0, -1};
  EXPECT_EQ(v, want);
  // The value equal to the bound passes ">=5" and the one just below it fails.
  std::array<std::int16_t, 3> ge = {0, 5, 4};
  evaluateComparisons(ge, ">=5,>=5");
  EXPECT_EQ(ge, (std::array<std::int16_t, 3>{-1, 1, 0}));
}

// Every table must cover 1 to 100 without gap or overlap; a typo in a bound shows here.
namespace {

// Returns an empty string for a sound table, or else a text that names the first fault, so that a
// failed comparison prints where the table breaks.
std::string coverageFault(const std::vector<std::pair<int, int>>& pairs) {
  // The lowest number not yet covered. After 1 to 55 it is 56, so a following band 57 to 100 is
  // reported as a gap and 55 to 100 as an overlap.
  int next = 1;
  for (auto [low, high] : pairs) {
    // A pair of zeros marks an outcome the role cannot get. It takes no part of the die and may
    // stand anywhere in the row.
    if (low == 0 && high == 0) continue;
    if (low != next || high < low)
      return "band " + std::to_string(low) + "-" + std::to_string(high);
    next = high + 1;
  }
  // A full table leaves next at 101. One that stops at 99 reports "ends at 99", and an empty one
  // "ends at 0".
  return next == 101 ? "" : "ends at " + std::to_string(next - 1);
}

std::string rowFault(std::string_view row, int outcomes) {
  RowBounds b;
  parseRow(row, b);
  std::vector<std::pair<int, int>> pairs;
  for (int j = 1; j <= outcomes; ++j) pairs.emplace_back(b[2 * j - 1], b[2 * j]);
  // A bound behind the last expected outcome would never be looked at when the generator matches
  // only that many outcomes. With three outcomes the bounds fill elements 1 to 6 and the check
  // starts at 7.
  for (size_t k = 2 * outcomes + 1; k < b.size(); ++k)
    if (b[k] != 0) return "more than " + std::to_string(outcomes) + " outcomes";
  return coverageFault(pairs);
}

template <class T>
std::string bandFault(std::span<const Band<T>> bands) {
  std::vector<std::pair<int, int>> pairs;
  for (const auto& b : bands) pairs.emplace_back(b.low, b.high);
  return coverageFault(pairs);
}

}  // namespace

TEST(Tables, EveryRoleHasEveryRowAndLimitAndEachRowCoversTheDie) {
  for (const GenerationEdition* e : {&kGeneration20, &kGeneration10}) {
    // The number of outcomes belongs to the kind of table, not to the role, and must be changed
    // here when a table gains or loses one.
    const struct {
      const char* name;
      Rows rows;
      int outcomes;
    } rowTables[] = {{"boosterware", e->rows.booster, 11},
                     {"arm", e->rows.arm, 6},
                     {"leg", e->rows.leg, 5},
                     {"optionware", e->rows.optionware, 4},
                     {"cyberaudio", e->rows.cyberaudio, 5},
                     {"eye", e->rows.eye, 3}};
    const struct {
      const char* name;
      Limits limits;
    } limitTables[] = {
        {"arm", e->rows.armLimits}, {"leg", e->rows.legLimits}, {"eye", e->rows.eyeLimits}};
    for (const RoleEntry& role : e->roles) {
      // The retrieve entry generates nothing, so it needs no rows or limits.
      if (role.letter == e->retrieveLetter) continue;
      for (const auto& t : rowTables) {
        const std::string_view* row = forRole(t.rows, role.name);
        // This must be an assertion that ends the test, since the row is dereferenced right after.
        // The limits below are only compared with null and can go on after a failure.
        ASSERT_NE(row, nullptr) << editionName(*e) << " " << t.name << " row of " << role.name;
        EXPECT_EQ(rowFault(*row, t.outcomes), "") << t.name << " row of " << role.name;
      }
      for (const auto& t : limitTables)
        EXPECT_NE(forRole(t.limits, role.name), nullptr)
            << editionName(*e) << " " << t.name << " limit of " << role.name;
    }
  }
}

TEST(Tables, EveryFixedBandTableCoversTheDie) {
  for (const GenerationEdition* e : {&kGeneration20, &kGeneration10}) {
    SCOPED_TRACE(editionName(*e));
    EXPECT_EQ(bandFault(e->limbOptions), "") << "limb options";
    EXPECT_EQ(bandFault(e->armWeapons), "") << "arm weapons";
    EXPECT_EQ(bandFault(e->legWeapons), "") << "leg weapons";
    EXPECT_EQ(bandFault(e->optionwareItems), "") << "optionware";
    EXPECT_EQ(bandFault(e->cyberaudioItems), "") << "cyberaudio";
    EXPECT_EQ(bandFault(e->eyePicks), "") << "eye picks";
    EXPECT_EQ(bandFault(e->shared.drugs), "") << "drugs";
    EXPECT_EQ(bandFault(e->shared.armour), "") << "armour";
    EXPECT_EQ(bandFault(e->shared.calibres), "") << "calibres";
    // An edition may do without this table. Empty bands would be reported as "ends at 0", so the
    // check applies only to a filled table, and the same goes for the plating.
    if (!e->skillBands.empty()) {
      EXPECT_EQ(bandFault(e->skillBands), "") << "skills";
    }
    if (!e->platingBands.empty()) {
      EXPECT_EQ(bandFault(e->platingBands), "") << "plating";
    }
  }
}

namespace {

// Each edition is tied to the layout its characters are copied into, since field widths have to be
// checked against the right sheet.
const std::pair<const GenerationEdition*, const editions::RecordLayout*> kEditionLayouts[] = {
    {&kGeneration20, &editions::kLayout20}, {&kGeneration10, &editions::kLayout10}};

// Empty items are kept: "a,,b" gives three items and an empty text gives one empty item. A doubled
// or trailing comma in a table therefore shows up as an unknown role or an extra entry instead of
// vanishing.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> items;
  for (size_t from = 0;;) {
    const size_t at = text.find(separator, from);
    // At the last item at is npos; the length is then far too large and substr cuts it at the end
    // of the text.
    items.push_back(text.substr(from, at - from));
    if (at == std::string_view::npos) return items;
    from = at + 1;
  }
}

// The function passed in picks the text out of a band's value, so tables of plain texts and tables
// of ImplantItem share one loop. The results are views and copy no characters.
template <class T>
std::vector<std::string_view> textsOf(std::span<const Band<T>> bands,
                                      std::string_view (*text)(const T&)) {
  std::vector<std::string_view> texts;
  for (const auto& b : bands) texts.push_back(text(b.value));
  return texts;
}

std::string_view itself(const std::string_view& s) {
  return s;
}

std::string_view itemText(const ImplantItem& item) {
  return item.text;
}

}  // namespace

TEST(Tables, RoleLettersRunFromAToTheRetrieveEntry) {
  for (const GenerationEdition* e : {&kGeneration20, &kGeneration10}) {
    SCOPED_TRACE(editionName(*e));
    // Ends the test on an empty list, because back() below needs at least one entry.
    ASSERT_FALSE(e->roles.empty());
    std::set<std::string_view> names;
    for (size_t i = 0; i < e->roles.size(); ++i) {
      // The letters must follow the position without a gap: entry 0 is 'A', entry 1 is 'B'. An
      // entry inserted in the middle shifts the letters of all entries behind it.
      EXPECT_EQ(e->roles[i].letter, static_cast<char>('A' + i)) << e->roles[i].name;
      EXPECT_TRUE(names.insert(e->roles[i].name).second) << "twice: " << e->roles[i].name;
    }
    const RoleEntry& last = e->roles.back();
    EXPECT_EQ(last.letter, e->retrieveLetter);
    EXPECT_EQ(last.name, kPreGeneratedNpc);
    EXPECT_EQ(last.implantChances, "");
  }
}

TEST(Tables, ImplantChancesAreEightAtMostComparisonsWithinTheDie) {
  for (const GenerationEdition* e : {&kGeneration20, &kGeneration10}) {
    for (const RoleEntry& role : e->roles) {
      if (role.letter == e->retrieveLetter) continue;
      SCOPED_TRACE(std::string(editionName(*e)) + " " + std::string(role.name));
      const auto entries = split(role.implantChances, ',');
      // One entry for each of the implant categories 1 to 8. Seven commas give eight items; a
      // missing comma or one too many changes the count.
      EXPECT_EQ(entries.size(), 8u) << role.implantChances;
      for (std::string_view entry : entries) {
        EXPECT_EQ(entry.substr(0, 2), "<=") << entry;
        const std::optional<int> chance = text::digitsValue(entry.substr(2), 3);
        EXPECT_TRUE(chance.has_value()) << entry;
        // An entry without a readable number already fails the check above; value_or lets the loop
        // go on to the other entries.
        EXPECT_LE(chance.value_or(0), 100) << entry;
      }
    }
  }
}

// Roles are matched by name and order, not by letter: without Med Tech the roles behind it move up
// by one letter.
TEST(Tables, EditionOneHasEditionTwosRolesAndChancesButMedTech) {
  std::vector<std::pair<std::string_view, std::string_view>> want, got;
  for (const RoleEntry& r : kGeneration20.roles)
    if (r.name != "Med Tech") want.emplace_back(r.name, r.implantChances);
  for (const RoleEntry& r : kGeneration10.roles) {
    got.emplace_back(r.name, r.implantChances);
    // Edition 1.0 has no skill names, so a text here would point to an entry copied over from the
    // other edition.
    EXPECT_EQ(r.specialAbility, "") << r.name;
    for (std::string_view skill : r.careerSkills) EXPECT_EQ(skill, "") << r.name;
  }
  EXPECT_EQ(got, want);
}

TEST(Tables, TextsFitTheRecordFieldsTheyAreCopiedTo) {
  for (auto [e, layout] : kEditionLayouts) {
    SCOPED_TRACE(editionName(*e));
    // The copy into the working record does not cut, so a text wider than its field would push the
    // sheet out of line. That makes the table the place to keep the limit.
    auto fits = [&](std::string_view text, int field) {
      EXPECT_LE(text.size(), static_cast<size_t>(layout->width(field)))
          << "\"" << text << "\" in field " << field;
    };
    for (const RoleEntry& role : e->roles) {
      if (role.letter == e->retrieveLetter) continue;  // retrieving fills the sheet from the file
      fits(role.name, 3);
      // Without current values the edition has no skill names to copy, and the checks of the
      // ability and the career skills do not apply.
      if (!e->currentValues) continue;
      EXPECT_NE(role.specialAbility, "") << role.name;
      EXPECT_EQ(role.specialAbility.find_first_of("abcdefghijklmnopqrstuvwxyz"),
                std::string_view::npos)
          << role.specialAbility;
      fits(role.specialAbility, 68);
      for (size_t i = 0; i < role.careerSkills.size(); ++i) {
        EXPECT_NE(role.careerSkills[i], "") << role.name << " skill " << i + 1;
        // The career skills follow the special ability in field 68 and Awareness/Notice in field
        // 69, so the first goes to field 70 and the eighth to field 77.
        fits(role.careerSkills[i], 70 + static_cast<int>(i));
      }
    }
    for (const BoosterOutcome& o : e->boosterOutcomes) fits(o.text, 26);
    for (const auto& b : e->platingBands) fits(b.value.text, 28);
    if (e->fixedPlating) fits(e->fixedPlating->text, 28);
    for (const auto& b : e->limbOptions) fits(b.value, 29);
    for (const auto& b : e->armWeapons) fits(b.value, 30);
    for (const auto& b : e->legWeapons) fits(b.value, 34);
    for (std::string_view option : e->eyeOptions) fits(option, 37);
    for (const auto& b : e->cyberaudioItems) fits(b.value, 43);
    for (const auto& b : e->optionwareItems) fits(b.value.text, 48);
  }
}

TEST(Tables, RoleKeyedEntriesNameKnownRolesOnceAndLimitsAreChances) {
  // Edition 2.0 serves as the list of known names for both, as the roles of 1.0 are the same ones
  // without Med Tech.
  std::set<std::string_view> known;
  for (const RoleEntry& r : kGeneration20.roles) known.insert(r.name);
  for (const GenerationEdition* e : {&kGeneration20, &kGeneration10}) {
    SCOPED_TRACE(editionName(*e));
    // Rows and limits have different value types, so only their role keys are gathered here, and
    // one loop below can check them all.
    std::vector<std::pair<const char*, std::vector<std::string_view>>> tables;
    for (auto [name, rows] : {std::pair{"boosterware", e->rows.booster},
                              {"arm", e->rows.arm},
                              {"leg", e->rows.leg},
                              {"optionware", e->rows.optionware},
                              {"cyberaudio", e->rows.cyberaudio},
                              {"eye", e->rows.eye}}) {
      tables.push_back({name, {}});
      for (const auto& entry : rows) tables.back().second.push_back(entry.roles);
    }
    for (auto [name, limits] : {std::pair{"arm limit", e->rows.armLimits},
                                {"leg limit", e->rows.legLimits},
                                {"eye limit", e->rows.eyeLimits}}) {
      tables.push_back({name, {}});
      for (const auto& entry : limits) {
        tables.back().second.push_back(entry.roles);
        EXPECT_GE(entry.value, 0) << name << " of " << entry.roles;
        EXPECT_LE(entry.value, 100) << name << " of " << entry.roles;
      }
    }
    for (const auto& [name, entries] : tables) {
      // The set starts empty for each table, since a role has its own entry in every one of them.
      // An entry keyed "Cop,Solo" and another keyed "Solo" in the same table are reported as Solo
      // twice.
      std::set<std::string_view> named;
      for (std::string_view roles : entries)
        for (std::string_view role : split(roles, ',')) {
          EXPECT_TRUE(known.count(role)) << name << ": no role \"" << role << "\"";
          EXPECT_TRUE(named.insert(role).second) << name << ": " << role << " twice";
        }
    }
  }
}

// Items are drawn until every slot holds a different one, so each table needs at least as
// many different items as there are slots, or the drawing never ends.
TEST(Tables, ItemTablesHoldEnoughDifferentItemsForEverySlot) {
  // A default record, used only for the sizes of its arrays. Slot 0 is not filled, hence the 1
  // taken off each size.
  const NpcRecord npc;
  for (const GenerationEdition* e : {&kGeneration20, &kGeneration10}) {
    SCOPED_TRACE(editionName(*e));
    const struct {
      const char* name;
      std::vector<std::string_view> texts;
      size_t slots;
    } tables[] = {
        {"optionware", textsOf(e->optionwareItems, itemText), npc.optionware.size() - 1},
        {"cyberaudio", textsOf(e->cyberaudioItems, itself), npc.cyberaudio.size() - 1},
    };
    for (const auto& t : tables) {
      const std::set<std::string_view> distinct(t.texts.begin(), t.texts.end());
      // An item in two bands would count once towards the slots although the table looks long
      // enough.
      EXPECT_EQ(distinct.size(), t.texts.size()) << t.name << ": an item in two bands";
      EXPECT_GE(distinct.size(), t.slots) << t.name;
      EXPECT_FALSE(distinct.count("")) << t.name;
    }
    // ECM is drawn again until a link stands before it.
    const auto audio = textsOf(e->cyberaudioItems, itself);
    // The link must come from this same table. If ECM were listed without either link, the redraw
    // could not end.
    if (std::find(audio.begin(), audio.end(), "ECM") != audio.end()) {
      EXPECT_TRUE(std::find(audio.begin(), audio.end(), "Phone Link") != audio.end() ||
                  std::find(audio.begin(), audio.end(), "Radio Link") != audio.end());
    }
    // Eye options: picks name options 1..n, every option can be picked, and two eyes of three
    // places each can be filled from the options without repeats.
    const size_t options = e->eyeOptions.size() - 1;
    std::set<int> picked;
    for (const auto& b : e->eyePicks) {
      EXPECT_GE(b.value, 1);
      EXPECT_LE(static_cast<size_t>(b.value), options);
      picked.insert(b.value);
    }
    // All picks lie within 1 to options, so an equal count means that none is left out.
    EXPECT_EQ(picked.size(), options);
    EXPECT_GE(options, 2 * (npc.eyeOption[1].size() - 1));
    const std::set<std::string_view> names(e->eyeOptions.begin() + 1, e->eyeOptions.end());
    EXPECT_EQ(names.size(), options);
    EXPECT_FALSE(names.count(""));
  }
}

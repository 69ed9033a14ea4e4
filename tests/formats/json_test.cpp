// JSON in and out: what the writer writes reads back the same, every malformed document is
// refused with the entry and the field it concerns, and so is every value the sheet would refuse.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "fixture.h"
#include "formats/writer.h"
#include "support/json_oracle.h"

namespace {

using formats::Character;
using formats::FormatError;

std::string jsonOf(const std::vector<Character>& all) {
  std::ostringstream out;
  formats::writeAll(formats::Format::Json, out, all);
  return out.str();
}

std::vector<Character> bothEditions() {
  Character seeded = formats_test::fullCharacter(formats::kFormat20);
  seeded.seed = 18446744073709551615ull;
  return {seeded, formats_test::fullCharacter(formats::kFormat10), Character{}};
}

TEST(Json, ReadsBackWhatItWrites) {
  const auto all = bothEditions();
  const std::string text = jsonOf(all);
  EXPECT_EQ(json_oracle::readJson(text), all);
  EXPECT_EQ(jsonOf(json_oracle::readJson(text)), text);
  EXPECT_EQ(jsonOf({}), "[]\n");
  EXPECT_TRUE(json_oracle::readJson("[]").empty());
}

// The document of `all` with one text replaced.
std::string edited(const std::string& from, const std::string& to) {
  std::string text = jsonOf(bothEditions());
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

TEST(Json, RefusesEachFaultNamingTheEntryAndField) {
  const struct {
    std::string document;
    const char* message;
  } cases[] = {
      {"[{\"edition\": \"2.0\",", "does not parse"},
      {"{\"edition\": \"2.0\"}", "not an array"},
      {"[3]", "entry 1 is not an object"},
      {edited("\"role\": \"Private Eye\",", ""), "entry 1: field role is missing"},
      {edited("\"age\": 31", "\"age\": \"31\""), "entry 1: field age is not a whole number"},
      {edited("\"age\": 31", "\"age\": 31.5"), "entry 1: field age is not a whole number"},
      {edited("\"INT\": 2", "\"INT\": 123"), "entry 1: field stats.INT is longer than"},
      {edited("\"name\": \"\"", "\"name\": \"An Extraordinarily Long Name\""),
       "entry 3: field name is longer than its 25 characters"},
      {edited("\"weapon\": \"\"", "\"weapon\": \"\\u0141\""),
       "entry 1: field cyberware.arms.2.weapon has a character outside the code page"},
      {edited("\"edition\": \"1.0\"", "\"edition\": \"3.0\""), "entry 2: field edition must be"},
      {edited("\"seed\": 18446744073709551615", "\"seed\": -1"), "entry 1: field seed is not"},
      {edited("\"cyberaudio\": [\"Radio Link\", \"\",", "\"cyberaudio\": [\"Radio Link\","),
       "entry 1: field cyberware.cyberaudio must have 5 entries"},
      {edited("\"arms\": [", "\"arms\": {\"x\": 1}, \"unused\": ["),
       "entry 1: field cyberware.arms is not an array"},
      {edited("\"hairstyle\": \"Long & Ratty\"", "\"hairstyle\": 3"),
       "entry 1: field personality.hairstyle is not a text"},
      {edited("\"notes\": [\"Met", "\"notes\": [\"\", \"Met"),
       "entry 1: field notes must have 10 entries"},
      // Where the text goes wrong, as an editor counts lines and columns.
      {"[\n  {\"edition\": tru}]",
       "does not parse at line 2, column 18, after \"\"edition\": tru}\""},
      // A NUL byte after the document is not taken for its end, nor what follows it ignored.
      {std::string("[]\0[{\"edition\": 3}]", 18), "the JSON does not parse at byte 3"},
      // A number past what a field without a range of its own holds.
      {edited("\"age\": 31", "\"age\": -5"), "entry 1: field age holds -5; it takes 0 to 99"},
      // A member no character has is named rather than dropped.
      {edited("\"age\": 31", "\"age\": 31, \"agility\": 5"),
       "entry 1: field agility is not a member of an edition 2.0 character"},
      {edited("\"INT\": 2", "\"INT\": 2, \"PSI\": 4"),
       "entry 1: field stats.PSI is not a member of an edition 2.0 character"},
      {edited("\"edition\": \"1.0\"", "\"edition\": \"1.0\", \"current\": {}"),
       "entry 2: field current is not a member of an edition 1.0 character"},
      // Edition 1.0's skill names are the sheet's labels: another name would be lost.
      {edited("\"name\": \"Athletics\"", "\"name\": \"Juggling\""),
       "entry 2: field skills.1.name holds \"Juggling\"; in edition 1.0 it is always "
       "\"Athletics\""},
      {edited("{\"name\": \"Athletics\", ", "{"), "entry 2: field skills.1.name is missing"},
      {edited("\"name\": \"Athletics\"", "\"name\": 1"),
       "entry 2: field skills.1.name is not a text"},
      // Past 64 bits, past a double (not JSON a reader can take), a fraction: no field's number.
      {edited("\"age\": 31", "\"age\": 18446744073709551615"),
       "entry 1: field age is too long for its field"},
      {edited("\"age\": 31", "\"age\": 1e400"), "does not parse at line 8, column 16"},
      {edited("\"age\": 31", "\"age\": 3.1e0"), "entry 1: field age is not a whole number"},
      {edited("\"seed\": 18446744073709551615", "\"seed\": 2.5"), "entry 1: field seed is not"},
      {edited("\"seed\": 18446744073709551615", "\"seed\": 1.8446744073709552e19"),
       "entry 1: field seed is not"},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.document.substr(0, 200));
    try {
      json_oracle::readJson(t.document);
      ADD_FAILURE() << "accepted";
    } catch (const FormatError& e) {
      EXPECT_NE(std::string(e.what()).find(t.message), std::string::npos) << e.what();
    }
  }
}

// A whole number is one however it is written, as JSON Schema counts it: 31.0 and 3.1e1 are
// the integer 31.
TEST(Json, TakesAWholeNumberHoweverItIsWritten) {
  const struct {
    const char* from;
    const char* to;
    std::uint64_t seed;  // the first entry's then
  } cases[] = {
      {"\"age\": 31", "\"age\": 31.0", 18446744073709551615ull},
      {"\"age\": 31", "\"age\": 3.1e1", 18446744073709551615ull},
      {"\"age\": 31", "\"age\": 310E-1", 18446744073709551615ull},
      {"\"INT\": 2", "\"INT\": 0.2e+1", 18446744073709551615ull},
      {"\"seed\": 18446744073709551615", "\"seed\": 1e19", 10000000000000000000ull},
      {"\"seed\": 18446744073709551615", "\"seed\": -0", 0},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.to);
    std::vector<Character> expected = bothEditions();
    expected[0].seed = t.seed;
    EXPECT_EQ(json_oracle::readJson(edited(t.from, t.to)), expected);
  }
}

// Each case writes a good character and a changed one and reads the document back: a value the
// sheet's editor would not let its field hold is refused, naming the second entry, the field
// and the value; a value at the edge of what the field takes reads back whole.
TEST(Json, RefusesWhatTheSheetWouldRefuse) {
  const struct {
    const char* what;
    const formats::FormatEdition& edition;
    void (*change)(Character&);
    const char* message;  // "" for a value the sheet takes
  } cases[] = {
      {"a statistic above 10", formats::kFormat20, [](Character& c) { c.stats[1] = 11; },
       "entry 2: field stats.REF holds 11; the sheet takes 0 to 10 or a blank"},
      {"a statistic below 0", formats::kFormat10, [](Character& c) { c.stats[8] = -1; },
       "entry 2: field stats.BODY holds -1; the sheet takes 0 to 10 or a blank"},
      {"statistics at 0 and 10 and blank", formats::kFormat20,
       [](Character& c) { c.stats = {0, 10, std::nullopt, 0, 10, 0, 10, 0, 10}; }, ""},
      {"a current REF below 0", formats::kFormat20, [](Character& c) { c.current[0] = -7; },
       "entry 2: field current.REF holds -7; it takes 0 to 99 or a blank"},
      {"a current BODY implants raised past the sheet's 20", formats::kFormat20,
       [](Character& c) {
         c.current = {23, 10, 22};
       },
       ""},
      {"a current EMP above 10", formats::kFormat20, [](Character& c) { c.current[1] = 11; },
       "entry 2: field current.EMP holds 11; the sheet takes 0 to 10 or a blank"},
      {"current REF and BODY at 20", formats::kFormat20,
       [](Character& c) {
         c.current = {20, 10, 20};
       },
       ""},
      {"a skill of edition 2.0 above 10", formats::kFormat20,
       [](Character& c) { c.skills[2].value = 11; },
       "entry 2: field skills.3.value holds 11; the sheet takes 0 to 10 or a blank"},
      {"a skill of edition 1.0 is one character of any kind", formats::kFormat10,
       [](Character& c) { c.skills[2].value = 9; }, ""},
      {"a sex in small letters", formats::kFormat20, [](Character& c) { c.sex = "m"; },
       "entry 2: field sex holds \"m\"; the sheet takes M, F or a blank"},
      {"a sex of another letter", formats::kFormat10, [](Character& c) { c.sex = "X"; },
       "entry 2: field sex holds \"X\"; the sheet takes M, F or a blank"},
      {"a blank sex", formats::kFormat10, [](Character& c) { c.sex = ""; }, ""},
      {"a DEL in a name", formats::kFormat20, [](Character& c) { c.name = "Ann\x7f"; },
       "entry 2: field name holds \"Ann\\u007f\"; the sheet does not take \"\\u007f\""},
      {"a tab in a note", formats::kFormat10, [](Character& c) { c.notes[4] = "a\tb"; },
       "entry 2: field notes.5 holds \"a\\u0009b\"; the sheet does not take \"\\u0009\""},
      {"a line end in a skill name", formats::kFormat20,
       [](Character& c) { c.skills[0].name = "Two\nLines"; },
       "entry 2: field skills.1.name holds \"Two\\u000aLines\"; the sheet does not take "
       "\"\\u000a\""},
      {"a code-page character that types as Esc", formats::kFormat20,
       [](Character& c) { c.clothing = "Coat \u2190"; },
       "entry 2: field clothing holds \"Coat \u2190\"; the sheet does not take \"\u2190\""},
      {"the first code-page character typed as a character", formats::kFormat20,
       [](Character& c) { c.clothing = "Coat \u221f"; }, ""},
      {"the house, code-page byte 127, typed as a character", formats::kFormat10,
       [](Character& c) { c.hairstyle = "\u2302 Dome"; }, ""},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.what);
    Character changed = formats_test::fullCharacter(t.edition);
    t.change(changed);
    const std::string document = jsonOf({formats_test::fullCharacter(t.edition), changed});
    try {
      const auto read = json_oracle::readJson(document);
      EXPECT_EQ(*t.message, '\0') << "accepted";
      ASSERT_EQ(read.size(), 2u);
      EXPECT_EQ(read[1], changed);
    } catch (const FormatError& e) {
      EXPECT_EQ(e.what(), std::string(t.message));
    }
  }
}

}  // namespace

TEST(Json, NamesEveryWrongEntryAndPassesOverTheDerivedValues) {
  // Entries 1 and 3 wrong, entry 2 sound: both faults in one message, a line each.
  std::string text = edited("\"age\": 31", "\"age\": \"31\"");
  text = text.replace(text.find("\"name\": \"\""), 10, "\"name\": 7");
  try {
    json_oracle::readJson(text);
    ADD_FAILURE() << "accepted";
  } catch (const FormatError& e) {
    EXPECT_EQ(std::string(e.what()),
              "entry 1: field age is not a whole number or null\n"
              "entry 3: field name is not a text");
  }
  // What an export computes beside the character is not read back.
  const std::string withDerived = edited("\"age\": 31", "\"age\": 31, \"derived\": {\"x\": 1}");
  EXPECT_EQ(json_oracle::readJson(withDerived), bothEditions());
}

// Texts are copied eight bytes at a time until one needs an escape: a quote, a backslash or a
// control character at every place of texts of every length up to 20 still comes out as JSON
// that reads back as the text.
TEST(Json, EscapesACharacterWhereverItStandsInAText) {
  for (const char special : {'"', '\\', '\n', '\x01', '\x1f'}) {
    for (size_t length = 1; length <= 20; ++length) {
      for (size_t at = 0; at < length; ++at) {
        std::string text;
        for (size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
        text[at] = special;
        Character c;
        c.name = text;
        c.notes[0] = "\xC3\xA9" + text;  // after a letter outside ASCII
        const auto document = nlohmann::json::parse(jsonOf({c}));
        ASSERT_EQ(document[0]["name"], text) << "at " << at << " of " << length;
        ASSERT_EQ(document[0]["notes"][0], c.notes[0]) << "at " << at << " of " << length;
      }
    }
  }
}

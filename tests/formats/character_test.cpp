// The typed character against the working record: both directions, the code page and every
// refusal with the field it names.
#include "formats/character.h"

#include <gtest/gtest.h>

#include "fixture.h"

namespace {

using formats::Character;
using formats::FormatError;
using formats_test::fullCharacter;

// Checks formats::toRecord and formats::fromRecord against each other and against literal field
// texts, for both editions. A filled character from the fixture is written to a working record,
// padded to the field widths by stored, and then compared or read back. Refusals are tested by
// changing one value of that character, or one field of a record, and searching the FormatError's
// message for the field's name.
const formats::FormatEdition* const kEditions[] = {&formats::kFormat20, &formats::kFormat10};

// The record as the data file holds it: every field blank-padded to its width.
editions::WorkingRecord stored(const Character& c) {
  // The character's own edition decides the widths, so c.edition must be set. A field of width 0
  // is resized to an empty string, which is why edition 1.0's field 68 compares equal to "".
  editions::WorkingRecord record;
  formats::toRecord(c, record);
  for (int k = 1; k <= 100; ++k)
    record[k].resize(static_cast<size_t>(c.edition->layout.width(k)), ' ');
  return record;
}

TEST(Character, ReadsBackWhatItWritesInBothEditions) {
  for (const auto* edition : kEditions) {
    SCOPED_TRACE(edition->version);
    const Character c = fullCharacter(*edition);
    EXPECT_EQ(formats::fromRecord(stored(c), *edition), c);
  }
}

TEST(Character, RecordTextsAreTheProgramsForms) {
  const Character c = fullCharacter(formats::kFormat20);
  const editions::WorkingRecord r = stored(c);
  // Name, 21 characters after conversion, is filled up with 4 blanks to its width of 25.
  EXPECT_EQ(r[1], "Y");
  // ë and ü are single code-page bytes.
  EXPECT_EQ(r[2], "Zo\x89 \"Ace\" M\x81ller, Jr.    ");
  // The age is set to the right of its 3 characters, while the statistics below are set to the
  // left of their 2.
  EXPECT_EQ(r[5], " 31");
  EXPECT_EQ(r[6], "2 ");
  EXPECT_EQ(r[19], "  ") << "a blank skill value";
  // Skill names are filled with dots instead of blanks: 7 characters and 15 dots make 22.
  EXPECT_EQ(r[68], "Skill 1...............");
  EXPECT_EQ(r[79], "0 ");
  EXPECT_EQ(r[33], "Speeding       ");
  EXPECT_EQ(r[35], "Bullet Set     ");
  EXPECT_EQ(r[34], std::string(15, ' '));
  // Edition 1.0 keeps no skill names or current values.
  const editions::WorkingRecord old = stored(fullCharacter(formats::kFormat10));
  EXPECT_EQ(old[15], "1");
  EXPECT_EQ(old[68], "");
  EXPECT_EQ(old[78], "");
}

TEST(Character, ReadsTheGeneratorsTextsAndBlankNumbers) {
  editions::WorkingRecord r;
  // All fields start blank at full width, so whatever is not set below must read as an empty text
  // or as no number.
  for (int k = 1; k <= 100; ++k)
    r[k] = std::string(static_cast<size_t>(formats::kFormat20.layout.width(k)), ' ');
  r[5] = " 18";
  r[6] = "10";
  r[68] = "CHARISMATIC LEADERSHIP";  // 22 characters, no dots
  r[69] = "Awareness/Notice......";
  r[80] = "-3";
  const Character c = formats::fromRecord(r, formats::kFormat20);
  EXPECT_EQ(c.age, 18);
  EXPECT_EQ(c.stats[0], 10);
  EXPECT_EQ(c.stats[1], std::nullopt);
  EXPECT_EQ(c.skills[0].name, "CHARISMATIC LEADERSHIP");
  // The 6 filling dots come off again, leaving the 16 characters of the name.
  EXPECT_EQ(c.skills[1].name, "Awareness/Notice");
  EXPECT_EQ(c.current[2], -3);
  EXPECT_EQ(c.name, "");
  // The same record is read with the other layout, so the name comes from the edition and not from
  // the record's text.
  const Character old = formats::fromRecord(r, formats::kFormat10);
  EXPECT_EQ(old.skills[8].name, "Primary") << "edition 1.0 names its skills by the sheet";
}

TEST(Character, ANumberFieldWithOtherTextDoesNotDecode) {
  // These cover a letter before the digit, characters after it, and a sign with no digits, so
  // reading only a leading number is not enough.
  for (const char* text : {"x7", "7x", "1.", "--"}) {
    editions::WorkingRecord r;
    r[9] = text;
    try {
      formats::fromRecord(r, formats::kFormat20);
      ADD_FAILURE() << text << " decoded";
    } catch (const FormatError& e) {
      EXPECT_NE(std::string(e.what()).find("stats.TECH"), std::string::npos) << e.what();
    }
  }
}

TEST(Character, RefusesWhatTheRecordCannotHold) {
  const struct {
    const char* what;
    void (*change)(Character&);
    const char* field;
    const char* message;
  } cases[] = {
      {"a 26-character name", [](Character& c) { c.name = std::string(26, 'a'); }, "name",
       "longer than its 25"},
      {"25 letters of two bytes each fit",
       [](Character& c) {
         // The name is 50 bytes of UTF-8 but 25 in the code page, so the width must be measured
         // after conversion.
         c.name.clear();
         for (int i = 0; i < 25; ++i) c.name += "é";
       },
       "", ""},
      {"a letter outside the code page", [](Character& c) { c.notes[9] = "Łódź"; }, "notes.10",
       "outside the code page"},
      {"a control character", [](Character& c) { c.clothing = "a\tb"; }, "clothing",
       "outside the code page"},
      {"text that is not UTF-8", [](Character& c) { c.hairstyle = "\xC3"; },
       "personality.hairstyle", "outside the code page"},
      {"a statistic of three digits", [](Character& c) { c.stats[8] = 100; }, "stats.BODY",
       "longer than its 2"},
      {"an age of four characters", [](Character& c) { c.age = -100; }, "age", "longer than its 3"},
      {"a skill name of 23 characters",
       [](Character& c) { c.skills[9].name = std::string(23, 's'); }, "skills.10.name",
       "longer than its 22"},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.what);
    Character c = fullCharacter(formats::kFormat20);
    t.change(c);
    editions::WorkingRecord r;
    // An empty field name marks a row whose change must be accepted.
    if (*t.field == '\0') {
      EXPECT_NO_THROW(formats::toRecord(c, r));
      continue;
    }
    try {
      formats::toRecord(c, r);
      ADD_FAILURE() << "accepted";
    } catch (const FormatError& e) {
      const std::string m = e.what();
      // The blank after the name keeps a longer one from matching: "notes.1 " is not found in
      // "notes.10 ".
      EXPECT_NE(m.find(std::string("field ") + t.field + " "), std::string::npos) << m;
      EXPECT_NE(m.find(t.message), std::string::npos) << m;
    }
  }
  // A skill value of edition 1.0 has one digit.
  Character old = fullCharacter(formats::kFormat10);
  old.skills[0].value = 10;
  editions::WorkingRecord r;
  EXPECT_THROW(formats::toRecord(old, r), FormatError);
}

}  // namespace

// The field table against what reads it: each edition's record layout, the values of a
// character and the keys the JSON and CSV writers write; a golden dump of the table with its
// byte positions; and generated characters, which the sheet's checks must all take.
#include "editions/field_table.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <type_traits>

#include "fixture.h"
#include "formats/derived.h"
#include "formats/writer.h"
#include "roster/batch.h"
#include "support/json_oracle.h"
#include "support/test_support.h"

namespace {

using editions::FieldEntry;
using editions::kFieldTable;
using formats::Character;

// The table has a column for each edition, chosen by layout.column, so the tests run the same
// checks over both.
const formats::FormatEdition* const kEditions[] = {&formats::kFormat20, &formats::kFormat10};

TEST(FieldTable, EveryFieldOfEachLayoutHasOneEntryOfItsWidth) {
  for (const formats::FormatEdition* edition : kEditions) {
    SCOPED_TRACE(edition->version);
    const editions::RecordLayout& layout = edition->layout;
    // Entries are counted for fields the edition lacks as well; those have width 0 in its layout
    // and are passed over below.
    std::map<int, int> entries;  // field number: entries of it
    for (const FieldEntry& e : kFieldTable) {
      ++entries[e.number];
      EXPECT_EQ(e.in[static_cast<size_t>(layout.column)].width, layout.width(e.number)) << e.key;
    }
    int end = 0;  // where the last field seen ends
    for (int k = 1; k <= 100; ++k) {
      if (layout.width(k) == 0) continue;
      EXPECT_EQ(entries[k], 1) << "field " << k;
      // Gaps between fields are allowed, overlaps are not: after a field at offset 10 with width
      // 5, the next may start at 15 or later.
      EXPECT_GE(layout.fields[k].offset, end) << "field " << k << " overlaps the one before";
      end = layout.fields[k].offset + layout.width(k);
      EXPECT_LE(k, layout.lastField);
    }
    // Together with the check in the loop this pins lastField: no field lies beyond it, and it has
    // a width itself.
    EXPECT_GT(layout.width(layout.lastField), 0);
    EXPECT_LE(end, layout.recordLength);
  }
}

TEST(FieldTable, KeysAreUniqueAndEveryValueOfACharacterHasItsEntryInOrder) {
  std::set<std::string_view> keys;
  for (const FieldEntry& e : kFieldTable)
    if (e.type != editions::ValueType::Flag) {
      EXPECT_FALSE(e.key.empty()) << "field " << e.number;
      // The second member of insert's result is false when the key was there already.
      EXPECT_TRUE(keys.insert(e.key).second) << e.key << " twice";
      // Compares addresses, so the lookup must give the table's own entry and not an equal copy.
      EXPECT_EQ(editions::findField(e.key), &e);
    }
  for (const formats::FormatEdition* edition : kEditions) {
    SCOPED_TRACE(edition->version);
    Character c = formats_test::fullCharacter(*edition);
    // The walk over the values passes over entry 0 and must then meet the others in table order.
    size_t next = 1;
    formats::forEachValue(c, [&](const FieldEntry& e, int field, auto& value) {
      // Guards the index on the next line. A failed ASSERT leaves only this lambda, not the whole
      // test.
      ASSERT_LT(next, kFieldTable.size());
      EXPECT_EQ(&e, &kFieldTable[next++]);
      const bool number = std::is_same_v<std::decay_t<decltype(value)>, formats::Number>;
      EXPECT_EQ(e.type, number ? editions::ValueType::Number : editions::ValueType::Text) << e.key;
      // The callback gets field number 0 for a value that the edition's record has no place for.
      EXPECT_EQ(field, edition->layout.width(e.number) > 0 ? e.number : 0) << e.key;
    });
    // Catches a walk that stops early, which the checks inside the lambda cannot see.
    EXPECT_EQ(next, kFieldTable.size());
  }
}

// The dotted paths of a parsed JSON object's values, in document order.
void paths(const nlohmann::ordered_json& node, const std::string& at,
           std::vector<std::string>& out) {
  // A plain value ends the path. Objects and arrays are walked further, and an empty one adds
  // nothing.
  if (!node.is_structured()) {
    out.push_back(at);
    return;
  }
  size_t position = 0;
  for (auto it = node.begin(); it != node.end(); ++it) {
    // Array elements count from 1, so the fourth note is notes.4. An array iterator has no key, so
    // key() is called for objects only.
    const std::string part = node.is_array() ? std::to_string(++position) : it.key();
    paths(*it, at.empty() ? part : at + "." + part, out);
  }
}

TEST(FieldTable, TheWritersKeysAreTheTables) {
  for (const formats::FormatEdition* edition : kEditions) {
    SCOPED_TRACE(edition->version);
    Character c = formats_test::fullCharacter(*edition);
    c.seed = 7;
    std::ostringstream json;
    formats::writeAll(formats::Format::Json, json, {c});
    std::vector<std::string> written;
    // The writer puts its characters in an array, and this takes the only one. The ordered parser
    // keeps the order of the document, which the comparison relies on.
    paths(nlohmann::ordered_json::parse(json.str())[0], "", written);
    std::vector<std::string> expected = {"edition", "seed"};
    // JSON leaves out the fields that do not belong in this edition's documents, whereas the CSV
    // header below names every keyed field whatever the edition.
    for (const FieldEntry& e : kFieldTable)
      if (e.type != editions::ValueType::Flag &&
          e.in[static_cast<size_t>(edition->layout.column)].inDocuments())
        expected.emplace_back(e.key);
    // Then the derived values, which no field holds.
    for (const formats::DerivedValue& d : formats::derivedValues(c)) expected.emplace_back(d.path);
    EXPECT_EQ(written, expected);
  }
  std::ostringstream csv;
  // With no characters to write, the output is the header row alone.
  formats::writeAll(formats::Format::Csv, csv, {});
  std::string expected = "edition,seed";
  for (const FieldEntry& e : kFieldTable)
    if (e.type != editions::ValueType::Flag) expected += "," + std::string(e.key);
  // An empty character will do, since only the names of the derived values are used.
  for (const formats::DerivedValue& d : formats::derivedValues(Character{}))
    expected += "," + std::string(d.path);
  EXPECT_EQ(csv.str(), expected + "\r\n");
}

const char* typeName(editions::ValueType type) {
  switch (type) {
    case editions::ValueType::Flag:
      return "flag";
    case editions::ValueType::Text:
      return "text";
    case editions::ValueType::Number:
      return "number";
  }
  // Reached only by a value outside the enumeration. The switch has no default, so a compiler can
  // warn when a type is added without a name.
  return "?";
}

// One column of the dump: where the field lies in the edition's record, and what the sheet takes.
std::string inEdition(const FieldEntry& e, const editions::RecordLayout& layout) {
  const editions::InEdition& in = e.in[static_cast<size_t>(layout.column)];
  // A field without width holds no data in this edition: it shows its fixed label, or a dash if it
  // has none.
  if (in.width == 0) return in.fixed.empty() ? "-" : "label \"" + std::string(in.fixed) + "\"";
  // Offset and width, so 3 bytes at offset 12 read @12+3. Choices and the flow mark follow only
  // where the field has them.
  std::string text =
      "@" + std::to_string(layout.fields[e.number].offset) + "+" + std::to_string(in.width);
  if (in.check.hasChoices()) text += " [" + editions::choiceCells(in.check, in.width) + "]";
  if (in.check.flowsOn) text += " flows on";
  return text;
}

// A moved field, a new width or a changed choice alters the dump, so a change of the record layout
// cannot pass unnoticed.
TEST(FieldTable, GoldenDump) {
  std::ostringstream dump;
  dump << "field key type | edition 2.0 | edition 1.0\n";
  for (const FieldEntry& e : kFieldTable)
    dump << e.number << " " << (e.key.empty() ? "(stored flag)" : e.key) << " " << typeName(e.type)
         << (e.padding == editions::Padding::Dots           ? " dotted"
             : e.padding == editions::Padding::LeadingBlank ? " blank-led"
                                                            : "")
         << " | " << inEdition(e, editions::kLayout20) << " | " << inEdition(e, editions::kLayout10)
         << "\n";
  // The record lengths stand apart because bytes after the last field would not show in the rows
  // above.
  dump << "records of " << editions::kLayout20.recordLength << " and "
       << editions::kLayout10.recordLength << " bytes\n";
  EXPECT_EQ(testing_support::compareWithGoldenText(dump.str(), "field_table"), "");
}

// What the generator makes the sheet takes: every generated character reads back from JSON.
TEST(FieldTable, GeneratedCharactersPassTheSheetsChecks) {
  for (const roster::Edition* edition : {&engine::kEdition20, &engine::kEdition10}) {
    std::vector<Character> all;
    // The seeds come from 7 and the index, so each run makes the same 400 characters for an
    // edition and a failure can be repeated.
    for (std::uint64_t i = 0; i < 400; ++i)
      all.push_back(
          roster::generateCharacter(*edition, nullptr, roster::characterSeed(7, i), true));
    std::ostringstream json;
    formats::writeAll(formats::Format::Json, json, all);
    // The whole batch is read as one document, so a single character that the checks refuse fails
    // the edition.
    EXPECT_NO_THROW(json_oracle::readJson(json.str()));
  }
}

}  // namespace

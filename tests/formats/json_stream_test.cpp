// The streaming JSON reader against readJson: for every document, sound or broken, it hands
// over the same characters and records or fails with the same message, whether the document
// fits one block of its reading or spans many; and what only it has: a text read once, an entry
// too long to hold.
#include "formats/json_stream.h"

#include <gtest/gtest.h>

#include <sstream>

#include "fixture.h"
#include "formats/writer.h"
#include "support/json_oracle.h"

namespace {

using formats::Character;
using formats::FormatError;

// The documents come from the program's own writer, so the texts that the cases search for must
// match its layout to the byte, such as the blank after the colon in "age": 31.
std::string jsonOf(const std::vector<Character>& all) {
  std::ostringstream out;
  formats::writeAll(formats::Format::Json, out, all);
  return out.str();
}

// The order matters to the cases, because replaced changes the first match it finds: entry 1 is
// the filled edition 2.0 character, entry 2 the filled edition 1.0 one, entry 3 a default
// character.
std::vector<Character> bothEditions() {
  Character seeded = formats_test::fullCharacter(formats::kFormat20);
  // The largest value of 64 bits, 2^64 - 1, so the seed is tested at its upper edge. The cases
  // also search for these digits to put a negative, a larger or a float seed in their place.
  seeded.seed = 18446744073709551615ull;
  return {seeded, formats_test::fullCharacter(formats::kFormat10), Character{}};
}

// A document of many characters, past the reader's 64 KiB blocks.
std::vector<Character> many() {
  std::vector<Character> all;
  // Even places get edition 2.0 and odd ones edition 1.0, so neighbouring entries differ in shape.
  // The count must keep the document longer than the 100000 bytes that a later test cuts from it.
  for (int i = 0; i < 150; ++i) {
    Character c = formats_test::fullCharacter(i % 2 ? formats::kFormat10 : formats::kFormat20);
    // A name of its own for each character makes an entry that is lost, repeated or handed over
    // out of order show up in the comparison.
    c.name = "Name " + std::to_string(i);
    all.push_back(c);
  }
  return all;
}

// The first `from` after `skip` others replaced with `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to,
                     int skip = 0) {
  // With skip at 0 the first match is taken, with 10 the eleventh. Running out of matches leaves
  // npos, which ends the search early.
  size_t at = text.find(from);
  while (skip-- > 0 && at != std::string::npos) at = text.find(from, at + 1);
  // EXPECT_NE records the failure but does not leave the function, so the return below still has
  // to handle npos: std::string::replace would throw out_of_range on it.
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// What a reading came to: either error is empty and both lists hold the entries in document order,
// or error holds the message and both lists are empty. An empty array leaves all three empty.
struct Outcome {
  std::vector<Character> characters;
  std::vector<editions::WorkingRecord> records;
  std::string error;  // "" when it was read
};

Outcome byReadJson(const std::string& text, const formats::FormatEdition* edition) {
  Outcome o;
  try {
    o.characters = json_oracle::readJson(text, edition, &o.records);
  } catch (const FormatError& e) {
    // Drops whatever the call had put into records before it threw, so a failed reading compares
    // by its message alone.
    o = {};
    o.error = e.what();
  }
  return o;
}

// Collects what the streaming reader hands over one entry at a time. With readTwice the second
// callback opens the same text again from its start; without it the callback returns null, which
// stands for an input such as a pipe.
Outcome byStream(const std::string& text, const formats::FormatEdition* edition,
                 bool readTwice = true) {
  Outcome o;
  std::istringstream in(text);
  try {
    formats::readJsonEntries(
        in, edition,
        [&](const Character& c, const editions::WorkingRecord& r) {
          o.characters.push_back(c);
          o.records.push_back(r);
        },
        [&]() -> std::unique_ptr<std::istream> {
          if (!readTwice) return nullptr;
          return std::make_unique<std::istringstream>(text);
        });
  } catch (const FormatError& e) {
    // Sound entries ahead of a fault have already been handed over by the time the exception
    // arrives. They are cleared here because byReadJson reports none on failure, and the two
    // outcomes must be comparable.
    o = {};
    o.error = e.what();
  }
  return o;
}

TEST(JsonStream, ReadsEveryDocumentAsReadJsonDoes) {
  const std::string both = jsonOf(bothEditions());
  const std::string big = jsonOf(many());
  // The tail from the last "edition" to the end of the document. Its replacement closes the object
  // and the array itself, so that case still parses and fails for its last entry alone.
  const std::string lastOfBig = big.substr(big.rfind("\"edition\""));
  std::string tooManyWrong = big;
  // A changed age no longer matches the search text, so each pass moves on to the next entry and
  // the first 30 of the 150 end up wrong.
  for (int i = 0; i < 30; ++i)
    tooManyWrong = replaced(tooManyWrong, "\"age\": 31,", "\"age\": \"x\",");
  const struct {
    const char* what;
    std::string document;
  } cases[] = {
      {"both editions", both},
      {"many characters over many blocks", big},
      {"an empty array", "[]"},
      {"an empty array among blanks", " \t\r\n[ \n ]\n\n"},
      {"a byte order mark first", "\xEF\xBB\xBF" + both},
      {"no blanks at all", "[{\"edition\":\"2.0\"}]"},
      {"a member named twice: its first place, its last value",
       replaced(both, "\"sex\": \"F\"", "\"sex\": 3, \"sex\": \"M\"")},
      {"texts with escapes and characters of every length",
       replaced(both, "\"clothing\": \"", "\"clothing\": \"\\u00e9\\u00C9\\/\\\\ \\\" \xc3\xa9")},
      {"an escaped character outside the code page",
       replaced(both, "\"clothing\": \"", "\"clothing\": \"\\ud83d\\ude00")},
      {"derived values of any shape",
       replaced(both, "\"derived\": {", "\"derived\": {\"x\": [[{}]], ")},
      {"entries that are no objects", "[1, -2, 3.5, 1e3, true, false, null, \"x\", [], {}]"},
      {"numbers past 64 bits and at its edges",
       replaced(replaced(both, "\"age\": 31", "\"age\": 18446744073709551611"), "\"INT\": 2",
                "\"INT\": -9223372036854775809")},
      {"a float where a number goes", replaced(both, "\"age\": 31", "\"age\": 31.0")},
      {"whole numbers with exponents",
       replaced(replaced(both, "\"age\": 31", "\"age\": 310e-1"), "\"INT\": 2", "\"INT\": 2E0")},
      {"a number past a double", replaced(both, "\"age\": 31", "\"age\": -1e400")},
      {"a number below a double", replaced(both, "\"age\": 31", "\"age\": 1e-400")},
      {"a number of many digits",
       replaced(both, "\"age\": 31", "\"age\": 31." + std::string(400, '0') + "1")},
      {"seeds written as floats",
       replaced(replaced(both, "\"seed\": 18446744073709551615", "\"seed\": 1e19"),
                "\"edition\": \"1.0\"", "\"edition\": \"1.0\", \"seed\": -0.0")},
      {"an edition 1.0 skill name changed",
       replaced(both, "\"name\": \"Athletics\"", "\"name\": \"Juggling\"")},
      {"a negative seed", replaced(both, "\"seed\": 18446744073709551615", "\"seed\": -1")},
      {"a seed past 64 bits",
       replaced(both, "\"seed\": 18446744073709551615", "\"seed\": 18446744073709551616")},
      {"a member no character has", replaced(both, "\"age\": 31", "\"age\": 31, \"agility\": {}")},
      {"an array of the wrong length", replaced(both, "\"notes\": [", "\"notes\": [\"\", ")},
      {"a missing member", replaced(both, "\"role\": \"Private Eye\",", "")},
      {"a wrong entry in the last block", replaced(big, lastOfBig, "\"edition\": 7}]")},
      {"more wrong entries than are named", tooManyWrong},
      {"a wrong entry before text that does not parse",
       replaced(big, "\"age\": 31", "\"age\": \"x\"") + ","},
      // Text that does not parse, anywhere: the place as readJson names it.
      {"nothing at all", ""},
      {"blanks only", "  \n  "},
      {"an object", "{\"edition\": \"2.0\"}"},
      {"a number", "5"},
      {"a text", "\"x\""},
      {"a word cut short", "[\n  {\"edition\": tru}]"},
      {"a comma before the end", "[1,]"},
      {"text after the array", "[] x"},
      {"two arrays", "[][]"},
      {"a half byte order mark", "\xEF\xBB[]"},
      {"cut in the middle", big.substr(0, big.size() / 2)},
      {"cut at the end", big.substr(0, big.size() - 2)},
      {"a control character in a text", replaced(big, "\"name\": \"", "\"name\": \"\t", 100)},
      {"a wrong escape", replaced(big, "\"name\": \"", "\"name\": \"\\x", 120)},
      {"a lone low surrogate", replaced(both, "\"name\": \"", "\"name\": \"\\udc00")},
      {"a high surrogate alone", replaced(both, "\"name\": \"", "\"name\": \"\\ud800x")},
      {"a byte that is no UTF-8", replaced(big, "\"name\": \"", "\"name\": \"\xc3\x28", 140)},
      {"an overlong UTF-8 form", replaced(both, "\"name\": \"", "\"name\": \"\xe0\x80\xaf")},
      {"a UTF-16 surrogate as UTF-8", replaced(both, "\"name\": \"", "\"name\": \"\xed\xa0\x80")},
      {"a number with a leading zero", replaced(both, "\"age\": 31", "\"age\": 031")},
      {"a number without digits", replaced(both, "\"age\": 31", "\"age\": -")},
      {"a missing colon", replaced(both, "\"age\": 31", "\"age\" 31")},
      {"a missing comma", replaced(big, "\"age\": 31,", "\"age\": 31", 70)},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.what);
    // The cast gives both elements of the braced list one type; with a bare nullptr the loop could
    // not deduce it. Each document is thus read once with no edition given and once with edition
    // 2.0.
    for (const formats::FormatEdition* edition :
         {static_cast<const formats::FormatEdition*>(nullptr), &formats::kFormat20}) {
      // The expected outcome is worked out afresh for each document and edition, so a new case
      // needs just a description and a document, no message.
      const Outcome expected = byReadJson(t.document, edition);
      const Outcome streamed = byStream(t.document, edition);
      EXPECT_EQ(streamed.error, expected.error);
      EXPECT_EQ(streamed.characters, expected.characters);
      EXPECT_EQ(streamed.records, expected.records);
    }
  }
}

// A text that cannot be read again (a pipe) still names where it stops; the entries before a
// fault are handed over as they are read, none after it.
TEST(JsonStream, ATextReadOnceNamesTheByteWhereItStops) {
  const std::string big = jsonOf(many());
  // The cut lies beyond the first block of 65536 bytes, so the place named must count the bytes of
  // earlier blocks too. The text stops after byte 100000, and the fault is named one past it, at
  // 100001.
  const std::string cut = big.substr(0, 100000);
  EXPECT_EQ(byStream(cut, nullptr, false).error,
            "the JSON does not parse at byte " + std::to_string(cut.size() + 1));
  // Bytes count from 1: the bracket is byte 1, the digit 2, the comma 3, and the closing bracket
  // that cannot follow a comma is byte 4.
  EXPECT_EQ(byStream("[1,]", nullptr, false).error, "the JSON does not parse at byte 4");

  std::vector<Character> handed;
  // Skipping 10 matches spoils entry 11, so 10 characters are expected and the 139 sound ones
  // behind it must not be handed over.
  std::istringstream in(replaced(big, "\"age\": 31", "\"age\": \"x\"", 10));
  EXPECT_THROW(formats::readJsonEntries(
                   in, nullptr, [&](const Character& c, const auto&) { handed.push_back(c); }),
               FormatError);
  EXPECT_EQ(handed.size(), 10u);
}

// An entry larger than any character is refused without being held, and the reading goes on to
// name the entries after it; text that does not parse after it still wins.
TEST(JsonStream, AnEntryTooLargeToHoldIsAWrongEntry) {
  Character longOne = formats_test::fullCharacter(formats::kFormat10);
  // This one text exceeds the byte limit by itself, whatever the rest of the entry adds.
  longOne.weapon = std::string(formats::kMostEntryBytes + 10, 'a');
  const std::string longText = jsonOf({formats_test::fullCharacter(formats::kFormat20), longOne});
  // One zero and then kMostEntryValues more make one value too many. At two bytes or fewer for
  // each value the text stays far below 1 MB, so the count of values is what refuses it.
  std::string many = "0";
  for (size_t i = 0; i < formats::kMostEntryValues; ++i) many += ",0";
  // The brackets balance, so the document parses and is refused for its size, although it nests as
  // deep as kMostEntryBytes.
  const std::string deep =
      std::string(formats::kMostEntryBytes, '[') + std::string(formats::kMostEntryBytes, ']');
  // The messages are written out because the size limit belongs to the streaming reader, so
  // readJson cannot supply them. The last case does take its message from readJson, as there the
  // fault of the text must win over the entry that is too large.
  const struct {
    const char* what;
    std::string document;
    std::string message;
  } cases[] = {
      {"a long text", replaced(longText, "\"age\": 31", "\"age\": \"x\""),
       "entry 1: field age is not a whole number or null\n"
       "entry 2 is larger than any character: more than 1 MB of JSON or 20000 values"},
      {"many values in little text", "[[" + many + "]]",
       "entry 1 is larger than any character: more than 1 MB of JSON or 20000 values"},
      {"deep arrays", "[" + deep + "]",
       "entry 1 is larger than any character: more than 1 MB of JSON or 20000 values"},
      {"a long text, then a fault of the text", longText.substr(0, longText.size() - 3),
       byReadJson(longText.substr(0, longText.size() - 3), nullptr).error},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.what);
    // The whole message is compared, so the first case also proves that both wrong entries are
    // named, a line each and in order.
    EXPECT_EQ(byStream(t.document, nullptr).error, t.message);
  }
}

}  // namespace

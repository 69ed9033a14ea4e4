// JSON in and out: what the writer writes reads back the same, and every malformed document
// is refused with the entry and the field it concerns.
#include <gtest/gtest.h>

#include <sstream>

#include "fixture.h"
#include "formats/writer.h"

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
  EXPECT_EQ(formats::readJson(text), all);
  EXPECT_EQ(jsonOf(formats::readJson(text)), text);
  EXPECT_EQ(jsonOf({}), "[]\n");
  EXPECT_TRUE(formats::readJson("[]").empty());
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
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.document.substr(0, 200));
    try {
      formats::readJson(t.document);
      ADD_FAILURE() << "accepted";
    } catch (const FormatError& e) {
      EXPECT_NE(std::string(e.what()).find(t.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace

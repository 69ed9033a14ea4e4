// A pinned value the field's check refuses says, apart from its argument, what the field takes,
// so that a front end can show it beside the field; a value it takes is typed as the sheet types.
#include "roster/pins.h"

#include <gtest/gtest.h>

#include "roster/editions.h"

namespace {

formats::Character blankOf(const char* version) {
  formats::Character c;
  c.edition = &roster::editionOrFail(version).format;
  return c;
}

TEST(Pins, ARefusalSaysWhatTheFieldTakesApartFromTheArgument) {
  const struct Case {
    const char* pin;
    const char* key;
    const char* why;
  } cases[] = {
      {"stats.INT=11", "stats.INT", "takes 0 to 10 or a blank, not 11"},
      {"stats.COOL=five", "stats.COOL", "takes 0 to 10 or a blank, not \"five\""},
      {"sex=X", "sex", "takes M, F or a blank, not \"X\""},
      {"weapon=a very long weapon name", "weapon", "takes at most 12 characters, not 23"},
      {"name=Snow \u2603", "name",
       "cannot hold \"Snow \u2603\": a character outside the code page"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pin);
    formats::Character character = blankOf("2.0");
    try {
      roster::applyPins(character, roster::parsePins({c.pin}, *character.edition));
      ADD_FAILURE() << "taken";
    } catch (const roster::PinRefused& e) {
      EXPECT_EQ(e.key, c.key);
      EXPECT_EQ(e.why, c.why);
      EXPECT_EQ(std::string(e.what()), std::string("--set ") + c.pin + ": " + c.key + " " + c.why);
    }
  }
  formats::Character character = blankOf("2.0");
  roster::applyPins(character, roster::parsePins({"sex=f", "stats.INT=7"}, *character.edition));
  EXPECT_EQ(character.sex, "F");
  EXPECT_EQ(character.stats[0], 7);
}

}  // namespace

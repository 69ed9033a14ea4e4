// Key decoding without a terminal: key codes and typed characters to key strings.
#include "terminal/key_decoding.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <cctype>

#include "platform/keys.h"

namespace {

using terminal::DecodedKey;
using terminal::decodeKey;
using Kind = DecodedKey::Kind;

struct Case {
  bool isKeyCode;
  std::uint32_t value;
  const char* expected;  // key notation
};

TEST(KeyDecoding, KeyCodesAndCharactersGiveTheirKeyStrings) {
  const Case cases[] = {
      {true, KEY_UP, "<Up>"},
      {true, KEY_DOWN, "<Down>"},
      {true, KEY_LEFT, "<Left>"},
      {true, KEY_RIGHT, "<Right>"},
      {true, KEY_HOME, "<Home>"},
      {true, KEY_FIND, "<Home>"},
      {true, KEY_A1, "<Home>"},
      {true, KEY_END, "<End>"},
      {true, KEY_SELECT, "<End>"},
      {true, KEY_C1, "<End>"},
      {true, KEY_PPAGE, "<PgUp>"},
      {true, KEY_A3, "<PgUp>"},
      {true, KEY_NPAGE, "<PgDn>"},
      {true, KEY_C3, "<PgDn>"},
      {true, KEY_IC, "<Ins>"},
      {true, KEY_DC, "<Del>"},
      {true, KEY_F(1), "<F1>"},
      {true, KEY_F(2), "<F2>"},
      {true, KEY_F(3), "<F3>"},
      {true, KEY_F(4), "<F4>"},
      {true, KEY_F(5), "<0,63>"},
      {true, KEY_F(10), "<0,68>"},
      {true, KEY_F(11), "<0,133>"},
      {true, KEY_F(12), "<0,134>"},
      {true, KEY_ENTER, "<Enter>"},
      {true, KEY_BACKSPACE, "<BS>"},
      {false, '\r', "<Enter>"},
      {false, '\n', "<Enter>"},
      {false, 8, "<BS>"},
      {false, 127, "<BS>"},
      {false, '\t', "<Tab>"},
      {false, 25, "<C-y>"},
      {false, ' ', "<Space>"},
      {false, 'c', "c"},
      {false, 'H', "H"},
      {false, 1, "<1>"},
      {false, U'é', "é"},
      {false, U'Σ', "Σ"},
      {false, U'ß', "ß"},
      {false, U'░', "░"},
  };
  for (const Case& c : cases) {
    DecodedKey d = decodeKey({c.isKeyCode, c.value});
    EXPECT_EQ(d.kind, Kind::Key) << c.expected;
    EXPECT_EQ(keys::name(d.key), c.expected) << "input " << c.value;
  }
}

TEST(KeyDecoding, ExtendedKeysNeverEqualPlainCharacters) {
  // "H" is 72 and Up is 0,72: a key code must not come out as a one-character string.
  EXPECT_NE(decodeKey({true, KEY_UP}).key, decodeKey({false, 'H'}).key);
  EXPECT_EQ(decodeKey({true, KEY_UP}).key.size(), 2u);
}

TEST(KeyDecoding, SpecialKindsForEscapeResizeAndUnusableInput) {
  EXPECT_EQ(decodeKey({false, 27}).kind, Kind::Escape);
  EXPECT_EQ(decodeKey({false, 27}).key, keys::KeyEsc);
  EXPECT_EQ(decodeKey({true, static_cast<std::uint32_t>(KEY_RESIZE)}).kind, Kind::Resize);
  // Characters the code page lacks are refused with a beep.
  EXPECT_EQ(decodeKey({false, U'€'}).kind, Kind::Beep);
  EXPECT_EQ(decodeKey({false, U'ő'}).kind, Kind::Beep);
  // Keys with no meaning here, and Ctrl+Space (code 0), are dropped.
  EXPECT_EQ(decodeKey({true, KEY_MOUSE}).kind, Kind::Ignored);
  EXPECT_EQ(decodeKey({true, KEY_F(20)}).kind, Kind::Ignored);
  EXPECT_EQ(decodeKey({false, 0}).kind, Kind::Ignored);
}

// Esc with a key at once is that key with Alt: Alt+H stays the help key, and no other Alt key
// may come out as Esc, which would end the program on the main menu or leave the sheet.
TEST(KeyDecoding, EscapeFollowedAtOnceByALetterOrDigitIsThatAltKey) {
  EXPECT_EQ(terminal::escapeCombination(decodeKey({false, 'h'})), keys::KeyAltH);
  EXPECT_EQ(terminal::escapeCombination(decodeKey({false, 'H'})), keys::KeyAltH);
  const struct {
    char typed;
    const char* expected;
  } cases[] = {{'a', "<0,30>"}, {'A', "<0,30>"},  {'x', "<0,45>"}, {'q', "<0,16>"},
               {'m', "<0,50>"}, {'1', "<0,120>"}, {'0', "<0,129>"}};
  for (const auto& c : cases)
    EXPECT_EQ(terminal::escapeCombination(decodeKey({false, static_cast<std::uint32_t>(c.typed)})),
              keys::parse(c.expected)[0])
        << c.typed;
  for (char ch = ' '; ch < 127; ++ch) {
    const auto combined =
        terminal::escapeCombination(decodeKey({false, static_cast<std::uint32_t>(ch)}));
    const bool letterOrDigit = std::isalnum(static_cast<unsigned char>(ch)) != 0;
    EXPECT_EQ(combined.has_value(), letterOrDigit) << ch;
    if (combined) {
      EXPECT_TRUE(keys::isExtended(*combined)) << ch;
    }
  }
  EXPECT_FALSE(terminal::escapeCombination(decodeKey({true, KEY_F(8)})));
  EXPECT_FALSE(terminal::escapeCombination(decodeKey({false, 27})));
  EXPECT_FALSE(terminal::escapeCombination(decodeKey({false, U'é'})));
}

}  // namespace

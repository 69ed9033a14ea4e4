// Key strings and their text notation.
#include "platform/keys.h"

#include <gtest/gtest.h>

#include <stdexcept>

// Checks the conversion between key strings and their text notation in both directions. parse()
// turns a notation into one string per key, name() turns a key back, and altKey() and extended()
// build keys that carry a scan code, which the tests compare with each other. A scan code is
// another spelling of a named key, so <0,35> comes back from name() as <A-h>.
TEST(Keys, NotationRoundTrips) {
  auto k = keys::parse("<F2>ab<PgDn><C-y><0,35><Esc><lt>é");
  ASSERT_EQ(k.size(), 9u);
  EXPECT_EQ(k[0], keys::KeyF2);
  EXPECT_EQ(k[3], keys::KeyPgDn);
  EXPECT_EQ(k[5], keys::KeyAltH);
  EXPECT_EQ(k[8], std::string(1, '\x82'));
  std::string back;
  for (auto& key : k) back += keys::name(key);
  EXPECT_EQ(back, "<F2>ab<PgDn><C-y><A-h><Esc><lt>é");
  EXPECT_NE(keys::KeyUp, "H");
  EXPECT_EQ(keys::upper(keys::KeyUp), keys::KeyUp);
  EXPECT_EQ(keys::upper("c"), "C");
}

TEST(Keys, AltKeysAreExtendedWithThePcScanCodes) {
  const struct {
    char ch;
    int scan;
  } cases[] = {{'q', 16}, {'p', 25}, {'a', 30}, {'h', 35},  {'H', 35},  {'l', 38},
               {'z', 44}, {'X', 45}, {'m', 50}, {'1', 120}, {'9', 128}, {'0', 129}};
  for (const auto& c : cases) {
    EXPECT_EQ(keys::altKey(c.ch), keys::extended(c.scan)) << c.ch;
    const std::string notation = std::string("<A-") + static_cast<char>(std::tolower(c.ch)) + ">";
    EXPECT_EQ(keys::name(keys::altKey(c.ch)), notation);
    EXPECT_EQ(keys::parse(notation), std::vector<std::string>{keys::altKey(c.ch)});
  }
  // Characters without an Alt key of their own give an empty string, NUL and bytes above 127
  // included.
  for (char ch : {'\0', ' ', '-', '<', '\x1b', '\x82'}) EXPECT_EQ(keys::altKey(ch), "") << +ch;
}

TEST(Keys, BadNotationIsRefused) {
  for (const char* bad :
       {"<Nope>", "<F2", "<0,>", "<0,256>", "<0,1x>", "<300>", "<A-?>", "<0,1234>"})
    EXPECT_THROW(keys::parse(bad), std::invalid_argument) << bad;
  // 255 is the top of the range in both forms; 256 after the comma and 300 alone are refused
  // above.
  EXPECT_EQ(keys::parse("<0,255><255>"),
            (std::vector<std::string>{keys::extended(255), std::string(1, '\xff')}));
}

// The first literal is split after \xC3 because a hex escape would take the following b as one
// more digit.
TEST(Keys, TextIsTypedOneCharacterAKey) {
  // A byte that starts no UTF-8 sequence is one key of its own, not the start of a longer one.
  EXPECT_EQ(keys::parse("a\xC3"
                        "b"),
            (std::vector<std::string>{"a", "?", "b"}));
  EXPECT_EQ(keys::parse("Σß"), (std::vector<std::string>{"\xE4", "\xE1"}));
}

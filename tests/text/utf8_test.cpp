// The UTF-8 reader and writer, and case folding.
#include "text/utf8.h"

#include <gtest/gtest.h>

TEST(Utf8, ReadsOneCharacterOrOneBadByte) {
  struct Case {
    const char* text;
    char32_t code;
    size_t length;
  } cases[] = {
      {"a", U'a', 1},
      {"é!", U'é', 2},
      {"═x", U'═', 3},
      {"\xF0\x9F\x99\x82", U'\U0001F642', 4},
      {"\x80", U'\uFFFD', 1},  // a stray continuation byte
      {"\xC3", U'\uFFFD', 1},  // cut short at the end
      {"\xC3"
       "b",
       U'\uFFFD', 1},  // a lead byte without its continuation
      {"\xE2\x95"
       "x",
       U'\uFFFD', 1},
      {"\xF8\x80\x80\x80", U'\uFFFD', 1},  // no sequence starts with it
      {"\xFF", U'\uFFFD', 1},
  };
  for (const auto& c : cases) {
    const text::Utf8Char ch = text::readUtf8(c.text);
    EXPECT_EQ(ch.code, c.code) << c.text;
    EXPECT_EQ(ch.length, c.length) << c.text;
    if (ch.code == U'\uFFFD') continue;
    // A character read whole is written back as the same bytes.
    std::string written;
    text::appendUtf8(written, ch.code);
    EXPECT_EQ(written, std::string(c.text, ch.length)) << c.text;
  }
  // The last code point of each length, and the first of the next.
  for (const char32_t code :
       {U'\x7F', U'\x80', U'\u07FF', U'\u0800', U'\uFFFF', U'\U00010000', U'\U0010FFFF'}) {
    std::string written;
    text::appendUtf8(written, code);
    const text::Utf8Char back = text::readUtf8(written);
    EXPECT_EQ(back.code, code);
    EXPECT_EQ(back.length, written.size());
  }
  EXPECT_EQ(text::readUtf8("").length, 0u);
}

TEST(Utf8, LowerCaseFoldsAsciiAndLatinCapitalsOnly) {
  struct Case {
    const char* text;
    const char* lower;
  } cases[] = {
      {"Renée ÇELIK", "renée çelik"},
      {"ÀÉÎÕÜÞ", "àéîõüþ"},
      {"×ß÷ÿ", "×ß÷ÿ"},  // no capital: the multiplication sign, sharp s, small letters
      {"ΣΩ Ž", "ΣΩ Ž"},  // outside Latin-1 left as it is
      {"\xC3", "\xC3"},  // a lead byte cut short at the end
      {"[Z@]", "[z@]"},
  };
  for (const auto& c : cases) EXPECT_EQ(text::lowerCase(c.text), c.lower) << c.text;
}

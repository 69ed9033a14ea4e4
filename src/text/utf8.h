// UTF-8 text: read one character at a time, and written.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace text {

struct Utf8Char {
  char32_t code = 0;
  size_t length = 0;  // bytes taken from the text
};

// The character at the start of the text. A lead byte followed by all its continuation bytes
// gives its code point; any other byte (a stray continuation byte, a cut-short sequence, a byte
// no sequence starts with) is taken alone as U+FFFD. An empty text gives length 0.
Utf8Char readUtf8(std::string_view text);

// Appends the UTF-8 of one code point (below U+110000).
void appendUtf8(std::string& out, char32_t code);

// The text with the capitals of ASCII and of Latin-1 (À to Þ, the accented capitals names
// use) made small, for matching names whatever their case. Everything else stays as it is.
std::string lowerCase(std::string_view text);

}  // namespace text

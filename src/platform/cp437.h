// Code page 437: the console's character set and its Unicode glyphs, one table used both ways.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace cp437 {

// The Unicode code point shown for a code page 437 byte (0 shows as a blank).
char32_t toUnicode(unsigned char byte);

// The code page 437 byte of a code point, if the code page has it.
std::optional<unsigned char> fromUnicode(char32_t cp);

// UTF-8 text to code page 437 bytes; characters the code page lacks become '?'.
std::string fromUtf8(std::string_view utf8);

// Code page 437 bytes to UTF-8 text.
std::string toUtf8(std::string_view bytes);

// Code page 437 bytes to plain UTF-8 text for a text file or a text print job: control bytes
// (below 32) are dropped except carriage return, line feed and form feed.
std::string toUtf8Text(std::string_view bytes);

namespace literals {
// "╔═╗"_cp: a UTF-8 literal as code page 437 bytes.
inline std::string operator""_cp(const char* s, size_t n) {
  return fromUtf8({s, n});
}
}  // namespace literals

}  // namespace cp437

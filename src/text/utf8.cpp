// The UTF-8 reader and writer.
#include "text/utf8.h"

namespace text {

// Converts between UTF-8 bytes and code points, and makes capitals small directly in the bytes.
// The reader reports how many bytes it took, so a caller can step through a text; malformed input
// still advances by one byte, and just an empty text gives length 0.
Utf8Char readUtf8(std::string_view text) {
  if (text.empty()) return {};
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return {lead, 1};
  size_t length = 0;
  char32_t code = 0;
  if ((lead >> 5) == 0x6)
    length = 2, code = lead & 0x1F;
  else if ((lead >> 4) == 0xE)
    length = 3, code = lead & 0x0F;
  else if ((lead >> 3) == 0x1E)
    length = 4, code = lead & 0x07;
  // Length is still 0 for a stray continuation byte (80 to BF) and for F8 and above.
  if (length == 0 || text.size() < length) return {U'\uFFFD', 1};
  for (size_t i = 1; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) != 0x80) return {U'\uFFFD', 1};
    // Each continuation byte adds six bits: C3 A9 gives 3, then (3 << 6) | 29 hex = U+00E9.
    code = (code << 6) | (c & 0x3F);
  }
  return {code, length};
}

void appendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    // The lead byte carries the bits left above the six-bit groups: U+00E9 becomes C3 A9.
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::string lowerCase(std::string_view text) {
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c + 32);
    } else if (c == 0xC3 && i + 1 < out.size()) {
      // U+00C0..U+00DE are C3 80..C3 9E; their small letters are 32 further on. U+00D7 is the
      // multiplication sign.
      const auto next = static_cast<unsigned char>(out[i + 1]);
      // C3 89 becomes C3 A9; the length of the text stays the same.
      if (next >= 0x80 && next <= 0x9E && next != 0x97) out[i + 1] = static_cast<char>(next + 32);
      ++i;
    }
  }
  return out;
}

}  // namespace text

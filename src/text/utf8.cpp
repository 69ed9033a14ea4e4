// The UTF-8 reader.
#include "text/utf8.h"

namespace text {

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
  if (length == 0 || text.size() < length) return {U'\uFFFD', 1};
  for (size_t i = 1; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) != 0x80) return {U'\uFFFD', 1};
    code = (code << 6) | (c & 0x3F);
  }
  return {code, length};
}

}  // namespace text

// Code page 437 <-> Unicode.
#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

#include "text/utf8.h"

namespace cp437 {
namespace {

// Indexed by the byte itself, 0 to 31. Byte 0 shares the blank with byte 32, so the mapping to
// Unicode cannot be fully reversed.
constexpr char32_t kLow[32] = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

// Indexed by the byte minus 128: byte 130 is entry 2, U+00E9.
constexpr char32_t kHigh[128] = {
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0'};

using Entry = std::pair<char32_t, unsigned char>;

// Sorted reverse table, built once.
const std::array<Entry, 256>& reverseTable() {
  // Built on the first call and, as a function-local static, initialised once even when threads
  // race for it.
  static const std::array<Entry, 256> table = [] {
    std::array<Entry, 256> t{};
    for (int b = 0; b < 256; ++b) t[b] = {toUnicode(static_cast<unsigned char>(b)), b};
    // Ordered by code point for the binary search in fromUnicode. U+0020 occurs twice, for bytes 0
    // and 32, and the stable sort keeps byte 0 first.
    std::stable_sort(t.begin(), t.end(),
                     [](const Entry& a, const Entry& b) { return a.first < b.first; });
    return t;
  }();
  return table;
}

}  // namespace

char32_t toUnicode(unsigned char byte) {
  if (byte < 32) return kLow[byte];
  if (byte == 127) return U'\u2302';
  if (byte < 128) return byte;
  return kHigh[byte - 128];
}

// Code points below 128 come back unchanged, control codes included, before the table is
// consulted. A space therefore gives 32 and not the 0 that the search would find first. Glyphs go
// through the table: U+263A gives 1 and U+2302 gives 127.
std::optional<unsigned char> fromUnicode(char32_t cp) {
  if (cp < 128 && cp >= 32) return static_cast<unsigned char>(cp);
  if (cp == 0) return 0;
  if (cp < 32) return static_cast<unsigned char>(cp);
  if (cp == U'\u2219') return 249;  // bullet operator and middle dot share the look; prefer 249
  const auto& t = reverseTable();
  auto it = std::lower_bound(t.begin(), t.end(), cp,
                             [](const Entry& e, char32_t v) { return e.first < v; });
  // The two tests together accept bytes from 127 up and those below 32; the printable ASCII bytes
  // between them were answered above.
  if (it != t.end() && it->first == cp && it->second >= 127) return it->second;
  if (it != t.end() && it->first == cp && it->second < 32) return it->second;
  return std::nullopt;
}

// Each code point yields exactly one byte, so a two-byte "é" becomes the single byte 130. The loop
// moves on by the decoded length, so it relies on readUtf8 reporting at least 1 for malformed
// input too.
std::string fromUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const text::Utf8Char ch = text::readUtf8(s.substr(i));
    i += ch.length;
    if (ch.code < 128) {
      out += static_cast<char>(ch.code);
    } else {
      auto b = fromUnicode(ch.code);
      out += b ? static_cast<char>(*b) : '?';
    }
  }
  return out;
}

// Control bytes turn into their glyphs here: a line feed, byte 10, comes out as U+25D9 and breaks
// no line. Going back through fromUtf8 restores every byte but 0, which returns as 32. The
// reserved size is only a minimum, as glyphs take two or three bytes.
std::string toUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char b : bytes) {
    if (b >= 32 && b < 127)
      out += static_cast<char>(b);
    else
      text::appendUtf8(out, toUnicode(b));
  }
  return out;
}

std::string toUtf8Text(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  // The unsigned type matters: with a signed char, bytes from 128 up would be negative and fail
  // the first test. A tab is dropped with the other control bytes, while byte 127 is kept as its
  // glyph.
  for (unsigned char b : bytes) {
    if (b >= 127)
      text::appendUtf8(out, toUnicode(b));
    else if (b >= 32 || b == '\r' || b == '\n' || b == '\f')
      out += static_cast<char>(b);
  }
  return out;
}

}  // namespace cp437

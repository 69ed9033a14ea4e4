// Key string helpers and the text notation of keys.
#include "platform/keys.h"

#include <cctype>
#include <stdexcept>
#include <utility>

#include "platform/cp437.h"
#include "text/numbers.h"
#include "text/utf8.h"

namespace keys {
namespace {

// Translates key strings to and from their written notation. Reading tries the name table first
// and then the computed forms for Alt keys, scan codes and character codes; writing searches the
// same tables in the other direction, so a new entry serves both. Malformed notation throws
// std::invalid_argument, while a key string that has no notation is written as a placeholder.
const std::pair<std::string_view, const std::string*> kNamed[] = {
    {"Home", &KeyHome},    {"End", &KeyEnd},     {"PgUp", &KeyPgUp}, {"PgDn", &KeyPgDn},
    {"Left", &KeyLeft},    {"Right", &KeyRight}, {"Up", &KeyUp},     {"Down", &KeyDown},
    {"BS", &KeyBackspace}, {"Enter", &KeyEnter}, {"Esc", &KeyEsc},   {"Space", &KeySpace},
    {"F1", &KeyF1},        {"F2", &KeyF2},       {"F3", &KeyF3},     {"F4", &KeyF4},
    {"Ins", &KeyInsert},   {"Del", &KeyDelete},  {"Tab", &KeyTab},   {"C-y", &KeyCtrlY}};

// The keyboard rows of the letters and digits, each with the Alt scan code of its first key.
constexpr std::pair<std::string_view, int> kAltRows[] = {
    {"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}, {"1234567890", 120}};

// A character code or scan code of the notation: 1 to 3 digits, at most 255.
int code(std::string_view digits, std::string_view tag) {
  const auto v = text::digitsValue(digits, 3);
  // Three digits can reach 999, but the result has to fit the single byte of a key string.
  if (!v || *v > 255) throw std::invalid_argument("bad key code <" + std::string(tag) + ">");
  return *v;
}

}  // namespace

std::string altKey(char ch) {
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // A key's scan code is its row's first code plus its position: h is at index 5 of the row
  // starting at 30, giving 35.
  for (auto [row, scan] : kAltRows)
    if (size_t at = row.find(lower); at != std::string_view::npos)
      return extended(scan + static_cast<int>(at));
  return "";
}

std::string upper(std::string key) {
  if (key.size() == 1) key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
  return key;
}

std::vector<std::string> parse(std::string_view text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      size_t close = text.find('>', i);
      if (close == std::string_view::npos) throw std::invalid_argument("unclosed <");
      std::string_view tag = text.substr(i + 1, close - i - 1);
      // Moved past the tag before the lookup, so every branch below can simply continue with the
      // next key.
      i = close + 1;
      bool found = false;
      for (auto& [n, k] : kNamed) {
        if (n == tag) {
          out.push_back(*k);
          found = true;
          break;
        }
      }
      if (found) continue;
      if (tag == "lt") {
        out.push_back("<");
      } else if (tag.size() == 3 && tag.substr(0, 2) == "A-" && !altKey(tag[2]).empty()) {
        out.push_back(altKey(tag[2]));
      } else if (tag.size() > 2 && tag.substr(0, 2) == "0,") {
        out.push_back(extended(code(tag.substr(2), tag)));
      } else if (!tag.empty() && std::isdigit(static_cast<unsigned char>(tag[0]))) {
        out.push_back(std::string(1, static_cast<char>(code(tag, tag))));
      } else {
        throw std::invalid_argument("unknown key <" + std::string(tag) + ">");
      }
      continue;
    }
    const size_t length = text::readUtf8(text.substr(i)).length;
    out.push_back(cp437::fromUtf8(text.substr(i, length)));
    i += length;
  }
  return out;
}

std::string name(const std::string& key) {
  // Names win over the character rules below, so code 13 becomes <Enter> rather than <13>.
  for (auto& [n, k] : kNamed)
    if (*k == key) return "<" + std::string(n) + ">";
  for (auto [row, scan] : kAltRows)
    for (size_t at = 0; at < row.size(); ++at)
      if (key == extended(scan + static_cast<int>(at)))
        return "<A-" + std::string(1, row[at]) + ">";
  if (key.size() == 2 && isExtended(key)) return "<0," + std::to_string(scanCode(key)) + ">";
  if (key.size() == 1) {
    unsigned char c = static_cast<unsigned char>(key[0]);
    // A bare < would be read back as the start of a tag.
    if (c == '<') return "<lt>";
    if (c >= 32 && c < 127) return key;
    if (c >= 128) return cp437::toUtf8(key);
    return "<" + std::to_string(c) + ">";
  }
  // Reached by an empty key or an overlong one; parse rejects this text.
  return "<?>";
}

}  // namespace keys

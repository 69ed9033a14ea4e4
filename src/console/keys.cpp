// Key string helpers and the text notation of keys.
#include "console/keys.h"

#include <cctype>
#include <stdexcept>
#include <utility>

#include "platform/cp437.h"

namespace keys {
namespace {

// Turns a text notation into key strings and back. parse and name both search this table, so an
// entry added here works in both directions. It holds the addresses of the key strings, not
// copies. A tag outside the table is tried as the less-than sign, an extended code and then a
// character code; other text is read one UTF-8 character at a time.
const std::pair<std::string_view, const std::string*> kNamed[] = {
    {"Home", &KeyHome},    {"End", &KeyEnd},     {"PgUp", &KeyPgUp}, {"PgDn", &KeyPgDn},
    {"Left", &KeyLeft},    {"Right", &KeyRight}, {"Up", &KeyUp},     {"Down", &KeyDown},
    {"BS", &KeyBackspace}, {"Enter", &KeyEnter}, {"Esc", &KeyEsc},   {"Space", &KeySpace},
    {"F1", &KeyF1},        {"F2", &KeyF2},       {"F3", &KeyF3},     {"F4", &KeyF4},
    {"Ins", &KeyInsert},   {"Del", &KeyDelete},  {"Tab", &KeyTab},   {"C-y", &KeyCtrlY},
    {"A-h", &KeyAltH}};

}  // namespace

std::string upper(std::string key) {
  // The size test spares extended keys, whose scan code may equal a letter; the cast keeps codes
  // above 127 from reaching toupper as negative numbers.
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
      } else if (tag.size() > 2 && tag.substr(0, 2) == "0,") {
        // Tested before the plain character code, since this tag starts with a digit too: "0,59"
        // gives the same string as KeyF1.
        out.push_back(extended(std::stoi(std::string(tag.substr(2)))));
      } else if (!tag.empty() && std::isdigit(static_cast<unsigned char>(tag[0]))) {
        out.push_back(std::string(1, static_cast<char>(std::stoi(std::string(tag)))));
      } else {
        throw std::invalid_argument("unknown key <" + std::string(tag) + ">");
      }
      continue;
    }
    size_t len = 1;
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte tells the length: 0xE2 starts a three-byte character, which becomes one key.
    if (c >= 0xF0)
      len = 4;
    else if (c >= 0xE0)
      len = 3;
    else if (c >= 0xC0)
      len = 2;
    out.push_back(cp437::fromUtf8(text.substr(i, len)));
    i += len;
  }
  return out;
}

std::string name(const std::string& key) {
  // The table comes first, so code 13 is written as Enter and not as a number.
  for (auto& [n, k] : kNamed)
    if (*k == key) return "<" + std::string(n) + ">";
  if (key.size() == 2 && key[0] == '\0')
    return "<0," + std::to_string(static_cast<unsigned char>(key[1])) + ">";
  if (key.size() == 1) {
    unsigned char c = static_cast<unsigned char>(key[0]);
    if (c == '<') return "<lt>";
    if (c >= 32 && c < 127) return key;
    if (c >= 128) return cp437::toUtf8(key);
    return "<" + std::to_string(c) + ">";
  }
  // For a string of any other length; parse throws on this tag.
  return "<?>";
}

}  // namespace keys

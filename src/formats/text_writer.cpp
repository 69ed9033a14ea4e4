// Text: each character as an 80-column sheet drawn with line characters, its two screens'
// values one section after the other.
#include "formats/groups.h"
#include "formats/writer.h"
#include "text/strings.h"

namespace formats {
namespace {

constexpr int kInner = 78;  // between the two side lines
constexpr size_t kLabelWidth = 19;

std::string padded(std::string text, size_t width) {
  const size_t n = codePoints(text);
  if (n < width) text.append(width - n, ' ');
  return text;
}

// Splits a text at blanks into lines of at most `width` characters (a longer word stands
// alone on its line).
std::vector<std::string> wrapped(const std::string& text, size_t width) {
  std::vector<std::string> lines(1);
  size_t at = 0;
  while (at < text.size()) {
    size_t blank = text.find(' ', at);
    if (blank == std::string::npos) blank = text.size();
    const std::string word = text.substr(at, blank - at);
    std::string& line = lines.back();
    if (!line.empty() && codePoints(line) + 1 + codePoints(word) > width) lines.emplace_back();
    if (!lines.back().empty()) lines.back() += ' ';
    lines.back() += word;
    at = blank + 1;
  }
  return lines;
}

// One character's sheet, appended to a text.
class Sheet {
 public:
  explicit Sheet(std::string& out) : out(out) {}

  void write(const Character& c) {
    out += "┌";
    out += rules().top;
    out += "┐\n";
    line(padded(" Name: " + displayName(c), 40) + padded("Role: " + c.role, 21) +
         padded("Sex: " + c.sex, 8) + "Age: " + numberText(c.age));
    line(" Edition " + std::string(c.edition->version) +
         (c.seed ? "   Seed: " + std::to_string(*c.seed) : std::string()));
    rule("Statistics");
    std::string stats = " ";
    for (int s = 0; s < 9; ++s) {
      const std::string v = numberText(c.stats[s]);
      stats += padded(std::string(kStatNames[s]), 7 - std::min<size_t>(v.size(), 2)) + v + " ";
    }
    line(stats);
    if (const std::string current = currentValues(c); !current.empty())
      line(" Current: " + current);
    const DerivedValues& derived = derivedValuesOf(derivedKey(c));
    line(" " + derivedLine(derived, 0, 3));
    line(" " + derivedLine(derived, 3));
    rule("Skills");
    for (int k = 0; k < 10; k += 2) line(skill(c.skills[k]) + skill(c.skills[k + 1]));
    rule("Cyberware");
    const auto cyberware = cyberwareGroups(c);
    if (cyberware.empty()) line(" None");
    for (const Labelled& g : cyberware) labelled(g.label, g.items);
    rule("Personality and gear");
    for (const Labelled& g : personalityGroups(c)) labelled(g.label, g.items);
    labelled("Clothing / armour", {c.clothing});
    labelled("Weapon", {c.weapon});
    const auto notes = noteLines(c);
    if (!notes.empty()) {
      rule("Notes");
      for (const std::string& n : notes) line(" " + n);
    }
    out += "└";
    out += rules().top;
    out += "┘\n";
  }

 private:
  // The line characters of the top, the bottom and each rule, made once.
  struct Rules {
    std::string top = text::repeatText("─", kInner);
  };
  static const Rules& rules() {
    static const Rules made;
    return made;
  }

  void line(const std::string& text) {
    out += "│";
    out += padded(text, kInner);
    out += "│\n";
  }

  void rule(std::string_view title) {
    out += "├─ ";
    out += title;
    out += ' ';
    out += text::repeatText("─", static_cast<int>(kInner - 3 - title.size()));
    out += "┤\n";
  }

  static std::string skill(const Skill& s) {
    const std::string v = numberText(s.value);
    std::string name = " " + s.name + ' ';
    const size_t room = 39 - 3;
    // Dots up to the room: each is one character.
    const size_t n = codePoints(name);
    if (n < room) name.append(room - n, '.');
    return padded(name + ' ' + std::string(2 - std::min<size_t>(v.size(), 2), ' ') + v, 39);
  }

  void labelled(std::string_view label, const std::vector<std::string>& items) {
    std::string all;
    for (const std::string& item : items) {
      if (item.empty()) continue;
      all += (all.empty() ? "" : "; ") + item;
    }
    if (all.empty()) return;
    bool firstLine = true;
    for (const std::string& part : wrapped(all, kInner - 2 - kLabelWidth)) {
      line(" " + padded(firstLine ? std::string(label) + ":" : "", kLabelWidth) + part);
      firstLine = false;
    }
  }

  std::string& out;
};

// Sheets are gathered into large blocks before they reach the stream; a blank line parts two.
class TextWriter : public PieceWriter {
 public:
  using PieceWriter::PieceWriter;

  void piece(const Character& c, long long before, TextBlock& text) const override {
    thread_local std::string sheet;
    sheet.clear();
    if (before > 0) sheet += '\n';
    Sheet(sheet).write(c);
    text.append(sheet);
  }
};

}  // namespace

std::unique_ptr<Writer> makeTextWriter(std::ostream& out) {
  return std::make_unique<TextWriter>(out);
}

}  // namespace formats

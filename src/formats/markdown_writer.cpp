// Markdown: a stat block per character under a heading of its name and role.
#include <cctype>

#include "formats/groups.h"
#include "formats/writer.h"

namespace formats {
namespace {

// Backslashes before the characters that would start markup inside a line: emphasis, code,
// links, inline HTML, entities and strikethrough. Everything else (parentheses, plus
// signs, hashes inside a line) renders as it stands and is left alone.
std::string escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    // "&" starts an entity only before a letter, a digit or "#" ("&amp;", "&#38;").
    const bool entity =
        ch == '&' && i + 1 < text.size() &&
        (std::isalnum(static_cast<unsigned char>(text[i + 1])) || text[i + 1] == '#');
    if (entity || std::string_view("\\`*_[]<~").find(ch) != std::string_view::npos) out += '\\';
    out += ch;
  }
  return out;
}

// The same for a text that begins a line (a note after "> "): a heading, quote, list or rule
// mark at its start, or the number of an ordered list, is escaped too.
std::string escapedLine(std::string_view text) {
  std::string out = escaped(text);
  const size_t digits = out.find_first_not_of("0123456789");
  if (digits > 0 && digits != std::string::npos && (out[digits] == '.' || out[digits] == ')'))
    out.insert(digits, 1, '\\');
  else if (!out.empty() && std::string_view("#>+-=|").find(out[0]) != std::string_view::npos)
    out.insert(0, 1, '\\');
  return out;
}

// The same for the end of a heading, where closing hashes would be dropped.
std::string escapedHeadingEnd(std::string_view text) {
  std::string out = escaped(text);
  if (!out.empty() && out.back() == '#') out.insert(out.size() - 1, 1, '\\');
  return out;
}

// Appends what is streamed into it to a text.
struct Appended {
  std::string& text;
  Appended& operator<<(std::string_view piece) {
    text += piece;
    return *this;
  }
  Appended& operator<<(char ch) {
    text += ch;
    return *this;
  }
};

// One character's stat block, appended to a text.
class Block {
 public:
  explicit Block(std::string& text) : out{text} {}

  void write(const Character& c) {
    out << "## " << escapedLine(displayName(c)) << " — " << escapedHeadingEnd(c.role) << "\n\n";
    out << escaped(metaLine(c)) << "\n\n";
    out << "|";
    for (auto name : kStatNames) out << ' ' << name << " |";
    out << "\n|";
    for (size_t s = 0; s < kStatNames.size(); ++s) out << "---:|";
    out << "\n|";
    for (const Number& n : c.stats) out << ' ' << numberText(n) << " |";
    out << "\n\n";
    if (const std::string current = currentValues(c); !current.empty())
      out << "Current values: " << current << "\n\n";
    out << "Derived values: " << escaped(derivedLine(derivedValuesOf(derivedKey(c)))) << "\n\n";
    out << "### Skills\n\n";
    for (const Skill& s : c.skills)
      out << "- " << escaped(s.name) << ": " << numberText(s.value) << "\n";
    out << "\n### Cyberware\n\n";
    const auto cyberware = cyberwareGroups(c);
    if (cyberware.empty()) out << "None\n";
    for (const Labelled& g : cyberware) item(g.label, g.items);
    out << "\n### Personality\n\n";
    for (const Labelled& g : personalityGroups(c)) item(g.label, g.items);
    out << "\n### Clothing, armour and weapon\n\n";
    item("Clothing / armour", {c.clothing});
    item("Weapon", {c.weapon});
    const auto notes = noteLines(c);
    if (!notes.empty()) {
      out << "\n### Notes\n\n";
      // A line each: a blank quote line between them keeps them apart in every renderer.
      for (size_t i = 0; i < notes.size(); ++i)
        out << (i ? ">\n" : "") << "> " << escapedLine(notes[i]) << "\n";
    }
  }

 private:
  void item(std::string_view label, const std::vector<std::string>& items) {
    std::string all;
    for (const std::string& i : items)
      if (!i.empty()) all += (all.empty() ? "" : "; ") + escaped(i);
    if (!all.empty()) out << "- **" << label << ":** " << all << "\n";
  }

  Appended out;
};

// Blocks are gathered into large pieces before they reach the stream; a blank line parts two.
class MarkdownWriter : public PieceWriter {
 public:
  using PieceWriter::PieceWriter;

  void piece(const Character& c, long long before, TextBlock& text) const override {
    thread_local std::string block;
    block.clear();
    if (before > 0) block += '\n';
    Block(block).write(c);
    text.append(block);
  }
};

}  // namespace

std::unique_ptr<Writer> makeMarkdownWriter(std::ostream& out) {
  return std::make_unique<MarkdownWriter>(out);
}

}  // namespace formats

// Markdown: a stat block per character under a heading of its name and role.
#include "formats/groups.h"
#include "formats/writer.h"

namespace formats {
namespace {

// Backslashes before the characters Markdown would read as markup.
std::string escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    if (std::string_view("\\`*_{}[]<>()#+-!|~").find(ch) != std::string_view::npos) out += '\\';
    out += ch;
  }
  return out;
}

class MarkdownWriter : public Writer {
 public:
  using Writer::Writer;

  void write(const Character& c) override {
    if (!first) out << "\n";
    first = false;
    out << "## " << escaped(displayName(c)) << " — " << escaped(c.role) << "\n\n";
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
    out << "Derived values: " << escaped(derivedLine(derivedValues(c))) << "\n\n";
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
      for (const std::string& n : notes) out << "> " << escaped(n) << "\n";
    }
  }

 private:
  void item(std::string_view label, const std::vector<std::string>& items) {
    std::string all;
    for (const std::string& i : items)
      if (!i.empty()) all += (all.empty() ? "" : "; ") + escaped(i);
    if (!all.empty()) out << "- **" << label << ":** " << all << "\n";
  }

  bool first = true;
};

}  // namespace

std::unique_ptr<Writer> makeMarkdownWriter(std::ostream& out) {
  return std::make_unique<MarkdownWriter>(out);
}

}  // namespace formats

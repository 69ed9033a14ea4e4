// HTML: one self-contained page, one sheet per character; printed, each sheet takes a page.
#include "formats/groups.h"
#include "formats/writer.h"

namespace formats {
namespace {

std::string escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char ch : text) {
    switch (ch) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += ch;
    }
  }
  return out;
}

constexpr std::string_view kHead = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Characters</title>
<style>
body { font-family: sans-serif; margin: 1em; color: #000; background: #fff; }
.sheet { border: 2px solid #000; padding: 0.8em 1.2em; margin-bottom: 2em; max-width: 48em; }
.sheet h1 { font-size: 1.5em; margin: 0 0 0.2em; }
.sheet h2 { font-size: 1.05em; margin: 0.9em 0 0.3em; border-bottom: 1px solid #000; }
.sheet p.meta { margin: 0; }
.sheet table { border-collapse: collapse; }
.sheet td, .sheet th { border: 1px solid #000; padding: 0.15em 0.5em; text-align: left; }
table.stats td { text-align: right; min-width: 2em; }
table.skills td.value { text-align: right; }
.sheet ul { margin: 0.2em 0; padding-left: 1.4em; }
@media print {
  body { margin: 0; }
  .sheet { border: none; margin: 0; max-width: none; break-after: page; page-break-after: always; }
  .sheet:last-child { break-after: auto; page-break-after: auto; }
}
</style>
</head>
<body>
)";

class HtmlWriter : public Writer {
 public:
  using Writer::Writer;

  void begin() override { out << kHead; }

  void write(const Character& c) override {
    out << "<section class=\"sheet\">\n<h1>" << escaped(displayName(c)) << " — " << escaped(c.role)
        << "</h1>\n<p class=\"meta\">Edition " << c.edition->version;
    if (c.seed) out << " · seed " << *c.seed;
    out << " · sex " << escaped(c.sex) << " · age " << numberText(c.age) << "</p>\n";
    out << "<h2>Statistics</h2>\n<table class=\"stats\"><tr>";
    for (auto name : kStatNames) out << "<th>" << name << "</th>";
    out << "</tr>\n<tr>";
    for (const Number& n : c.stats) out << "<td>" << numberText(n) << "</td>";
    out << "</tr></table>\n";
    if (const std::string current = currentValues(c); !current.empty())
      out << "<p>Current values: " << current << "</p>\n";
    out << "<h2>Skills</h2>\n<table class=\"skills\">\n";
    for (int k = 0; k < 10; k += 2) {
      out << "<tr>";
      for (int j = k; j < k + 2; ++j)
        out << "<td>" << escaped(c.skills[j].name) << "</td><td class=\"value\">"
            << numberText(c.skills[j].value) << "</td>";
      out << "</tr>\n";
    }
    out << "</table>\n<h2>Cyberware</h2>\n";
    list(cyberwareGroups(c), "None");
    out << "<h2>Personality and gear</h2>\n";
    auto gear = personalityGroups(c);
    if (!c.clothing.empty()) gear.push_back({"Clothing / armour", {c.clothing}});
    if (!c.weapon.empty()) gear.push_back({"Weapon", {c.weapon}});
    list(gear, "");
    const auto notes = noteLines(c);
    if (!notes.empty()) {
      out << "<h2>Notes</h2>\n<p>";
      for (size_t i = 0; i < notes.size(); ++i) out << (i ? "<br>\n" : "") << escaped(notes[i]);
      out << "</p>\n";
    }
    out << "</section>\n";
  }

  void end() override { out << "</body>\n</html>\n"; }

 private:
  void list(const std::vector<Labelled>& groups, std::string_view none) {
    if (groups.empty()) {
      if (!none.empty()) out << "<p>" << none << "</p>\n";
      return;
    }
    out << "<ul>\n";
    for (const Labelled& g : groups) {
      out << "<li><b>" << escaped(g.label) << ":</b> ";
      for (size_t i = 0; i < g.items.size(); ++i) out << (i ? "; " : "") << escaped(g.items[i]);
      out << "</li>\n";
    }
    out << "</ul>\n";
  }
};

}  // namespace

std::unique_ptr<Writer> makeHtmlWriter(std::ostream& out) {
  return std::make_unique<HtmlWriter>(out);
}

}  // namespace formats

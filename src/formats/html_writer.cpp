// HTML: one self-contained page, one sheet per character, or four cards to a printed page;
// printed, it gives the pages of the PDF.
#include <cstdint>

#include "formats/groups.h"
#include "formats/writer.h"

namespace formats {
namespace {

// Expects raw text, since a second pass would turn "&amp;" into "&amp;amp;". Going byte by byte is
// sound for UTF-8, because the bytes of a multi-byte character are all 0x80 or above and match
// none of the cases.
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

// Ends inside the open style element. printStyle must follow directly: it adds the print rules,
// closes the style and head, and opens the body.
constexpr std::string_view kHead = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Characters</title>
<style>
body { font-family: "DejaVu Sans", sans-serif; margin: 1em; color: #000; background: #fff; }
.sheet, .card { border: 2px solid #000; padding: 0.8em 1.2em; margin-bottom: 2em; max-width: 48em; }
.sheet h1, .card h1 { font-size: 1.5em; margin: 0 0 0.2em; }
.sheet h2 { font-size: 1.05em; margin: 0.9em 0 0.3em; border-bottom: 1px solid #000; }
.sheet p.meta, .card p { margin: 0; }
.sheet table, .card table { border-collapse: collapse; }
.sheet td, .sheet th, .card td, .card th { border: 1px solid #000; padding: 0.15em 0.5em; text-align: left; }
table.stats td { text-align: right; min-width: 2em; }
table.skills td.value { text-align: right; }
.sheet ul { margin: 0.2em 0; padding-left: 1.4em; }
.card table { margin: 0.3em 0; }
.card p { margin: 0.2em 0; }
)";

// The printed pages: the paper and margins of the PDF, a sheet never split and a page to
// itself, four cards in a two by two grid of one page's height (a hair less, so that rounding
// never pushes a grid onto a second page).
void printStyle(std::ostream& out, const Paper& paper) {
  // Takes off the top and bottom margins and 1 mm of slack. Paper 297 mm high with 10 mm margins,
  // for instance, would leave 276 mm for the grid.
  const double innerHeight = paper.heightMm - 2 * kMarginMm - 1;
  // Each sheet or grid forces a page break after itself, and the last-child rules lift that for
  // the final one so that no blank page follows.
  out << "@page { size: " << paper.widthMm << "mm " << paper.heightMm << "mm; margin: " << kMarginMm
      << "mm; }\n"
      << "@media print {\n"
         "  body { margin: 0; font-size: 9pt; }\n"
         "  .sheet { border: none; margin: 0; padding: 0; max-width: none; break-inside: avoid;\n"
         "           page-break-inside: avoid; break-after: page; page-break-after: always; }\n"
         "  .sheet:last-child { break-after: auto; page-break-after: auto; }\n"
         "  .page { display: grid; grid-template-columns: 1fr 1fr; grid-template-rows: 1fr 1fr;\n"
         "          gap: 4mm; height: "
      << innerHeight
      << "mm; break-inside: avoid; page-break-inside: avoid;\n"
         "          break-after: page; page-break-after: always; }\n"
         "  .page:last-child { break-after: auto; page-break-after: auto; }\n"
         "  .card { font-size: 7pt; margin: 0; max-width: none; padding: 2mm 3mm; overflow: "
         "hidden;\n"
         "          break-inside: avoid; page-break-inside: avoid; }\n"
         "  .card h1 { font-size: 10pt; }\n"
         "}\n"
         "</style>\n</head>\n<body>\n";
}

// Appends what is streamed into it to a text.
struct Appended {
  std::string& text;
  // Appends the piece as it is. Escaping is left to the caller, so text from a character has to go
  // through escaped() first.
  Appended& operator<<(std::string_view piece) {
    text += piece;
    return *this;
  }
  Appended& operator<<(std::uint64_t n) {
    text += std::to_string(n);
    return *this;
  }
};

// One character's sheet or card, appended to a text.
class Page {
 public:
  Page(std::string& text, Layout layout) : out{text}, layout(layout) {}

  // The count of characters before this one matters only to cards, which use it to find their
  // place in the grid. A sheet stands alone and ignores it.
  void write(const Character& c, long long before) {
    if (layout == Layout::Card) {
      card(c, before);
      return;
    }
    out << "<section class=\"sheet\">\n<h1>" << escaped(displayName(c)) << " — " << escaped(c.role)
        << "</h1>\n<p class=\"meta\">Edition " << c.edition->version;
    if (c.seed) out << " · seed " << *c.seed;
    out << " · sex " << escaped(c.sex) << " · age " << numberText(c.age) << "</p>\n";
    out << "<h2>Statistics</h2>\n<table class=\"stats\"><tr>";
    for (auto name : kStatNames) out << "<th>" << name << "</th>";
    out << "</tr>\n<tr>";
    // A blank statistic still gets its cell, empty, so the values stay under their headings.
    for (const Number& n : c.stats) out << "<td>" << numberText(n) << "</td>";
    out << "</tr></table>\n";
    if (const std::string current = currentValues(c); !current.empty())
      out << "<p>Current values: " << current << "</p>\n";
    // The derived values come by reference from a per-thread table that a later call may clear, so
    // they are turned into text within this same expression.
    out << "<p class=\"derived\">Derived values: "
        << escaped(derivedLine(derivedValuesOf(derivedKey(c)))) << "</p>\n";
    out << "<h2>Skills</h2>\n<table class=\"skills\">\n";
    skillRows(c);
    out << "</table>\n<h2>Cyberware</h2>\n";
    // Without cyberware the section says "None". The gear list below passes "" instead and then
    // writes nothing under its heading.
    list(cyberwareGroups(c), "None");
    out << "<h2>Personality and gear</h2>\n";
    auto gear = personalityGroups(c);
    // These two groups are added directly, not through the helper that drops blanks, so the
    // emptiness tests here keep blank entries out of the list.
    if (!c.clothing.empty()) gear.push_back({"Clothing / armour", {c.clothing}});
    if (!c.weapon.empty()) gear.push_back({"Weapon", {c.weapon}});
    list(gear, "");
    const auto notes = noteLines(c);
    if (!notes.empty()) {
      out << "<h2>Notes</h2>\n<p>";
      // The break goes before every line except the first. Blank lines between notes come through
      // as empty lines.
      for (size_t i = 0; i < notes.size(); ++i) out << (i ? "<br>\n" : "") << escaped(notes[i]);
      out << "</p>\n";
    }
    out << "</section>\n";
  }

 private:
  // A compact stat block; four share a page.
  void card(const Character& c, long long before) {
    // Cards 0, 4, 8 and so on open a new grid, and all of these but the first close the previous
    // one beforehand. Card 5 does neither and lands in the grid card 4 opened. The decision rests
    // on the count alone, so a card can be built without knowing its neighbours' text.
    if (before % 4 == 0) {
      if (before > 0) out << "</div>\n";
      out << "<div class=\"page\">\n";
    }
    out << "<section class=\"card\">\n<h1>" << escaped(displayName(c)) << "</h1>\n<p>"
        << escaped(c.role) << " · sex " << escaped(c.sex) << " · age " << numberText(c.age)
        << "</p>\n<table class=\"stats\"><tr>";
    for (auto name : kStatNames) out << "<th>" << name << "</th>";
    out << "</tr>\n<tr>";
    // Goes by index rather than over the values, because statWithCurrent needs the position to
    // pair a statistic with its current value, as in "8/7".
    for (size_t s = 0; s < kStatNames.size(); ++s)
      out << "<td>" << escaped(statWithCurrent(c, s)) << "</td>";
    out << "</tr></table>\n<p>" << escaped(derivedLine(derivedValuesOf(derivedKey(c)))) << "</p>\n";
    out << "<table class=\"skills\">\n";
    skillRows(c);
    out << "</table>\n<p><b>Weapon:</b> " << escaped(c.weapon);
    if (!c.clothing.empty()) out << " · <b>Clothing / armour:</b> " << escaped(c.clothing);
    out << "</p>\n";
    // The line is built from raw text and escaped once as a whole, which also covers the ampersand
    // in the label "Plugs & processor".
    if (const std::string cyberware = groupsLine(cyberwareGroups(c)); !cyberware.empty())
      out << "<p><b>Cyberware:</b> " << escaped(cyberware) << "</p>\n";
    if (const std::string personality = itemsLine(personalityGroups(c)); !personality.empty())
      out << "<p><b>Personality:</b> " << escaped(personality) << "</p>\n";
    const auto notes = noteLines(c);
    if (!notes.empty()) {
      out << "<p class=\"notes\">";
      for (size_t i = 0; i < notes.size(); ++i) out << (i ? "<br>\n" : "") << escaped(notes[i]);
      out << "</p>\n";
    }
    out << "</section>\n";
  }

  // The ten skills two to a row, name and value, in a table the caller opens.
  void skillRows(const Character& c) {
    // k is the first skill of a row and j runs over its pair: k = 8 writes skills 8 and 9 and ends
    // the table. An odd count would read past the last skill in the final row.
    for (int k = 0; k < 10; k += 2) {
      out << "<tr>";
      for (int j = k; j < k + 2; ++j)
        out << "<td>" << escaped(c.skills[j].name) << "</td><td class=\"value\">"
            << numberText(c.skills[j].value) << "</td>";
      out << "</tr>\n";
    }
  }

  // With no groups it writes the fallback paragraph, or nothing if that is blank too, so an empty
  // ul never appears. Items are escaped one by one here, while the separators are fixed text.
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

  // Holds a reference to the caller's string, so that string must outlive the Page.
  Appended out;
  Layout layout;
};

// Pages are gathered into large pieces before they reach the stream.
class HtmlWriter : public PieceWriter {
 public:
  HtmlWriter(std::ostream& out, const WriterOptions& options)
      : PieceWriter(out), options(options) {}

  // The order is fixed, because the head leaves its style element open for the print rules. The
  // paper is read for both layouts, so it must be set for sheets as well as cards.
  void begin() override {
    out << kHead;
    printStyle(out, *options.paper);
  }

  void end() override {
    // The closing tags below go straight to the stream, so the gathered pages have to be flushed
    // first or they would land after the end of the document.
    flush();
    if (options.layout == Layout::Card && written % 4) out << "</div>\n";
    out << "</body>\n</html>\n";
  }

  void piece(const Character& c, long long before, TextBlock& text) const override {
    // Cleared for each character but kept between calls, so its capacity is reused. Being per
    // thread, it is not shared by calls running on different threads.
    thread_local std::string page;
    page.clear();
    Page(page, options.layout).write(c, before);
    text.append(page);
  }

 private:
  WriterOptions options;
};

}  // namespace

// The writer refers to the stream and does not own it, so the stream must outlive the writer.
std::unique_ptr<Writer> makeHtmlWriter(std::ostream& out, const WriterOptions& options) {
  return std::make_unique<HtmlWriter>(out, options);
}

}  // namespace formats

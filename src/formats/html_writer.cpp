// HTML: one self-contained page of handouts in the PDF's layouts (formats/handout.h): pages of
// the paper's size holding one sheet, four cards, eight mini cards or twelve roster bands, the
// same on screen and printed. A small script sets each card's type to fill it, as the PDF does.
#include <algorithm>

#include "formats/handout.h"
#include "formats/writer.h"

namespace formats {
namespace {

// Replaces each special character in one pass, so the ampersands it writes are not escaped again.
// The apostrophe stays as it is, which means an attribute holding such text must be put in double
// quotes. A character's own texts must pass through here exactly once on their way to the page.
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

// A piece of text that may not break.
std::string piece(std::string_view text) {
  // A browser may break a line at a space, a slash or a hyphen, so only a piece holding one of
  // these needs the no-wrap span. A space occurs in a piece when textPieces has bound the last two
  // words together.
  return text.find_first_of(" /-") != std::string_view::npos
             ? "<span class=\"nb\">" + escaped(text) + "</span>"
             : escaped(text);
}

// Text whose lines break only between its pieces (textPieces).
std::string kept(std::string_view text, bool bindTail = false) {
  // The text is cut first and escaped piece by piece. The result is finished markup: escaping it
  // again would show the tags as text.
  std::string out;
  for (std::string_view p : textPieces(text, bindTail)) out += (out.empty() ? "" : " ") + piece(p);
  return out;
}

// "<b>Label:</b> value", the label never parted from the value's first word, nor the value's
// last word left alone on a line.
std::string pair(std::string_view label, std::string_view value) {
  // With the value "Tool Hand" the two words are one piece and share the label's span, so nothing
  // can break. "Big Tool Hand" puts "Big" beside the label and lets the line break before "Tool
  // Hand". An empty value leaves the label by itself.
  const std::vector<std::string_view> pieces = textPieces(value, true);
  std::string out = "<span class=\"nb\"><b>" + escaped(label) + ":</b>";
  if (!pieces.empty()) out += " " + escaped(pieces[0]);
  out += "</span>";
  for (size_t i = 1; i < pieces.size(); ++i) out += " " + piece(pieces[i]);
  return out;
}

// `between` is written as markup without escaping, so that callers can pass entities such as
// "&#160;"; it must not carry a character's text.
std::string pairs(const std::vector<Pair>& all, std::string_view between = kSeparator) {
  std::string out;
  for (const Pair& p : all)
    out += (out.empty() ? "" : std::string(between)) + pair(p.label, p.value);
  return out;
}

// This text ends inside the open style element. pageStyle must follow it directly, since it adds
// the rules that depend on the paper and then closes the style and the head. The boxes hide what
// overflows them, so text too large for its box is cut off unless the fitting script makes it
// smaller.
constexpr std::string_view kHead = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Characters</title>
<style>
body { font-family: "DejaVu Sans", sans-serif; margin: 1em; color: #000; background: #fff; }
.page { box-sizing: border-box; display: grid; gap: 4mm; margin: 0 auto 8mm; break-inside: avoid; page-break-inside: avoid; }
.page.roster { gap: 1.2mm; }
.nb { white-space: nowrap; }
.card, .mini, .band, .sheet { box-sizing: border-box; overflow: hidden; hyphens: manual; }
.card, .mini { border: 0.3mm solid #000; padding: 3mm; display: flex; flex-direction: column; justify-content: space-between; font-size: 7.5pt; }
.card h1, .mini h1, .band h1 { font-size: 1.6em; margin: 0; }
.card p, .mini p, .band p { margin: 0; }
h2 { font-size: 1em; margin: 0.3em 0 0.2em; border-bottom: 0.2mm solid #000; }
.stats { display: flex; gap: 0.2em; }
.stat { flex: 1; border: 0.25mm solid #000; text-align: center; padding: 0.1em 0; }
.stat .label { display: block; font-size: 0.7em; font-weight: bold; }
.stat .value { display: block; font-size: 1.5em; font-weight: bold; line-height: 1.1; }
.stat .now { display: block; font-size: 0.7em; white-space: nowrap; }
.skills { display: grid; grid-template-columns: 1fr 1fr; column-gap: 1.2em; }
.skills ul { list-style: none; margin: 0; padding: 0; }
.skills li { display: flex; align-items: baseline; }
.skills .leader { flex: 1; border-bottom: 0.3mm dotted #000; margin: 0 0.3em; min-width: 0.5em; }
.skills .value { font-weight: bold; }
.notes { border-top: 0.15mm solid #000; padding-top: 0.2em; }
.band { border: 0.2mm solid #000; padding: 1.8mm; display: grid; grid-template-columns: 25% 40% 1fr; gap: 3mm; font-size: 7.5pt; }
.band h1 { font-size: 1.3em; }
.band .stat .value { font-size: 1.3em; }
.sheet { display: flex; flex-direction: column; gap: 3mm; font-size: 10.5pt; }
.sheet > header { border: 0.7mm solid #000; padding: 2mm 4mm; display: flex; justify-content: space-between; }
.sheet > header h1 { font-size: 2em; margin: 0; }
.sheet > header .origin { font-size: 0.75em; margin: 0; }
.sheet .fields { display: flex; gap: 4mm; width: 42%; }
.sheet .field .label { display: block; font-size: 0.75em; }
.sheet .field .value { font-size: 1.25em; font-weight: bold; }
.sheet .box { border: 0.35mm solid #000; padding: 1mm 4mm 2mm; }
.sheet .box p { margin: 0; }
.sheet .stat .label { font-size: 0.75em; }
.sheet .stat .value { font-size: 2em; }
.sheet .derived { display: flex; gap: 4mm; }
.sheet .derived > div { display: flex; gap: 4mm; flex: 1; }
.sheet .derived .stat { flex: 0 0 22mm; align-self: flex-start; }
.sheet .gm { flex: 1; min-height: 20mm; background: repeating-linear-gradient(to bottom, #fff 0 7mm, #000 7mm 7.3mm); background-origin: content-box; background-clip: content-box; print-color-adjust: exact; -webkit-print-color-adjust: exact; }
)";

// The fitting script: each card's type set as large as its box allows, the cards of a page at
// one size where they fit it (a crowded card below three quarters of the largest keeps its
// own); sheets and bands set smaller only when crowded; run before the page is shown or
// printed.
constexpr std::string_view kFitScript = R"(<script>
(function () {
  function fits(e) { return e.scrollHeight <= e.clientHeight + 1 && e.scrollWidth <= e.clientWidth + 1; }
  function best(e, hi) {
    var lo = 3;
    for (var i = 0; i < 10; i++) { var m = (lo + hi) / 2; e.style.fontSize = m + 'pt'; if (fits(e)) lo = m; else hi = m; }
    return lo;
  }
  document.querySelectorAll('.page.cards, .page.minis').forEach(function (page) {
    var cards = Array.prototype.slice.call(page.children);
    var sizes = cards.map(function (e) { return best(e, 24); });
    var top = Math.max.apply(null, sizes), shared = top;
    sizes.forEach(function (s) { if (s >= top * 0.75) shared = Math.min(shared, s); });
    cards.forEach(function (e, i) { e.style.fontSize = Math.min(sizes[i], shared) + 'pt'; });
  });
  // Sheets and roster bands keep their type unless crowded.
  document.querySelectorAll('.sheet, .band').forEach(function (e) {
    if (!fits(e)) e.style.fontSize = best(e, parseFloat(getComputedStyle(e).fontSize) * 0.75) + 'pt';
  });
})();
</script>
)";

// The pages, on screen and printed: the paper's printable area, one page of the layout each.
void pageStyle(std::ostream& out, const WriterOptions& options) {
  // The paper is used without a test, so options.paper must be set before an HTML writer begins.
  const Paper& paper = *options.paper;
  const PageGrid grid = pageGrid(options.layout);
  // A hair less than the printable height, so that rounding never pushes a page onto two.
  const double innerHeight = paper.heightMm - 2 * kMarginMm - 1;
  // Both margins come off the width and the height: paper 297 mm high with margins of 10 mm would
  // give pages of 276 mm. The zero in minmax(0, 1fr) lets a track be smaller than its content, so
  // that a crowded card cannot squeeze its neighbours. The last page asks for no break after it,
  // which would otherwise print an empty sheet.
  out << "@page { size: " << paper.widthMm << "mm " << paper.heightMm << "mm; margin: " << kMarginMm
      << "mm; }\n"
      << ".page { width: " << paper.widthMm - 2 * kMarginMm << "mm; height: " << innerHeight
      << "mm; grid-template-columns: repeat(" << grid.columns << ", minmax(0, 1fr));"
      << " grid-template-rows: repeat(" << grid.rows << ", minmax(0, 1fr)); }\n"
      << "@media print {\n"
         "  body { margin: 0; }\n"
         "  .page { margin: 0; break-after: page; page-break-after: always; }\n"
         "  .page:last-child { break-after: auto; page-break-after: auto; }\n"
         "}\n"
         "</style>\n</head>\n<body>\n";
}

// Appends what is streamed into it to a text.
struct Appended {
  // Held by reference, so the text must outlive this object. Only text can be streamed in; a
  // number has to be turned into a string first.
  std::string& text;
  Appended& operator<<(std::string_view piece) {
    text += piece;
    return *this;
  }
};

// One character's handout, appended to a text.
class Page {
 public:
  // Both arguments are kept as references. That suits the short life of a Page, which
  // HtmlWriter::piece makes for one character and drops at once.
  Page(std::string& text, const WriterOptions& options) : out{text}, options(options) {}

  // `before` is the number of characters ahead of this one, and it alone decides where pages
  // begin. With four cards to a page, the counts 0, 4 and 8 open a page, and 4 and 8 first close
  // the one before. The last page stays open for HtmlWriter::end to close.
  void write(const Character& c, long long before) {
    const PageGrid grid = pageGrid(options.layout);
    if (before % grid.perPage() == 0) {
      if (before > 0) out << "</div>\n";
      out << "<div class=\"page " << layoutClass() << "\">\n";
    }
    const Handout h = handoutOf(c, options);
    switch (options.layout) {
      case Layout::Sheet:
        sheet(h);
        break;
      case Layout::Roster:
        band(h);
        break;
      case Layout::Card:
      case Layout::Mini:
        card(h);
        break;
    }
  }

  // These names tie the page to the style and the script: kFitScript looks for "cards" and "minis"
  // to size cards together, and kHead narrows the gap for "roster". A name changed here must be
  // changed there too.
  std::string_view layoutClass() const {
    switch (options.layout) {
      case Layout::Sheet:
        return "sheets";
      case Layout::Card:
        return "cards";
      case Layout::Mini:
        return "minis";
      case Layout::Roster:
        return "roster";
    }
    return "";
  }

 private:
  // Takes a pointer and a count so that the same code can draw all nine boxes, the first seven of
  // the sheet, or a single one for derived(). The labels are written unescaped, as they come from
  // the fixed kStatNames.
  void statBoxes(const StatBox* stats, size_t n) {
    out << "<div class=\"stats\">";
    for (size_t i = 0; i < n; ++i) {
      out << "<div class=\"stat\"><span class=\"label\">" << stats[i].label
          << "</span><span class=\"value\">" << escaped(stats[i].base) << "</span>";
      if (!stats[i].current.empty())
        out << "<span class=\"now\">now " << escaped(stats[i].current) << "</span>";
      out << "</div>";
    }
    out << "</div>\n";
  }

  // Skills in two columns reading down, name and value joined by a dot leader.
  void skills(const Handout& h, size_t count) {
    // Rounded up, so that with an odd count the left column gets the extra skill: 10 gives 5 and
    // 5, 5 would give 3 and 2.
    const size_t rows = (count + 1) / 2;
    out << "<div class=\"skills\">";
    // The zero is spelled as a size_t because both starts in the braced list must have the same
    // type.
    for (size_t first : {size_t{0}, rows}) {
      out << "<ul>\n";
      // The minimum ends the second column at `count`, which for the mini card lies before the end
      // of h.skills.
      for (size_t k = first; k < std::min(count, first + rows); ++k)
        out << "<li><span class=\"name\">" << kept(h.skills[k].label)
            << "</span><span class=\"leader\"></span><span class=\"value\">"
            << escaped(h.skills[k].value) << "</span></li>\n";
      out << "</ul>";
    }
    out << "</div>\n";
  }

  // Only the last group has its final two words bound, since the paragraph's last line ends there.
  // The dot stands between groups and "; " between the items of one, so the two levels stay apart.
  std::string groupRun(const std::vector<Labelled>& groups) {
    std::string run;
    for (size_t g = 0; g < groups.size(); ++g)
      run += (g ? std::string(kSeparator) + "<i>" : std::string("<i>")) + kept(groups[g].label) +
             "</i> " + kept(itemsOf(groups[g]), g + 1 == groups.size());
    return run;
  }

  // `cls` chooses the look: "notes" has a line above it in kHead, while the sheet passes "lines"
  // because its box already has a border.
  void notes(const Handout& h, std::string_view cls) {
    if (h.notes.empty()) return;
    out << "<p class=\"" << cls << "\">";
    // Blank notes between others still get their line break, so the gaps the player left remain
    // visible.
    for (size_t i = 0; i < h.notes.size(); ++i)
      out << (i ? "<br>\n" : "") << kept(h.notes[i], true);
    out << "</p>\n";
  }

  // Serves both the card and the mini card. The loop takes the order from kSections, and shows()
  // reduces the mini card to its statistics and skills. The outer element's children are spread
  // over the height by the style, so each part should stay one element.
  void card(const Handout& h) {
    const bool mini = options.layout == Layout::Mini;
    out << "<section class=\"" << (mini ? "mini" : "card") << "\">\n<div><h1>" << kept(h.name)
        << "</h1>\n<p>" << pairs(h.identity, "&#160;&#160; ") << "</p></div>\n";
    for (const SectionInfo& info : kSections) {
      if (!shows(options.layout, info.section)) continue;
      switch (info.section) {
        case Section::Statistics:
          statBoxes(h.stats.data(), h.stats.size());
          break;
        case Section::BodyAndMovement:
          out << "<div><h2>" << info.heading << "</h2>\n<p>" << pairs(bodyAndMovement(h))
              << "</p></div>\n";
          break;
        case Section::Skills:
          out << "<div><h2>" << info.heading << "</h2>\n";
          // The mini card takes the first kMiniSkills in the sheet's order, not the best ones.
          skills(h, mini ? kMiniSkills : h.skills.size());
          out << "</div>\n";
          break;
        case Section::Cyberware:
          // A card leaves out an empty section to save room, where the sheet writes "None" for
          // missing cyberware.
          if (!h.cyberware.empty())
            out << "<p><b>Cyberware:</b> " << groupRun(h.cyberware) << "</p>\n";
          break;
        case Section::Personality:
          // runOf drops the group labels, so the traits appear as bare items; cyberware keeps its
          // labels through groupRun.
          if (!h.personality.empty())
            out << "<p><b>Personality:</b> " << kept(runOf(h.personality), true) << "</p>\n";
          break;
        case Section::Gear:
          if (!h.gear.empty()) out << "<p>" << pairs(h.gear) << "</p>\n";
          break;
        case Section::Notes:
          notes(h, "notes");
          break;
      }
    }
    out << "</section>\n";
  }

  // Picks its values directly and does not ask shows(). It reads h.identity by position, so
  // handoutOf must keep the order role, sex, age.
  void band(const Handout& h) {
    out << "<section class=\"band\">\n<div><h1>" << kept(h.name) << "</h1>\n<p>"
        << pair("Role", h.identity[0].value) << "</p>\n<p>"
        << pairs({h.identity[1], h.identity[2]}, "  ") << "</p></div>\n<div>";
    statBoxes(h.stats.data(), h.stats.size());
    // Shows just the first derived value of the body. That is the body type when the edition's
    // form gives one, because the derived values start with it.
    if (!h.body.empty()) out << "<p>" << pair(h.body[0].label, h.body[0].value) << "</p>";
    out << "</div>\n<div>";
    // The weapon is found by its label: without a weapon the clothing would be first in h.gear.
    // The word must match the label that handoutOf gives.
    for (const Pair& p : h.gear)
      if (p.label == "Weapon") out << "<p>" << pair(p.label, p.value) << "</p>";
    out << "<p><b>Best skills:</b> ";
    // h.best holds indexes, so names and values are looked up in h.skills, best first.
    for (size_t i = 0; i < h.best.size(); ++i)
      out << (i ? kSeparator : "") << "<span class=\"nb\">" << escaped(h.skills[h.best[i]].label)
          << " <b>" << escaped(h.skills[h.best[i]].value) << "</b></span>";
    out << "</p>";
    // The note is a view into h.notes and is written while `h` is still alive.
    if (const std::string_view note = firstNote(h); !note.empty())
      out << "<p>" << pair("Note", note) << "</p>";
    out << "</div>\n</section>\n";
  }

  // `body` must be finished markup, with its texts already escaped by pair(), kept() or the like.
  void box(std::string_view heading, const std::string& body) {
    out << "<section class=\"box\"><h2>" << heading << "</h2>\n" << body << "</section>\n";
  }

  // Each group gets a paragraph of its own, as the sheet has the room; the card runs them together
  // with groupRun.
  std::string groupLines(const std::vector<Labelled>& groups) {
    std::string lines;
    for (const Labelled& g : groups) lines += "<p>" + pair(g.label, itemsOf(g)) + "</p>\n";
    return lines;
  }

  // Goes through kSections without asking shows(), so a section added there needs a case here or
  // the sheet passes over it silently.
  void sheet(const Handout& h) {
    out << "<section class=\"sheet\">\n<header><div><h1>" << kept(h.name)
        << "</h1><p class=\"origin\">" << escaped(h.origin) << "</p></div><div class=\"fields\">";
    for (const Pair& p : h.identity)
      out << "<div class=\"field\"><span class=\"label\">" << escaped(p.label)
          << "</span><span class=\"value\">" << escaped(p.value) << "</span></div>";
    out << "</div></header>\n";
    for (const SectionInfo& info : kSections) {
      switch (info.section) {
        case Section::Statistics:
          out << "<section class=\"box\"><h2>" << info.heading << "</h2>\n";
          // Seven of the nine boxes go here. The other two, stats[7] and stats[8], follow in the
          // next section beside the values derived from them, so each statistic appears once.
          statBoxes(h.stats.data(), 7);
          out << "</section>\n";
          break;
        case Section::BodyAndMovement:
          out << "<section class=\"box\"><h2>" << info.heading << "</h2>\n<div class=\"derived\">";
          derived(h.stats[7], h.move);
          derived(h.stats[8], h.body);
          out << "</div></section>\n";
          break;
        case Section::Skills:
          out << "<section class=\"box\"><h2>" << info.heading << "</h2>\n";
          skills(h, h.skills.size());
          out << "</section>\n";
          break;
        case Section::Cyberware:
          box(info.heading, h.cyberware.empty() ? "<p>None</p>\n" : groupLines(h.cyberware));
          break;
        case Section::Personality:
          if (!h.personality.empty()) box(info.heading, groupLines(h.personality));
          break;
        case Section::Gear:
          if (!h.gear.empty())
            box(info.heading, "<p>" + pairs(h.gear, " &#160; &#160; ") + "</p>\n");
          break;
        case Section::Notes:
          // Tested before the box is opened: notes() writes nothing for an empty list, which would
          // leave a heading over an empty box.
          if (!h.notes.empty()) {
            out << "<section class=\"box\"><h2>" << info.heading << "</h2>\n";
            notes(h, "lines");
            out << "</section>\n";
          }
          break;
      }
    }
    // Written for every sheet, also when the notes are turned off. Its style lets it grow, so it
    // takes up the height the other boxes leave.
    out << "<section class=\"box gm\"><h2>" << kGmNotesHeading << "</h2></section>\n</section>\n";
  }

  // A statistic's box with its derived values beside it.
  void derived(const StatBox& stat, const std::vector<Pair>& values) {
    out << "<div>";
    // The address of one box serves as an array of length 1.
    statBoxes(&stat, 1);
    out << "<div>";
    for (const Pair& p : values) out << "<p>" << pair(p.label, p.value) << "</p>";
    out << "</div></div>";
  }

  Appended out;
  const WriterOptions& options;
};

// Pages are gathered into large pieces before they reach the stream.
class HtmlWriter : public PieceWriter {
 public:
  // Keeps its own copy of the options, so the caller's need not outlive the writer; each Page
  // refers to this copy.
  HtmlWriter(std::ostream& out, const WriterOptions& options)
      : PieceWriter(out), options(options) {}

  void begin() override {
    // The order matters, as pageStyle continues the style element that kHead leaves open.
    out << kHead;
    pageStyle(out, options);
  }

  void end() override {
    // The gathered characters must reach the stream before the closing tags, or they would land
    // after the end of the document.
    flush();
    // Without any character no page was opened, so there is none to close.
    if (written > 0) out << "</div>\n";
    // The script runs as soon as the browser reads it and looks up the boxes already on the page,
    // so it has to come after the last one.
    out << kFitScript << "</body>\n</html>\n";
  }

  void piece(const Character& c, long long before, TextBlock& text) const override {
    // Kept between calls so that its memory is reused, and one per thread so that calls on
    // different threads do not share it. Page only appends, so without clear() the previous
    // character would be written again.
    thread_local std::string page;
    page.clear();
    Page(page, options).write(c, before);
    text.append(page);
  }

 private:
  WriterOptions options;
};

}  // namespace

// The options are copied but the stream is not, so `out` must outlive the writer.
std::unique_ptr<Writer> makeHtmlWriter(std::ostream& out, const WriterOptions& options) {
  return std::make_unique<HtmlWriter>(out, options);
}

}  // namespace formats

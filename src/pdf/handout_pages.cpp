// The layouts of the PDF handouts, section by section in the order of formats::kSections.
#include "pdf/handout_pages.h"

#include <algorithm>

namespace pdf {
namespace {

using formats::Handout;
using formats::Labelled;
using formats::Pair;
using formats::Section;
using formats::StatBox;

// Composes a character handout on a canvas as a card, a narrow band or a full sheet, and returns
// the height it took. The helpers place their part at x, y and mostly return its height, which the
// caller adds to its own y, so one pass of the same code can measure and another can draw. Card
// and sheet walk formats::kSections and choose a helper by section, while the band has three fixed
// columns. Scale, spread and the record of texts that were too wide live in the canvas, not here.
std::string pairs(const std::vector<Pair>& all, std::string_view between = formats::kSeparator) {
  std::string out;
  for (const Pair& p : all) {
    if (!out.empty()) out += between;
    out += pairMarkup(p.label, p.value);
  }
  return out;
}

// "Label item; item · Label item", the label of each group in italics.
std::string groupRun(const std::vector<Labelled>& groups) {
  std::string out;
  for (size_t g = 0; g < groups.size(); ++g) {
    if (g) out += formats::kSeparator;
    // Only the last group has its final two words bound, because only there does the paragraph
    // end.
    out += "<i>" + markupOf(groups[g].label) + "</i> " +
           markupOf(formats::itemsOf(groups[g]), g + 1 == groups.size());
  }
  return out;
}

// A heading with a rule under it; the height both take.
double headed(Canvas& c, double x, double y, double w, std::string_view title, double size) {
  const Extent e = c.text(x, y, w, bold(title), size);
  c.rule(x, y + e.height + c.s(0.6), w, 0.5);
  // The rule lies 0.6 under the text and 1.8 is returned, which leaves 1.2 free between the rule
  // and what follows.
  return e.height + c.s(1.8);
}

// A row of statistic boxes: the name above, the value large, the value now below it where
// implants changed it.
double statRow(Canvas& c, const StatBox* stats, size_t n, double x, double y, double w,
               double labelSize, double valueSize) {
  const double gap = c.s(1.5);
  // n boxes have n - 1 gaps between them: at scale 1, a width of 102 with 9 boxes gives (102 - 12)
  // / 9 = 10 each. n must be at least 1.
  const double bw = (w - gap * static_cast<double>(n - 1)) / static_cast<double>(n);
  const double pad = c.s(1.2);
  // One changed value makes room for the extra line in all boxes, so the row keeps a single
  // height.
  bool anyCurrent = false;
  for (size_t i = 0; i < n; ++i) anyCurrent |= !stats[i].current.empty();
  // Type that grows with the scale, but never past the width of a box.
  auto fitted = [&](double size, auto&& textOf) {
    double widest = 0;
    for (size_t i = 0; i < n; ++i)
      widest = std::max(widest, c.measure(textOf(stats[i]), size).width);
    const double room = bw - c.s(3);
    // Width grows in proportion to size, so one division is enough: 20 wide at size 10 in a room
    // of 16 gives size 8. The widest text decides for the whole row, which keeps the type equal
    // from box to box.
    return widest > room ? size * room / widest : size;
  };
  labelSize = fitted(labelSize, [](const StatBox& s) { return bold(s.label); });
  valueSize = fitted(valueSize, [](const StatBox& s) { return bold(s.base); });
  // Heights come from sample texts at the sizes already fitted, so they do not depend on which
  // statistic a box shows.
  const double labelH = c.measure(bold("INT"), labelSize).height;
  const double valueH = c.measure(bold("0"), valueSize).height;
  const double height = pad + labelH + valueH + (anyCurrent ? labelH : 0) + pad;
  for (size_t i = 0; i < n; ++i) {
    const double bx = x + static_cast<double>(i) * (bw + gap);
    c.box(bx, y, bw, height, 0.7);
    c.centred(bx, y + pad, bw, bold(stats[i].label), labelSize);
    c.centred(bx, y + pad + labelH, bw, bold(stats[i].base), valueSize);
    if (!stats[i].current.empty())
      c.centred(bx, y + pad + labelH + valueH, bw, markupOf("now " + stats[i].current), labelSize);
  }
  return height;
}

// Skills in two columns reading down, each name and value joined by a dot leader.
double skillColumns(Canvas& c, const Handout& h, size_t count, double x, double y, double w,
                    double size) {
  // Rounds up, so the left column gets the odd skill: 7 skills make 4 rows, with 0 to 3 on the
  // left and 4 to 6 on the right. The caller must not ask for more skills than h.skills holds.
  const size_t rows = (count + 1) / 2;
  const double gap = c.s(4);
  const double cw = (w - gap) / 2;
  double height = 0;
  for (size_t r = 0; r < rows; ++r) {
    double rowH = 0;
    for (size_t col = 0; col < 2; ++col) {
      const size_t k = col * rows + r;
      // With an odd count the last row has no right-hand skill.
      if (k >= count) continue;
      const Pair& skill = h.skills[k];
      const double cx = x + static_cast<double>(col) * (cw + gap);
      // The value is measured first because the name may only use the width that it leaves.
      const Extent value = c.measure(bold(skill.value), size);
      const Extent name =
          c.text(cx, y + height, cw - value.width - c.s(3), markupOf(skill.label), size);
      c.text(cx + cw - value.width, y + height, 0, bold(skill.value), size);
      // A long name wraps, and the leader belongs on its last line: a name 30 high beside a value
      // 10 high moves the dots down by 20. The factor 0.78 then places them near the baseline
      // within that line.
      const double lastLine = name.height - value.height;
      c.leader(cx + std::min(name.width, cw - value.width - c.s(3)), cx + cw - value.width,
               y + height + lastLine + value.height * 0.78);
      rowH = std::max(rowH, name.height);
    }
    // This space goes through gap(), so it is counted in gaps() and widened by the spread.
    height += rowH + c.gap(0.4);
  }
  return height;
}

std::string identityLine(const Handout& h) {
  return pairs(h.identity, "   ");
}

std::string notesMarkup(const Handout& h, size_t first = 0) {
  std::string out;
  // Pango starts a new paragraph at a newline, so each note begins on its own line and has its own
  // last two words bound.
  for (size_t i = first; i < h.notes.size(); ++i)
    out += (i > first ? "\n" : "") + markupOf(h.notes[i], true);
  return out;
}

}  // namespace

// The height returned is what the content needs and may exceed b.h; nothing here cuts or shrinks
// to the box, so the caller has to compare the two.
double composeCard(Canvas& c, const Handout& h, const Box& b, bool mini) {
  const formats::Layout layout = mini ? formats::Layout::Mini : formats::Layout::Card;
  const double text = 7.5;
  double y = b.y;
  y += c.text(b.x, y, b.w, bold(h.name), 12).height;
  y += c.text(b.x, y, b.w, identityLine(h), text).height + c.gap(1.5);
  for (const formats::SectionInfo& info : formats::kSections) {
    if (!formats::shows(layout, info.section)) continue;
    switch (info.section) {
      case Section::Statistics:
        y += statRow(c, h.stats.data(), h.stats.size(), b.x, y, b.w, 5.5, 11) + c.gap(2);
        break;
      case Section::BodyAndMovement:
        y += headed(c, b.x, y, b.w, info.heading, text);
        y += c.text(b.x, y, b.w, pairs(formats::bodyAndMovement(h)), text).height + c.gap(2);
        break;
      case Section::Skills:
        y += headed(c, b.x, y, b.w, info.heading, text);
        // The mini card shows a fixed number of skills from the front of the list, so h.skills
        // must hold at least that many.
        y += skillColumns(c, h, mini ? formats::kMiniSkills : h.skills.size(), b.x, y, b.w, text) +
             c.gap(1.5);
        break;
      case Section::Cyberware:
        // An empty section adds neither text nor gap, so it takes no part in the spread. The same
        // holds for personality, gear and notes below.
        if (!h.cyberware.empty())
          y += c.text(b.x, y, b.w, bold("Cyberware:") + " " + groupRun(h.cyberware), text).height +
               c.gap(1.5);
        break;
      case Section::Personality:
        if (!h.personality.empty())
          y += c.text(b.x, y, b.w,
                      bold("Personality:") + " " + markupOf(formats::runOf(h.personality), true),
                      text)
                   .height +
               c.gap(1.5);
        break;
      case Section::Gear:
        if (!h.gear.empty()) y += c.text(b.x, y, b.w, pairs(h.gear), text).height + c.gap(1.5);
        break;
      case Section::Notes:
        if (!h.notes.empty()) {
          // At the card's foot, under a rule, however much room the rest left.
          const std::string notes = notesMarkup(h);
          const double height = c.measure(notes, text, b.w).height;
          // The later of two places wins. In a box from 0 to 200, notes 20 high go to 180 when the
          // rest ended at 150, but to 191.5 at scale 1 when it ended at 190, so they do not cover
          // the text above.
          const double top = std::max(y + c.s(1.5), b.y + b.h - height);
          c.rule(b.x, top - c.s(0.8), b.w, 0.4);
          c.text(b.x, top, b.w, notes, text);
          // Counts the notes as if they followed directly, not where they were drawn; otherwise
          // the free space above them would pass for used height.
          y += c.s(1.5) + height;
        }
        break;
    }
  }
  return y - b.y;
}

double composeBand(Canvas& c, const Handout& h, const Box& b) {
  const double pad = c.s(1.8);
  const double text = 7.5;
  const double x = b.x + pad, w = b.w - 2 * pad;
  // The right column gets what is left: at scale 1, a w of 200 gives 50 for the left, 80 for the
  // statistics and 200 - 130 - 6 = 64 for the right.
  const double leftW = w * 0.25, statsW = w * 0.4, gap = c.s(3);
  const double rightX = x + leftW + statsW + 2 * gap, rightW = w - leftW - statsW - 2 * gap;
  // The frame takes the height of the box it was given, not that of the content, so it can be
  // drawn first.
  c.box(b.x, b.y, b.w, b.h, 0.6);
  double left = b.y + pad;
  left += c.text(x, left, leftW, bold(h.name), 10).height;
  // Reads identity by position, here and in the next line, so it must hold at least three fields
  // with the role first.
  left += c.text(x, left, leftW, pairMarkup("Role", h.identity[0].value), text).height;
  left += c.text(x, left, leftW, pairs({h.identity[1], h.identity[2]}, "  "), text).height;
  double middle = b.y + pad;
  middle += statRow(c, h.stats.data(), h.stats.size(), x + leftW + gap, middle, statsW, 5, 10);
  // Takes at most the first body value; with an empty body the vector is empty too, and the line
  // below the statistics has no text.
  std::vector<Pair> bodyType(h.body.begin(), h.body.begin() + std::min<size_t>(1, h.body.size()));
  middle +=
      c.text(x + leftW + gap, middle + c.s(0.8), statsW, pairs(bodyType), text).height + c.s(0.8);
  double right = b.y + pad;
  for (const Pair& p : h.gear)
    if (p.label == "Weapon") right += c.text(rightX, right, rightW, pairs({p}), text).height;
  std::string best;
  // h.best holds indexes into h.skills, and each must be in range. A skill's name and value stay
  // together, so the run can break only between skills.
  for (size_t k : h.best)
    best += (best.empty() ? std::string() : std::string(formats::kSeparator)) +
            unbroken(markupOf(h.skills[k].label) + " " + bold(h.skills[k].value));
  right += c.text(rightX, right, rightW, bold("Best skills:") + " " + best, text).height;
  if (const std::string_view note = formats::firstNote(h); !note.empty())
    right += c.text(rightX, right, rightW, pairMarkup("Note", note), text).height;
  // The columns run side by side, so the lowest one sets the height. The top padding is already in
  // each column's start, and only the bottom one is added.
  return std::max({left, middle, right}) + pad - b.y;
}

namespace {

// A boxed section of the sheet: its heading, a rule, the content `fill` draws at x, y, w and
// returns the height of; the height of the whole box.
template <class Fill>
double sectionBox(Canvas& c, double x, double y, double w, std::string_view title, Fill&& fill) {
  const double pad = c.s(4);
  double inner = y + pad * 0.7;
  inner += headed(c, x + pad, inner, w - 2 * pad, title, 10) + c.s(1);
  // The content comes before the frame because only its returned height tells how tall the box has
  // to be. A fill that returned too little would let its text cross the lower edge.
  inner += fill(x + pad, inner, w - 2 * pad);
  const double height = inner + pad * 0.8 - y;
  c.box(x, y, w, height, 1);
  return height;
}

double lines(Canvas& c, const std::vector<std::string>& markup, double x, double y, double w,
             double size) {
  double height = 0;
  // Each text starts where the one before it ended, wrapped lines included, with no extra space
  // between them.
  for (const std::string& m : markup) height += c.text(x, y + height, w, m, size).height;
  return height;
}

std::vector<std::string> groupLines(const std::vector<Labelled>& groups) {
  std::vector<std::string> out;
  for (const Labelled& g : groups) out.push_back(pairMarkup(g.label, formats::itemsOf(g)));
  return out;
}

// A statistic's box with its derived values to its right.
double statWithValues(Canvas& c, const StatBox& stat, const std::vector<Pair>& values, double x,
                      double y, double w, double boxW) {
  // A row of one statistic takes the full boxW, so the caller decides how wide the box is, and the
  // values start s(4) to its right.
  const double boxH = statRow(c, &stat, 1, x, y, boxW, 8, 20);
  std::vector<std::string> markup;
  for (const Pair& p : values) markup.push_back(pairMarkup(p.label, p.value));
  const double textH = lines(c, markup, x + boxW + c.s(4), y, w - boxW - c.s(4), 10);
  return std::max(boxH, textH);
}

}  // namespace

double composeSheet(Canvas& c, const Handout& h, const Box& b) {
  const double text = 10.5;
  // A plain scaled space, which spread() does not widen; on the sheet only the rows of skills go
  // through c.gap().
  const double gap = c.s(3);
  double y = b.y;
  // The header band: the name large, role, sex and age as the fields of a form.
  {
    const double pad = c.s(5);
    const double fieldsW = b.w * 0.42;
    // The three pads are the left edge, the space before the fields and the right edge: at scale
    // 1, a width of 500 gives fields of 210 and a name of 275, and 210 + 275 + 15 = 500.
    const double nameW = b.w - fieldsW - 3 * pad;
    double left = y + pad;
    left += c.text(b.x + pad, left, nameW, bold(h.name), 22).height;
    left += c.text(b.x + pad, left, nameW, markupOf(h.origin), 8).height;
    const double fx = b.x + b.w - pad - fieldsW;
    // Shares of fieldsW for the fields in order, adding up to 1. The loop indexes them by field,
    // so identity may hold no more than three entries.
    const double widths[] = {0.6, 0.2, 0.2};
    double fieldX = fx, right = 0;
    for (size_t i = 0; i < h.identity.size(); ++i) {
      const double fw = fieldsW * widths[i];
      const double labelH = c.text(fieldX, y + pad, fw, markupOf(h.identity[i].label), 8).height;
      const double valueH =
          c.text(fieldX, y + pad + labelH, fw - c.s(2), bold(h.identity[i].value), 13).height;
      right = std::max(right, labelH + valueH);
      fieldX += fw;
    }
    const double height = std::max(left - y, right) + pad;
    c.box(b.x, y, b.w, height, 2);
    y += height + gap;
  }
  for (const formats::SectionInfo& info : formats::kSections) {
    switch (info.section) {
      case Section::Statistics:
        y += sectionBox(c, b.x, y, b.w, info.heading,
                        [&](double x, double top, double w) {
                          // Only the first seven statistics go in this row. The next section shows
                          // numbers 7 and 8 beside the values derived from them, so h.stats needs
                          // nine entries.
                          return statRow(c, h.stats.data(), 7, x, top, w, 8, 20);
                        }) +
             gap;
        break;
      case Section::BodyAndMovement:
        y += sectionBox(c, b.x, y, b.w, info.heading,
                        [&](double x, double top, double w) {
                          // The same sum that statRow makes for seven boxes with six gaps, so the
                          // two boxes here come out as wide as those in the row of statistics.
                          const double boxW = (w - 6 * c.s(1.5)) / 7;
                          const double half = w * 0.42;
                          // Both halves start at the same top, so the taller one is the height of
                          // the content.
                          return std::max(statWithValues(c, h.stats[7], h.move, x, top, half, boxW),
                                          statWithValues(c, h.stats[8], h.body, x + half + c.s(4),
                                                         top, w - half - c.s(4), boxW));
                        }) +
             gap;
        break;
      case Section::Skills:
        y += sectionBox(c, b.x, y, b.w, info.heading,
                        [&](double x, double top, double w) {
                          return skillColumns(c, h, h.skills.size(), x, top, w, text);
                        }) +
             gap;
        break;
      case Section::Cyberware:
        y += sectionBox(c, b.x, y, b.w, info.heading,
                        [&](double x, double top, double w) {
                          // This section is kept even when empty and says "None", whereas
                          // personality, gear and notes are left out with their heading.
                          return h.cyberware.empty()
                                     ? c.text(x, top, w, "None", text).height
                                     : lines(c, groupLines(h.cyberware), x, top, w, text);
                        }) +
             gap;
        break;
      case Section::Personality:
        if (!h.personality.empty())
          y += sectionBox(c, b.x, y, b.w, info.heading,
                          [&](double x, double top, double w) {
                            return lines(c, groupLines(h.personality), x, top, w, text);
                          }) +
               gap;
        break;
      case Section::Gear:
        if (!h.gear.empty())
          y += sectionBox(c, b.x, y, b.w, info.heading,
                          [&](double x, double top, double w) {
                            return c.text(x, top, w, pairs(h.gear, "     "), text).height;
                          }) +
               gap;
        break;
      case Section::Notes:
        if (!h.notes.empty())
          y += sectionBox(c, b.x, y, b.w, info.heading,
                          [&](double x, double top, double w) {
                            return c.text(x, top, w, notesMarkup(h), text).height;
                          }) +
               gap;
        break;
    }
  }
  // What is left of the page: ruled lines for the game master's own notes.
  const double used = y - b.y;
  const double room = b.y + b.h - y;
  // The lines only fill space that is left over, so a measuring pass skips them, and so does a
  // page with s(30) or less remaining.
  if (room > c.s(30) && c.drawing()) {
    const double pad = c.s(4);
    const double headH =
        headed(c, b.x + pad, y + pad * 0.7, b.w - 2 * pad, formats::kGmNotesHeading, 10);
    // The first line leaves s(16) under the heading and the others follow every s(18). The loop
    // stops a pad above the page's lower edge, where the box drawn after it ends.
    for (double line = y + pad * 0.7 + headH + c.s(16); line < b.y + b.h - pad; line += c.s(18))
      c.rule(b.x + pad, line, b.w - 2 * pad, 0.3);
    c.box(b.x, y, b.w, room, 1);
  }
  return used;
}

}  // namespace pdf

// The PDF writer: each character composed as a column of Pango layouts (headings, rules, text
// with tab stops), measured first and set smaller until it fits its box, then drawn on Cairo's
// PDF surface, which streams every finished page and embeds the font subsets at the end.
#include "pdf/pdf_writer.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formats/derived.h"
#include "formats/groups.h"

namespace pdf {
namespace {

using formats::Character;
using formats::Labelled;

constexpr const char* kFamily = "DejaVu Sans";
constexpr double kPt = formats::kPointsPerMm;
constexpr double kCardGap = 4 * kPt;        // between the cards of a page
constexpr double kCardPadding = 2.5 * kPt;  // inside a card's frame
// place() shrinks by 0.92 a step and stops before passing this: the last scale tried is 0.92 to
// the 14th, about 0.311, as one more step would give 0.286.
constexpr double kSmallestScale = 0.3;

// Text for Pango markup: &, < and > as entities.
std::string esc(std::string_view text) {
  // Working byte by byte leaves UTF-8 intact, since the bytes of a multi-byte character are all
  // 0x80 or above and match none of the three.
  std::string out;
  out.reserve(text.size() + 8);
  for (char ch : text) {
    if (ch == '&')
      out += "&amp;";
    else if (ch == '<')
      out += "&lt;";
    else if (ch == '>')
      out += "&gt;";
    else
      out += ch;
  }
  return out;
}

std::string bold(std::string_view text) {
  return "<b>" + esc(text) + "</b>";
}

// "<b>Label:</b> item; item" lines of groups, one a line.
std::string groupLines(const std::vector<Labelled>& groups) {
  // Returns an empty string for no groups, which callers test for or replace, because even an
  // empty layout takes up the height of a line.
  std::string text;
  for (const Labelled& g : groups) {
    if (!text.empty()) text += '\n';
    text += bold(std::string(g.label) + ":") + " ";
    for (size_t i = 0; i < g.items.size(); ++i) text += (i ? "; " : "") + esc(g.items[i]);
  }
  return text;
}

// A column of laid-out pieces, top to bottom, in a box of a given width; measured before it is
// drawn.
class Column {
 public:
  // The context is borrowed and must outlive the column; the layouts made by text() are owned and
  // released in the destructor.
  Column(PangoContext* context, double width, double scale)
      : context_(context), width_(width), scale_(scale) {}
  // A copy would hold the same layout pointers and release them a second time.
  Column(const Column&) = delete;
  Column& operator=(const Column&) = delete;
  ~Column() {
    for (Piece& p : pieces_)
      if (p.layout) g_object_unref(p.layout);
  }

  // A paragraph of markup at `size` points (times the scale), wrapped to the width. `tabs`
  // gives tab stops as fractions of the width; a negative one aligns right at its place.
  void text(const std::string& markup, double size, std::initializer_list<double> tabs = {},
            double spaceBefore = 0) {
    // y_ is the running bottom edge of the column, measured from its own top; draw() adds the
    // place on the page later.
    y_ += spaceBefore * scale_;
    PangoLayout* layout = pango_layout_new(context_);
    PangoFontDescription* font = pango_font_description_new();
    // The static variant keeps the pointer without copying the name, which is fine for a constant
    // that lives as long as the program.
    pango_font_description_set_family_static(font, kFamily);
    // An absolute size is in device units, here the points of the page, times PANGO_SCALE.
    pango_font_description_set_absolute_size(font, size * scale_ * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_width(layout, static_cast<int>(width_ * PANGO_SCALE));
    // Breaks between words where possible and inside a word that is wider than the line by itself.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    if (tabs.size()) {
      // FALSE means that the positions are in Pango units, not pixels. The layout takes a copy of
      // the array, so it is freed right after.
      PangoTabArray* array = pango_tab_array_new(static_cast<int>(tabs.size()), FALSE);
      int i = 0;
      for (double t : tabs) {
        // In a column 200 points wide, a stop of -0.46 becomes a right-aligned stop at 92 points.
        pango_tab_array_set_tab(array, i++, t < 0 ? PANGO_TAB_RIGHT : PANGO_TAB_LEFT,
                                static_cast<int>(std::abs(t) * width_ * PANGO_SCALE));
      }
      pango_layout_set_tabs(layout, array);
      pango_tab_array_free(array);
    }
    // Everything that is not markup must have gone through esc() before, or a stray & or < would
    // make the markup invalid.
    pango_layout_set_markup(layout, markup.c_str(), -1);
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    const double right = (logical.x + logical.width) / double(PANGO_SCALE);
    // The margin of 0.01 point absorbs rounding to Pango units. Once set, the flag stays, so one
    // piece that is too wide makes the whole column fail fits().
    if (right > width_ + 0.01) tooWide_ = true;
    // The piece records the top of its layout, so this comes before y_ moves down by the layout's
    // height.
    pieces_.push_back({layout, y_});
    y_ += logical.height / double(PANGO_SCALE);
  }

  // A heading of a section, with a rule under it.
  void heading(std::string_view title, double size) {
    // The space above grows with the title: 12 points of type get 7.2 points before them, times
    // the scale.
    text(bold(title), size, {}, size * 0.6);
    rule(0.6);
    y_ += size * 0.2 * scale_;
  }

  void rule(double thickness) {
    // Cairo strokes to both sides of a path, so the line runs half a thickness down and covers
    // exactly y_ to y_ + thickness. The thickness itself is not scaled.
    pieces_.push_back({nullptr, y_ + 0.5 * thickness, thickness});
    y_ += thickness + 0.5 * scale_;
  }

  void space(double points) { y_ += points * scale_; }

  // Tells something only after all pieces have been added, since both y_ and tooWide_ build up as
  // they come.
  bool fits(double height) const { return !tooWide_ && y_ <= height; }

  // x and y are the top left corner of the box. Nothing is checked or clipped here; the caller
  // decides by fits() whether this column is the one to draw.
  void draw(cairo_t* cr, double x, double y) const {
    for (const Piece& p : pieces_) {
      if (p.layout) {
        cairo_move_to(cr, x, y + p.y);
        pango_cairo_show_layout(cr, p.layout);
      } else {
        cairo_set_line_width(cr, p.thickness);
        cairo_move_to(cr, x, y + p.y);
        cairo_line_to(cr, x + width_, y + p.y);
        cairo_stroke(cr);
      }
    }
  }

 private:
  struct Piece {
    PangoLayout* layout;  // nullptr: a rule
    double y;
    double thickness = 0;
  };
  PangoContext* context_;
  double width_;
  double scale_;
  double y_ = 0;
  bool tooWide_ = false;
  std::vector<Piece> pieces_;
};

// The name, or "(no name)", and "Role · sex M · age 26".
std::string identity(const Character& c) {
  return esc(c.role) + " · sex " + esc(c.sex) + " · age " + formats::numberText(c.age);
}

// Both lines are set with the same tab stops, so each value stands under its name. withCurrent
// puts the current values into the table, as the cards do; the sheet gives them a line of their
// own.
std::string statsTable(const Character& c, bool withCurrent) {
  std::string names, values;
  for (size_t s = 0; s < formats::kStatNames.size(); ++s) {
    names += (s ? "\t" : "") + std::string(formats::kStatNames[s]);
    values += (s ? "\t" : "") +
              esc(withCurrent ? formats::statWithCurrent(c, s) : formats::numberText(c.stats[s]));
  }
  return "<b>" + names + "</b>\n" + values;
}

// Ten skills in two columns, each name with its value at the column's right.
std::string skillsTable(const Character& c) {
  std::string text;
  // Reads the skills in pairs, 0 and 1 up to 8 and 9, so the character must hold at least ten.
  for (int k = 0; k < 10; k += 2) {
    if (k) text += '\n';
    text += esc(c.skills[k].name) + "\t" + formats::numberText(c.skills[k].value) + "\t" +
            esc(c.skills[k + 1].name) + "\t" + formats::numberText(c.skills[k + 1].value);
  }
  return text;
}

// The first column starts at the left edge without a tab, so eight stops at ninths of the width
// serve nine columns.
constexpr std::initializer_list<double> kStatTabs = {1 / 9.0, 2 / 9.0, 3 / 9.0, 4 / 9.0,
                                                     5 / 9.0, 6 / 9.0, 7 / 9.0, 8 / 9.0};
// The first value ends at 46% of the width, the second name starts at 52% and the second value
// ends at the right edge, which leaves a gap between the two halves.
constexpr std::initializer_list<double> kSkillTabs = {-0.46, 0.52, -1.0};

std::string notesText(const Character& c) {
  std::string text;
  const auto notes = formats::noteLines(c);
  for (size_t i = 0; i < notes.size(); ++i) text += (i ? "\n" : "") + esc(notes[i]);
  return text;
}

// Both screens of the character sheet, one after the other, as one page.
void composeSheet(Column& col, const Character& c) {
  // place() may run this several times for one character, each time on a new column with a smaller
  // scale, so it only adds pieces and changes nothing else.
  col.text(bold(formats::displayName(c)), 18);
  col.text(identity(c) + " · edition " + std::string(c.edition->version) +
               (c.seed ? " · seed " + std::to_string(*c.seed) : std::string()),
           10, {}, 2);
  col.heading("Statistics", 12);
  col.text(statsTable(c, false), 10, kStatTabs);
  if (const std::string current = formats::currentValues(c); !current.empty())
    col.text("Current values: " + esc(current), 10, {}, 3);
  const formats::DerivedValues derived = formats::derivedValues(c);
  col.heading("Print values", 12);
  col.text(esc(formats::derivedLine(derived, 0, 3)) + "\n" + esc(formats::derivedLine(derived, 3)),
           10);
  col.heading("Skills", 12);
  col.text(skillsTable(c), 10, kSkillTabs);
  col.heading("Cyberware", 12);
  const auto cyberware = formats::cyberwareGroups(c);
  col.text(cyberware.empty() ? std::string("None") : groupLines(cyberware), 10);
  col.heading("Personality and gear", 12);
  auto gear = formats::personalityGroups(c);
  // Clothing and weapon join the list as groups of one item, so that groupLines gives them the
  // same bold labels as the rest.
  if (!c.clothing.empty()) gear.push_back({"Clothing / armour", {c.clothing}});
  if (!c.weapon.empty()) gear.push_back({"Weapon", {c.weapon}});
  if (!gear.empty()) col.text(groupLines(gear), 10);
  // The heading is added only together with its text, so a character without notes gets no empty
  // section.
  if (const std::string notes = notesText(c); !notes.empty()) {
    col.heading("Notes", 12);
    col.text(notes, 10);
  }
}

// The compact stat block of a card.
void composeCard(Column& col, const Character& c) {
  col.text(bold(formats::displayName(c)), 11);
  col.text(identity(c), 7.5, {}, 1);
  col.rule(0.5);
  col.text(statsTable(c, true), 7.5, kStatTabs);
  col.text(esc(formats::derivedLine(formats::derivedValues(c))), 7.5, {}, 1.5);
  col.rule(0.5);
  col.text(skillsTable(c), 7.5, kSkillTabs);
  col.rule(0.5);
  std::string gear = bold("Weapon:") + " " + esc(c.weapon);
  if (!c.clothing.empty()) gear += " · " + bold("Clothing / armour:") + " " + esc(c.clothing);
  col.text(gear, 7.5);
  if (const std::string cyberware = formats::groupsLine(formats::cyberwareGroups(c));
      !cyberware.empty())
    col.text(bold("Cyberware:") + " " + esc(cyberware), 7.5, {}, 1.5);
  if (const std::string personality = formats::itemsLine(formats::personalityGroups(c));
      !personality.empty())
    col.text(bold("Personality:") + " " + esc(personality), 7.5, {}, 1.5);
  if (const std::string notes = notesText(c); !notes.empty()) {
    col.rule(0.5);
    col.text(notes, 7.5);
  }
}

// Declared ahead because begin() passes it to Cairo, while its body needs the complete PdfWriter.
cairo_status_t writeChunk(void* closure, const unsigned char* data, unsigned int length);

// Pages are made on one surface that the first write() opens, or end() if nothing was written.
// Cairo hands the bytes to writeChunk, which sends them to the output stream; close() finishes the
// file and releases everything.
class PdfWriter : public formats::Writer {
 public:
  // options.paper is read here and must not be null. The page size is kept in points, the unit of
  // a PDF surface.
  PdfWriter(std::ostream& out, const formats::WriterOptions& options)
      : Writer(out),
        layout_(options.layout),
        width_(options.paper->widthMm * kPt),
        height_(options.paper->heightMm * kPt) {}

  ~PdfWriter() override {
    // A writer given up unfinished writes nothing more.
    discard_ = true;
    // Finishing the surface makes Cairo write the rest of the file, so discard_ has to be set
    // before. After end() the surface is gone and this does nothing.
    close();
  }

  void begin() override {
    // Cairo keeps this as the closure for later writes, so the writer must stay at its address
    // while the surface is open.
    surface_ = cairo_pdf_surface_create_for_stream(writeChunk, this, width_, height_);
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, "Characters");
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "korvanpc");
    cr_ = cairo_create(surface_);
    context_ = pango_cairo_create_context(cr_);
    pango_cairo_context_set_resolution(context_, 72);  // font sizes in points, as the page
    cairo_font_options_t* fonts = cairo_font_options_create();
    // Hinting fits glyphs and their advances to a pixel grid, which a PDF page does not have.
    // Without it the widths follow the scale evenly from one attempt of place() to the next.
    cairo_font_options_set_hint_style(fonts, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fonts, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context_, fonts);
    cairo_font_options_destroy(fonts);
    cairo_set_source_rgb(cr_, 0, 0, 0);
  }

  void write(const Character& c) override {
    if (!surface_) begin();
    const double margin = formats::kMarginMm * kPt;
    const double innerWidth = width_ - 2 * margin;
    const double innerHeight = height_ - 2 * margin;
    if (layout_ == formats::Layout::Sheet) {
      place(c, composeSheet, margin, margin, innerWidth, innerHeight);
      // Sends the page out and starts a new one; every sheet ends its own page.
      cairo_show_page(cr_);
      return;
    }
    const double cardWidth = (innerWidth - kCardGap) / 2;
    const double cardHeight = (innerHeight - kCardGap) / 2;
    // Slots fill left to right, then down: the seventh card has cards_ = 6, so slot 2, which is
    // column 0 of row 1.
    const int slot = static_cast<int>(cards_++ % 4);
    const double x = margin + (slot % 2) * (cardWidth + kCardGap);
    const double y = margin + (slot / 2) * (cardHeight + kCardGap);
    cairo_set_line_width(cr_, 0.8);
    // The path lies 0.4 inside the card, half the line width, so the stroke's outer edge falls on
    // the card's edge.
    cairo_rectangle(cr_, x + 0.4, y + 0.4, cardWidth - 0.8, cardHeight - 0.8);
    cairo_stroke(cr_);
    place(c, composeCard, x + kCardPadding, y + kCardPadding, cardWidth - 2 * kCardPadding,
          cardHeight - 2 * kCardPadding);
    // A page with fewer cards stays open, for the next write() or for end() to finish.
    if (slot == 3) cairo_show_page(cr_);
  }

  void end() override {
    if (!surface_) begin();
    // A page of fewer than four cards, or an empty document's one blank page.
    if (cards_ % 4 || (layout_ == formats::Layout::Sheet && !wrote_) ||
        (layout_ == formats::Layout::Card && cards_ == 0))
      cairo_show_page(cr_);
    // The status is known only after closing, since the last parts of the file are written then. A
    // failed write to the stream also arrives here, as a write error.
    const cairo_status_t status = close();
    if (status != CAIRO_STATUS_SUCCESS)
      throw formats::FormatError(std::string("cannot make the PDF: ") +
                                 cairo_status_to_string(status));
  }

  bool discard_ = false;

 private:
  template <class Compose>
  void place(const Character& c, Compose&& compose, double x, double y, double w, double h) {
    wrote_ = true;
    // The column is composed anew for every scale, because smaller type breaks its lines
    // elsewhere. The second condition ends the loop: at the smallest scale the column is drawn
    // whatever fits() says.
    for (double scale = 1;; scale *= 0.92) {
      Column col(context_, w, scale);
      compose(col, c);
      if (col.fits(h) || scale * 0.92 < kSmallestScale) {
        col.draw(cr_, x, y);
        return;
      }
    }
  }

  cairo_status_t close() {
    if (!surface_) return CAIRO_STATUS_SUCCESS;
    // The context and the drawing context go first, then the surface is finished. Its status must
    // be read between finishing and destroying: earlier it would miss the errors of the last
    // writes, later the surface is gone.
    if (context_) g_object_unref(context_);
    context_ = nullptr;
    cairo_destroy(cr_);
    cr_ = nullptr;
    cairo_surface_finish(surface_);
    const cairo_status_t status = cairo_surface_status(surface_);
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    return status;
  }

  formats::Layout layout_;
  double width_, height_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  PangoContext* context_ = nullptr;
  long long cards_ = 0;
  bool wrote_ = false;

  friend cairo_status_t writeChunk(void*, const unsigned char*, unsigned int);
};

cairo_status_t writeChunk(void* closure, const unsigned char* data, unsigned int length) {
  auto* writer = static_cast<PdfWriter*>(closure);
  // Reporting success lets Cairo finish in the normal way while the bytes are dropped.
  if (writer->discard_) return CAIRO_STATUS_SUCCESS;
  writer->out.write(reinterpret_cast<const char*>(data), length);
  // Cairo keeps the error in the surface, where close() finds it.
  return writer->out ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

std::unique_ptr<formats::Writer> makePdfWriter(std::ostream& out,
                                               const formats::WriterOptions& options) {
  return std::make_unique<PdfWriter>(out, options);
}

}  // namespace pdf

// Pango text and Cairo lines of the PDF handouts.
#include "pdf/canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "formats/handout.h"

namespace pdf {
namespace {

// Sets type with Pango and strokes lines with Cairo, or only measures when the canvas does not
// draw. Plain text first becomes markup, in which spans mark what may not break. A canvas takes
// the natural size of that markup, wraps it only when it is too wide, and shares measures and
// layouts with other canvases through Measures. Fetching a layout also sets factor_, which
// measuring and drawing then rely on, so a layout must be used before the next one is fetched.
constexpr const char* kFamily = "DejaVu Sans";
// Lines break only between words: no hyphen is ever added, whatever the text's language.
constexpr std::string_view kOpen = "<span insert_hyphens=\"false\">";
constexpr std::string_view kKeep = "<span allow_breaks=\"false\">";

// Working byte by byte is fine for UTF-8, where these three characters never occur inside a longer
// sequence. Quotes stay as they are, since the text goes between tags and not into attributes.
std::string escaped(std::string_view text) {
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

}  // namespace

// A piece of text that may not break, as markup.
std::string pieceMarkup(std::string_view piece) {
  return piece.find_first_of(" /-") != std::string_view::npos ? unbroken(escaped(piece))
                                                              : escaped(piece);
}

std::string markupOf(std::string_view text, bool bindTail) {
  std::string out;
  for (std::string_view piece : formats::textPieces(text, bindTail))
    out += (out.empty() ? "" : " ") + pieceMarkup(piece);
  return out;
}

std::string pairMarkup(std::string_view label, std::string_view value) {
  const std::vector<std::string_view> pieces = formats::textPieces(value, true);
  std::string out = bold(std::string(label) + ":");
  // The first word is only escaped, because the span put around label and word already keeps it
  // whole. An empty value leaves just the label and its colon.
  if (!pieces.empty()) out += " " + escaped(pieces[0]);
  out = unbroken(out);
  for (size_t i = 1; i < pieces.size(); ++i) out += " " + pieceMarkup(pieces[i]);
  return out;
}

// Takes finished markup and escapes nothing, whereas bold() takes plain text; bold therefore goes
// inside unbroken and not the other way round.
std::string unbroken(const std::string& markup) {
  return std::string(kKeep) + markup + "</span>";
}

std::string bold(std::string_view text) {
  return "<b>" + markupOf(text) + "</b>";
}

Measures::~Measures() {
  for (auto& [key, layout] : layouts_) g_object_unref(layout);
}

// The pointer holds until keep() empties the table.
const Extent* Measures::find(const std::string& markup) const {
  const auto it = kept_.find(markup);
  return it == kept_.end() ? nullptr : &it->second;
}

void Measures::keep(const std::string& markup, Extent unit) {
  if (kept_.size() >= kMostKept) kept_.clear();
  kept_.emplace(markup, unit);
}

// Lends the layout without adding a reference; it may be gone after the next keepLayout().
PangoLayout* Measures::layout(const std::string& key) const {
  const auto it = layouts_.find(key);
  return it == layouts_.end() ? nullptr : it->second;
}

void Measures::keepLayout(const std::string& key, PangoLayout* layout) {
  // The table holds bare pointers, so the references are given back before it is cleared. The key
  // must be one that layout() did not find: emplace keeps an existing entry, and the new layout
  // would then have no owner.
  if (layouts_.size() >= kMostLayouts) {
    for (auto& [k, l] : layouts_) g_object_unref(l);
    layouts_.clear();
  }
  layouts_.emplace(key, layout);
}

Canvas::Canvas(cairo_t* cr, PangoContext* context, double scale, bool draw, Measures& measures)
    : cr_(cr),
      context_(context),
      measures_(measures),
      font_(pango_font_description_new()),
      scale_(scale),
      draw_(draw) {
  // Pango keeps this pointer instead of copying the name, which works because kFamily lives as
  // long as the program.
  pango_font_description_set_family_static(font_, kFamily);
}

Canvas::~Canvas() {
  pango_font_description_free(font_);
}

namespace {

// Pango sets the type at one of a few sizes, an eighth of a point apart, and the drawing is
// scaled to the size asked for: a font is found once for each such size, not for every scale
// a card is tried at.
double baseSize(double points) {
  // Rounds down: 7.53 * 8 = 60.24 becomes 60, so 7.5 points. Sizes under 1 are set at 1.
  return std::max(1.0, std::floor(points * 8) / 8);
}

}  // namespace

void Canvas::setUp(PangoLayout* layout, double base, int width, const std::string& markup) {
  pango_font_description_set_absolute_size(font_, base * PANGO_SCALE);
  pango_layout_set_font_description(layout, font_);
  pango_layout_set_width(layout, width);
  const std::string full = std::string(kOpen) + markup + "</span>";
  pango_layout_set_markup(layout, full.c_str(), static_cast<int>(full.size()));
}

PangoLayout* Canvas::laidOut(const std::string& markup, double size, double width) {
  const double base = baseSize(size);
  // Set before the lookup, so that a kept layout gets the right factor too. At scale 0.9, size 10
  // is set at 10 with factor 0.9, and a width of 90 becomes 100 in the layout's own measure.
  factor_ = s(size) / base;
  const int pangoWidth = width > 0 ? static_cast<int>(width / factor_ * PANGO_SCALE) : -1;
  std::string key = markup;
  // The 0 bytes keep the parts of the key apart, so markup ending in digits cannot run into the
  // size.
  key += '\0';
  key += std::to_string(base);
  key += '\0';
  key += std::to_string(pangoWidth);
  if (PangoLayout* kept = measures_.layout(key)) return kept;
  PangoLayout* layout = pango_layout_new(context_);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
  setUp(layout, base, pangoWidth, markup);
  measures_.keepLayout(key, layout);
  return layout;
}

Extent Canvas::extentOf(PangoLayout* layout) const {
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  return {(logical.x + logical.width) / double(PANGO_SCALE) * factor_,
          logical.height / double(PANGO_SCALE) * factor_};
}

Extent Canvas::natural(const std::string& markup, double size) {
  const double points = s(size);
  // A hit returns without touching factor_, which is why text() fetches the layout itself before
  // it draws. A width of 40 at 8 points is kept as 5 and gives 30 at 6 points, so size and scale
  // must be above 0.
  if (const Extent* unit = measures_.find(markup))
    return {unit->width * points, unit->height * points};
  const Extent e = extentOf(laidOut(markup, size, 0));
  measures_.keep(markup, {e.width / points, e.height / points});
  return e;
}

Extent Canvas::text(double x, double y, double width, const std::string& markup, double size) {
  // A text that fits on one line needs no layout to be measured.
  Extent e = natural(markup, size);
  PangoLayout* shown = nullptr;
  if (width > 0 && e.width > width + 0.01) {
    shown = laidOut(markup, size, width);
    e = extentOf(shown);
    // Still too wide after wrapping means a part that cannot break: 100 wide in a room of 90
    // records a share of 0.9.
    if (e.width > width + 0.01) overflowBy(width / e.width);
  } else if (draw_) {
    shown = laidOut(markup, size, 0);
  }
  if (draw_) {
    cairo_save(cr_);
    cairo_translate(cr_, x, y);
    // Scaling after the translation shrinks the text towards its own top left corner, so x and y
    // stay in page points.
    cairo_scale(cr_, factor_, factor_);
    cairo_move_to(cr_, 0, 0);
    pango_cairo_show_layout(cr_, shown);
    cairo_restore(cr_);
  }
  return e;
}

Extent Canvas::centred(double x, double y, double width, const std::string& markup, double size) {
  const Extent e = natural(markup, size);
  if (e.width > width + 0.01) overflowBy(width / e.width);
  if (draw_) text(x + (width - e.width) / 2, y, 0, markup, size);
  return e;
}

// Drawing is off only for this call, but a text that is too wide still lowers widthShare_.
Extent Canvas::measure(const std::string& markup, double size, double width) {
  const bool draw = draw_;
  draw_ = false;
  const Extent e = text(0, 0, width, markup, size);
  draw_ = draw;
  return e;
}

void Canvas::box(double x, double y, double w, double h, double line) {
  if (!draw_) return;
  cairo_set_line_width(cr_, line);
  cairo_rectangle(cr_, x + line / 2, y + line / 2, w - line, h - line);
  cairo_stroke(cr_);
}

void Canvas::rule(double x, double y, double w, double line) {
  if (!draw_) return;
  cairo_set_line_width(cr_, line);
  cairo_move_to(cr_, x, y);
  cairo_line_to(cr_, x + w, y);
  cairo_stroke(cr_);
}

void Canvas::leader(double x1, double x2, double y) {
  if (!draw_ || x2 - x1 < s(4)) return;
  const double gap = s(2.4);
  // Dots on a grid of the gap, so that the leaders of a column line up: a dashed stroke of
  // round caps and dashes of no length.
  const double first = std::ceil((x1 + s(1.5)) / gap) * gap;
  // At scale 1, from 10 to 20: the first dot is at 5 * 2.4 = 12 and the end at 17.5, so dots fall
  // at 12, 14.4 and 16.8.
  const double last = x2 - s(2.5);
  if (last < first) return;
  const double dashes[] = {0, gap};
  cairo_save(cr_);
  cairo_set_line_width(cr_, s(0.7));
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
  cairo_set_dash(cr_, dashes, 2, 0);
  cairo_move_to(cr_, first, y);
  cairo_line_to(cr_, last + 0.01, y);
  cairo_stroke(cr_);
  cairo_restore(cr_);
}

}  // namespace pdf

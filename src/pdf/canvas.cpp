// Pango text and Cairo lines of the PDF handouts.
#include "pdf/canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "formats/handout.h"

namespace pdf {
namespace {

constexpr const char* kFamily = "DejaVu Sans";
// Lines break only between words: no hyphen is ever added, whatever the text's language.
constexpr std::string_view kOpen = "<span insert_hyphens=\"false\">";
constexpr std::string_view kKeep = "<span allow_breaks=\"false\">";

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

std::string markupOf(std::string_view text, bool bindTail) {
  std::string out;
  for (std::string_view piece : formats::textPieces(text, bindTail)) {
    if (!out.empty()) out += ' ';
    if (piece.find_first_of(" /-") != std::string_view::npos)
      out += unbroken(escaped(piece));
    else
      out += escaped(piece);
  }
  return out;
}

std::string pairMarkup(std::string_view label, std::string_view value) {
  const size_t space = value.find(' ');
  const std::string_view first = value.substr(0, space);
  std::string out =
      std::string(kKeep) + bold(std::string(label) + ":") + " " + escaped(first) + "</span>";
  if (space != std::string_view::npos) out += " " + markupOf(value.substr(space + 1));
  return out;
}

std::string unbroken(const std::string& markup) {
  return std::string(kKeep) + markup + "</span>";
}

std::string bold(std::string_view text) {
  return "<b>" + markupOf(text) + "</b>";
}

Canvas::Canvas(cairo_t* cr, PangoContext* context, double scale, bool draw)
    : cr_(cr),
      layout_(pango_layout_new(context)),
      font_(pango_font_description_new()),
      scale_(scale),
      draw_(draw) {
  pango_font_description_set_family_static(font_, kFamily);
  pango_layout_set_wrap(layout_, PANGO_WRAP_WORD);
}

Canvas::~Canvas() {
  pango_font_description_free(font_);
  g_object_unref(layout_);
}

Extent Canvas::text(double x, double y, double width, const std::string& markup, double size) {
  pango_font_description_set_absolute_size(font_, s(size) * PANGO_SCALE);
  pango_layout_set_font_description(layout_, font_);
  pango_layout_set_width(layout_, width > 0 ? static_cast<int>(width * PANGO_SCALE) : -1);
  const std::string full = std::string(kOpen) + markup + "</span>";
  pango_layout_set_markup(layout_, full.c_str(), static_cast<int>(full.size()));
  PangoRectangle logical;
  pango_layout_get_extents(layout_, nullptr, &logical);
  const Extent e{(logical.x + logical.width) / double(PANGO_SCALE),
                 logical.height / double(PANGO_SCALE)};
  if (width > 0 && e.width > width + 0.01) overflow_ = true;
  if (draw_) {
    cairo_move_to(cr_, x, y);
    pango_cairo_show_layout(cr_, layout_);
  }
  return e;
}

Extent Canvas::centred(double x, double y, double width, const std::string& markup, double size) {
  const Extent e = measure(markup, size);
  if (e.width > width + 0.01) overflow_ = true;
  if (draw_) text(x + (width - e.width) / 2, y, 0, markup, size);
  return e;
}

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
  const double radius = s(0.35);
  // Dots on a grid of the gap, so that the leaders of a column line up.
  for (double x = std::ceil((x1 + s(1.5)) / gap) * gap; x <= x2 - s(1.5); x += gap) {
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, x, y, radius, 0, 2 * 3.14159265358979);
  }
  cairo_fill(cr_);
}

}  // namespace pdf

// Drawing for the PDF handouts: Pango text, boxes, rules and dot leaders on a Cairo context, in
// points from the page's top left. A canvas that does not draw only measures, so a layout is
// composed once to find its height at a type scale and once more to be drawn.
#pragma once
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

namespace pdf {

// Text for Pango markup: &, < and > as entities; a word with a slash or a hyphen kept
// whole; with
// `bindTail` the last two words kept on one line, so that no line of one short word ends it.
std::string markupOf(std::string_view text, bool bindTail = false);
// "<b>label:</b> value": the label and the value's first word never broken apart.
std::string pairMarkup(std::string_view label, std::string_view value);
std::string bold(std::string_view text);
// Markup kept on one line.
std::string unbroken(const std::string& markup);

struct Extent {
  double width, height;
};

// What canvases keep across each other: the natural extent of texts set on one line at 1 point
// (type without hinting grows in proportion to its size, so one measure serves every size),
// and laid-out texts, so that the short ones that come again and again (the statistics' names,
// the numbers) are shaped once and a text measured at the scale it is drawn at is drawn as it
// was measured.
class Measures {
 public:
  Measures() = default;
  Measures(const Measures&) = delete;
  Measures& operator=(const Measures&) = delete;
  ~Measures();
  const Extent* find(const std::string& markup) const;
  void keep(const std::string& markup, Extent unit);
  PangoLayout* layout(const std::string& key) const;
  void keepLayout(const std::string& key, PangoLayout* layout);  // takes the reference

 private:
  static constexpr size_t kMostKept = 1 << 15;
  static constexpr size_t kMostLayouts = 1 << 12;
  std::unordered_map<std::string, Extent> kept_;
  std::unordered_map<std::string, PangoLayout*> layouts_;
};

class Canvas {
 public:
  // `draw` false: measure only. Sizes and spaces given to the canvas are multiplied by `scale`.
  Canvas(cairo_t* cr, PangoContext* context, double scale, bool draw, Measures& measures);
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  ~Canvas();

  double s(double points) const { return points * scale_; }
  // A space between parts, widened by the spread that shares out a box's unused height; the
  // canvas adds up the spaces it gave at spread 1.
  double gap(double points) {
    gaps_ += s(points);
    return s(points) * spread_;
  }
  double gaps() const { return gaps_; }
  void spread(double factor) { spread_ = factor; }
  bool drawing() const { return draw_; }
  // Set text wider than its room (a word that cannot break) makes the composition not fit.
  bool overflowed() const { return widthShare_ < 1; }
  // The smallest share of its text's width that a place had room for (1: all fitted).
  double widthShare() const { return widthShare_; }

  // Markup at `size` points (scaled) wrapped to `width` (<= 0: one line, unwrapped), its top
  // left at x, y.
  Extent text(double x, double y, double width, const std::string& markup, double size);
  // The same centred in the room of `width`.
  Extent centred(double x, double y, double width, const std::string& markup, double size);
  // Only the extent, wrapped to `width` (<= 0: the natural width of one line).
  Extent measure(const std::string& markup, double size, double width = 0);
  void box(double x, double y, double w, double h, double line);
  void rule(double x, double y, double w, double line);
  // A row of dots from x1 to x2 on the baseline y.
  void leader(double x1, double x2, double y);

 private:
  Extent natural(const std::string& markup, double size);
  void overflowBy(double share) { widthShare_ = std::min(widthShare_, share); }
  // The layout of a text at a size, wrapped to a width (<= 0: one line), kept in the
  // measures; sets the factor it is drawn at.
  PangoLayout* laidOut(const std::string& markup, double size, double width);
  void setUp(PangoLayout* layout, double base, int width, const std::string& markup);
  Extent extentOf(PangoLayout* layout) const;

  cairo_t* cr_;
  PangoContext* context_;
  Measures& measures_;
  PangoFontDescription* font_;
  double scale_;
  double spread_ = 1;
  double gaps_ = 0;
  bool draw_;
  double widthShare_ = 1;
  double factor_ = 1;  // the drawing's scale of the layout last set
};

}  // namespace pdf

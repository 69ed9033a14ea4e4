// The PDF writer: a page's characters gathered, each composed (pdf/handout_pages.h) at the
// largest type scale at which it fits its box, the cards of a page set at one scale where they
// fit it, then drawn on Cairo's PDF surface, which streams every finished page and embeds the
// font subsets at the end.
#include "pdf/pdf_writer.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "formats/handout.h"
#include "pdf/handout_pages.h"

namespace pdf {
namespace {

using formats::Character;
using formats::Layout;

constexpr double kPt = formats::kPointsPerMm;
constexpr double kCardGap = 4 * kPt;      // between the cards of a page
constexpr double kBandGap = 1.2 * kPt;    // between the bands of a roster
constexpr double kCardPadding = 3 * kPt;  // inside a card's frame
constexpr double kSmallestScale = 0.3;
// Cards whose own best scale is below this share of the page's largest keep their own, so that
// one crowded card does not shrink its neighbours.
constexpr double kSharedScale = 0.75;
constexpr double kWidestSpread = 12;

// Declared ahead because begin() passes it to Cairo, while its body needs the complete PdfWriter.
cairo_status_t writeChunk(void* closure, const unsigned char* data, unsigned int length);

class PdfWriter : public formats::Writer {
 public:
  PdfWriter(std::ostream& out, const formats::WriterOptions& options)
      : Writer(out),
        options_(options),
        grid_(formats::pageGrid(options.layout)),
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
    page_.push_back(formats::handoutOf(c, options_));
    if (static_cast<int>(page_.size()) == grid_.perPage()) showPage();
  }

  void end() override {
    if (!surface_) begin();
    // A page not filled, or an empty document's one blank page.
    if (!page_.empty() || pages_ == 0) showPage();
    const cairo_status_t status = close();
    if (status != CAIRO_STATUS_SUCCESS)
      throw formats::FormatError(std::string("cannot make the PDF: ") +
                                 cairo_status_to_string(status));
  }

  bool discard_ = false;

 private:
  // The box of the n-th place of a page.
  Box place(int n) const {
    const double margin = formats::kMarginMm * kPt;
    const double gap = options_.layout == Layout::Roster ? kBandGap : kCardGap;
    const double w = (width_ - 2 * margin - (grid_.columns - 1) * gap) / grid_.columns;
    const double h = (height_ - 2 * margin - (grid_.rows - 1) * gap) / grid_.rows;
    return {margin + (n % grid_.columns) * (w + gap), margin + (n / grid_.columns) * (h + gap), w,
            h};
  }

  // A card's content box inside its frame.
  static Box inside(const Box& b) {
    return {b.x + kCardPadding, b.y + kCardPadding, b.w - 2 * kCardPadding, b.h - 2 * kCardPadding};
  }

  double compose(Canvas& canvas, const formats::Handout& h, const Box& b) const {
    switch (options_.layout) {
      case Layout::Sheet:
        return composeSheet(canvas, h, b);
      case Layout::Roster:
        return composeBand(canvas, h, b);
      case Layout::Card:
      case Layout::Mini:
        break;
    }
    return composeCard(canvas, h, inside(b), options_.layout == Layout::Mini);
  }

  // A handout composed at a scale: the height it needs and the spaces it gave (Canvas::gap).
  struct Trial {
    double scale, height, gaps, widthShare;
  };

  Trial trial(const formats::Handout& h, const Box& b, double scale) const {
    Canvas canvas(cr_, context_, scale, false, measures_);
    const double height = compose(canvas, h, b);
    return {scale, height, canvas.gaps(), canvas.widthShare()};
  }

  double room(const Box& b) const {
    return options_.layout == Layout::Card || options_.layout == Layout::Mini
               ? b.h - 2 * kCardPadding
               : b.h;
  }

  // The trial at the largest scale up to `most` at which the handout fits its box, to within
  // 3%: each try guesses the next from how far the last one missed, by its height and by the
  // widest text that had no room (both grow about in proportion to the scale), halving the
  // bracket where a guess falls outside it. A text too wide at one scale is too wide at every
  // larger one.
  Trial bestFit(const formats::Handout& h, const Box& b, double most) const {
    Trial best{kSmallestScale, 0, 0, 1};
    // The last handout's scale is the best first guess: characters are much alike.
    double hi = most * 1.001, scale = std::min(lastScale_, most);
    for (int tries = 0; tries < 6 && hi > best.scale * 1.03; ++tries) {
      const Trial t = trial(h, b, scale);
      const double tall = room(b) / t.height;
      const bool fits = tall >= 1 && t.widthShare >= 1;
      if (fits)
        best = t;
      else
        hi = scale;
      if (t.widthShare < 1) hi = std::min(hi, scale * t.widthShare * 1.005);
      const double next = scale * std::min(tall, t.widthShare) * (fits ? 0.998 : 0.995);
      scale = next > best.scale && next < hi ? std::min(next, hi / 1.001) : (best.scale + hi) / 2;
    }
    if (best.height == 0) best = trial(h, b, best.scale);  // nothing fitted: the smallest
    lastScale_ = best.scale;
    return best;
  }

  // How far a card's spaces widen to share out the height its content leaves.
  double spread(const Trial& t, const Box& b) const {
    const double left = room(b) - t.height;
    return t.gaps > 0 && left > 0 ? std::min(kWidestSpread, 1 + left / t.gaps) : 1;
  }

  void showPage() {
    // Cards grow to fill their box, roster bands a little; sheets are set smaller only when
    // crowded.
    const bool cards = options_.layout == Layout::Card || options_.layout == Layout::Mini;
    const double most = cards ? 2.5 : options_.layout == Layout::Roster ? 1.4 : 1;
    std::vector<Trial> fits;
    for (size_t n = 0; n < page_.size(); ++n)
      fits.push_back(bestFit(page_[n], place(static_cast<int>(n)), most));
    double shared = most;
    if (!fits.empty()) {
      double largest = 0;
      for (const Trial& t : fits) largest = std::max(largest, t.scale);
      for (const Trial& t : fits)
        if (t.scale >= largest * kSharedScale || !cards) shared = std::min(shared, t.scale);
    }
    for (size_t n = 0; n < page_.size(); ++n) {
      const Box b = place(static_cast<int>(n));
      if (fits[n].scale > shared) fits[n] = trial(page_[n], b, shared);
      if (cards) {
        Canvas frame(cr_, context_, 1, true, measures_);
        frame.box(b.x, b.y, b.w, b.h, 0.8);
      }
      Canvas canvas(cr_, context_, fits[n].scale, true, measures_);
      if (cards) canvas.spread(spread(fits[n], b));
      compose(canvas, page_[n], b);
    }
    cairo_show_page(cr_);
    page_.clear();
    ++pages_;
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

  formats::WriterOptions options_;
  formats::PageGrid grid_;
  double width_, height_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  PangoContext* context_ = nullptr;
  std::vector<formats::Handout> page_;
  mutable Measures measures_;
  mutable double lastScale_ = 1;
  long long pages_ = 0;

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

// The bytes of a frame, worked out against a copy of what the terminal shows. Capability strings
// are filled in here, not by the terminal library, so this needs nothing but the strings.
#include "platform/screen_diff.h"

#include <algorithm>
#include <utility>

#include "platform/capability_strings.h"
#include "platform/cp437.h"

namespace platform {

ColorMode colorMode(const TerminalCapabilities& caps) {
  if (caps.setaf.empty() || caps.setab.empty()) return ColorMode::Mono;
  if (caps.colors >= 16) return ColorMode::Sixteen;
  if (caps.colors >= 8) return ColorMode::Eight;
  return ColorMode::Mono;
}

int terminalColor(int color) {
  static constexpr int kPcToTerminal[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kPcToTerminal[color & 7] + (color & 8);
}

CellStyle cellStyle(unsigned char attribute, ColorMode mode) {
  const int fg = attribute & 15;
  const int bg = (attribute >> 4) & 7;
  CellStyle s;
  s.blink = (attribute & 0x80) != 0;
  switch (mode) {
    case ColorMode::Sixteen:
      s.pair = static_cast<short>(bg * 16 + fg);
      break;
    case ColorMode::Eight:
      s.pair = static_cast<short>(bg * 8 + (fg & 7));
      s.bold = fg >= 8;
      break;
    case ColorMode::Mono:
      s.bold = fg >= 8;
      s.reverse = bg != 0;
      break;
  }
  return s;
}

short borderPair(int border, ColorMode mode) {
  switch (mode) {
    case ColorMode::Sixteen:
      return static_cast<short>(128 + (border & 15));
    case ColorMode::Eight:
      return static_cast<short>((border & 7) * 8 + 7);
    case ColorMode::Mono:
      break;
  }
  return 0;
}

std::vector<std::string> smallTerminalNotice(int rows, int cols) {
  const std::string text =
      "This program needs a terminal of at least 80 columns and 25 rows; "
      "this one has " +
      std::to_string(cols) + " columns and " + std::to_string(rows) +
      " rows. Please enlarge the window: the program carries on as soon "
      "as it fits.";
  std::vector<std::string> lines;
  const size_t width = cols > 0 ? static_cast<size_t>(cols) : 1;
  size_t pos = 0;
  while (pos < text.size() && lines.size() < static_cast<size_t>(std::max(rows, 1))) {
    size_t len = std::min(width, text.size() - pos);
    if (pos + len < text.size()) {
      size_t space = text.rfind(' ', pos + len);
      if (space != std::string::npos && space > pos) len = space - pos;
    }
    lines.push_back(text.substr(pos, len));
    pos += len;
    while (pos < text.size() && text[pos] == ' ') ++pos;
  }
  return lines;
}

namespace {

using Pen = ScreenDiff::Pen;
using Shown = ScreenDiff::Shown;

// Two cells look alike when their glyphs and pens agree; for a blank only its background shows.
bool looksAlike(const Shown& a, const Shown& b) {
  if (a.glyph != b.glyph) return false;
  if (a.glyph == L' ' && !a.pen.reverse && !b.pen.reverse) return a.pen.bg == b.pen.bg;
  return a.pen == b.pen;
}

Pen penOf(const CellStyle& s, ColorMode mode) {
  Pen p{-1, -1, s.bold, s.blink, s.reverse};
  switch (mode) {
    case ColorMode::Sixteen:
      if (s.pair >= 128) {
        p.fg = terminalColor(7);
        p.bg = terminalColor(s.pair - 128);
      } else {
        p.fg = terminalColor(s.pair % 16);
        p.bg = terminalColor(s.pair / 16);
      }
      break;
    case ColorMode::Eight:
      p.fg = terminalColor(s.pair % 8);
      p.bg = terminalColor(s.pair / 8);
      break;
    case ColorMode::Mono:
      break;
  }
  return p;
}

}  // namespace

ScreenDiff::ScreenDiff(TerminalCapabilities caps, const std::array<wchar_t, 256>& glyphs)
    : caps_(std::move(caps)), glyphs_(glyphs), mode_(colorMode(caps_)) {}

void ScreenDiff::send(const std::string& capabilityText) {
  bytes_ += withoutPadding(capabilityText);
}

void ScreenDiff::forget() {
  shownValid_ = false;
  pen_.reset();
  atRow_ = atCol_ = 0;
  shownShape_ = -1;
}

ScreenDiff::Pen ScreenDiff::cellPen(unsigned char attr) const {
  return penOf(cellStyle(attr, mode_), mode_);
}

void ScreenDiff::setPen(const Pen& p) {
  if (pen_ && *pen_ == p) return;
  const bool reset = !pen_ || !pen_->sameAttributes(p) || (p.fg < 0 && pen_->fg >= 0) ||
                     (p.bg < 0 && pen_->bg >= 0);
  if (reset) {
    if (!caps_.sgr.empty()) {
      send(expandParameters(caps_.sgr, {0, 0, p.reverse, p.blink, 0, p.bold, 0, 0, 0}));
    } else {
      send(caps_.sgr0);
      if (p.bold) send(caps_.bold);
      if (p.blink) send(caps_.blink);
      if (p.reverse) send(caps_.rev);
    }
    pen_ = Pen{-1, -1, p.bold, p.blink, p.reverse};
  }
  if (p.fg >= 0 && p.fg != pen_->fg) send(expandParameters(caps_.setaf, {p.fg}));
  if (p.bg >= 0 && p.bg != pen_->bg) send(expandParameters(caps_.setab, {p.bg}));
  pen_ = p;
}

std::string ScreenDiff::moveText(int row, int col) const {
  std::string best = withoutPadding(expandParameters(caps_.cup, {row - 1, col - 1}));
  auto consider = [&](std::string s) {
    s = withoutPadding(std::move(s));
    if (!s.empty() && s.size() < best.size()) best = std::move(s);
  };
  if (atRow_ == row && atCol_ > 0) {
    if (!caps_.hpa.empty()) consider(expandParameters(caps_.hpa, {col - 1}));
    if (col == atCol_ + 1 && !caps_.cuf1.empty()) consider(caps_.cuf1);
    if (col > atCol_ && !caps_.cuf.empty()) consider(expandParameters(caps_.cuf, {col - atCol_}));
  }
  return best;
}

void ScreenDiff::moveTo(int row, int col) {
  if (atRow_ == row && atCol_ == col) return;
  bytes_ += moveText(row, col);
  atRow_ = row;
  atCol_ = col;
}

ScreenDiff::Shown ScreenDiff::wantedCell(int row, int col) const {
  const Cell& c = wanted_.at(row, col);
  return {glyphs_[c.ch], cellPen(c.attr)};
}

// Writes one cell at the cursor; a blank that looks the same in the current pen keeps it.
void ScreenDiff::writeCell(int row, int col, const Shown& cell) {
  Shown written = cell;
  if (!(pen_ && looksAlike({cell.glyph, *pen_}, cell))) setPen(cell.pen);
  written.pen = *pen_;
  cp437::appendUtf8(bytes_, static_cast<char32_t>(cell.glyph));
  shown_[(row - 1) * kCols + (col - 1)] = written;
  // Past the last column the terminal waits to wrap: the cursor is then nowhere certain.
  atCol_ = col + 1 > cols_ ? 0 : col + 1;
}

void ScreenDiff::paintBorder() {
  const Pen border = penOf(CellStyle{borderPair(wanted_.border, mode_)}, mode_);
  // Written rather than erased, as the last cells of the screen's rows (see redrawAll).
  auto paint = [&](int row, int col) {
    moveTo(row, col);
    setPen(border);
    bytes_.append(static_cast<size_t>(cols_ - col + 1), ' ');
    atRow_ = atCol_ = 0;
  };
  for (int r = 1; r <= lines_; ++r)
    if (r > kRows)
      paint(r, 1);
    else if (cols_ > kCols)
      paint(r, kCols + 1);
  shownBorder_ = wanted_.border;
}

// Clears the screen in the colour most of its blanks have, so that only the rest is drawn.
void ScreenDiff::redrawAll() {
  std::array<int, 256> blanks{};
  for (const Cell& c : wanted_.cells)
    if (glyphs_[c.ch] == L' ') ++blanks[c.attr];
  const int common =
      static_cast<int>(std::max_element(blanks.begin(), blanks.end()) - blanks.begin());
  // A terminal that erases in its own colours gets every coloured blank written instead.
  const Pen clearPen = caps_.erasesInColour ? cellPen(static_cast<unsigned char>(common)) : Pen{};
  setPen(clearPen);
  send(caps_.clear);
  atRow_ = atCol_ = 1;
  shown_.fill(Shown{L' ', clearPen});
  // The last cell of every row is written, not only erased: a terminal multiplexer keeps a row
  // only up to its last written cell, and its copy of the screen would lose the rest.
  for (int r = 1; r <= kRows; ++r) shown_[(r - 1) * kCols + (kCols - 1)].glyph = L'\0';
  shownValid_ = true;
  if (lines_ > kRows || cols_ > kCols) paintBorder();
  shownBorder_ = wanted_.border;
}

void ScreenDiff::drawChanges() {
  auto same = [&](int r, int c) {
    return looksAlike(shown_[(r - 1) * kCols + (c - 1)], wantedCell(r, c));
  };
  for (int r = 1; r <= kRows; ++r) {
    int c = 1;
    while (c <= kCols) {
      if (same(r, c)) {
        ++c;
        continue;
      }
      moveTo(r, c);
      writeCell(r, c, wantedCell(r, c));
      ++c;
      // Unchanged cells up to the next change are written again when that is shorter than a
      // cursor move and needs no other pen.
      while (c <= kCols) {
        if (!same(r, c)) {
          writeCell(r, c, wantedCell(r, c));
          ++c;
          continue;
        }
        int next = c;
        while (next <= kCols && same(r, next)) ++next;
        if (next > kCols || atCol_ == 0) break;
        std::string gap;
        bool samePen = true;
        for (int k = c; k < next && samePen; ++k) {
          const Shown w = wantedCell(r, k);
          samePen = looksAlike({w.glyph, *pen_}, w);
          cp437::appendUtf8(gap, static_cast<char32_t>(w.glyph));
        }
        if (!samePen || gap.size() > moveText(r, next).size()) break;
        for (int k = c; k < next; ++k) writeCell(r, k, wantedCell(r, k));
        c = next;
      }
    }
  }
}

void ScreenDiff::drawNotice() {
  setPen(Pen{});
  send(caps_.clear);
  atRow_ = atCol_ = 1;
  const auto lines = smallTerminalNotice(lines_, cols_);
  for (size_t i = 0; i < lines.size(); ++i) {
    moveTo(static_cast<int>(i) + 1, 1);
    bytes_ += lines[i];
    atRow_ = atCol_ = 0;
  }
  noticeShown_ = true;
  shownValid_ = false;
}

int ScreenDiff::wantedShape() const {
  if (!wanted_.cursorVisible || noticeShown_) return 0;
  // Scan lines 0..7 of a cell: half of it or more is a block, less an underline.
  return wanted_.cursorStop - wanted_.cursorStart >= 3 ? 2 : 1;
}

void ScreenDiff::showCursor(int shape) {
  if (shape == shownShape_) return;
  if (shape == 0)
    send(caps_.civis);
  else if (shape == 2 && !caps_.cvvis.empty())
    send(caps_.cvvis);
  else
    send(caps_.cnorm);
  // Blinking block or blinking underline, as on the console the screens were made for.
  if (shape != 0 && !caps_.cursorStyle.empty())
    send(expandParameters(caps_.cursorStyle, {shape == 2 ? 1 : 3}));
  shownShape_ = shape;
}

std::string ScreenDiff::frame(const Frame& wanted, int lines, int cols) {
  wanted_ = wanted;
  lines_ = lines;
  cols_ = cols;
  bytes_.clear();
  if (!fits()) {
    if (!noticeShown_) drawNotice();
  } else {
    noticeShown_ = false;
    if (!shownValid_) redrawAll();
    if (wanted_.border != shownBorder_) paintBorder();
    drawChanges();
  }
  const int shape = wantedShape();
  // A terminal that cannot hide the cursor (no civis, such as vt100) shows it all the time: it
  // goes where the program parks it rather than staying beside the last change.
  const bool seen = shape != 0 || (caps_.civis.empty() && !noticeShown_);
  if (seen) moveTo(wanted_.cursorRow, wanted_.cursorCol);
  if (shape != 0) {
    // What is typed next most likely takes the colours of the cell under the cursor.
    if (!noticeShown_) setPen(wantedCell(wanted_.cursorRow, wanted_.cursorCol).pen);
  }
  showCursor(shape);
  return std::move(bytes_);
}

std::string ScreenDiff::lastScreen() {
  bytes_.clear();
  pen_.reset();
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      const Shown& cell = shown_[(r - 1) * kCols + (c - 1)];
      setPen(cell.pen);
      cp437::appendUtf8(bytes_, static_cast<char32_t>(cell.glyph));
    }
    setPen(Pen{});
    bytes_ += "\r\n";
  }
  return std::move(bytes_);
}

}  // namespace platform

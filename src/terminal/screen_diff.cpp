// The bytes of a frame, worked out against a copy of what the terminal shows. Capability strings
// are filled in here, not by the terminal library, so this needs nothing but the strings.
#include "terminal/screen_diff.h"

#include <algorithm>
#include <utility>

#include "terminal/capability_strings.h"
#include "text/utf8.h"

namespace terminal {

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

size_t utf8Length(wchar_t glyph) {
  return glyph < 0x80 ? 1 : glyph < 0x800 ? 2 : glyph < 0x10000 ? 3 : 4;
}

}  // namespace

ScreenDiff::ScreenDiff(TerminalCapabilities caps, const std::array<wchar_t, 256>& glyphs)
    : caps_(std::move(caps)), glyphs_(glyphs), mode_(colorMode(caps_)) {
  // rep is used as its character followed by a sequence that repeats whatever character came
  // before, so that sequence must not depend on the character.
  if (!caps_.rep.empty()) {
    const std::string a = withoutPadding(expandParameters(caps_.rep, {'a', 3}));
    const std::string b = withoutPadding(expandParameters(caps_.rep, {'b', 3}));
    canRepeat_ = a.size() > 1 && a[0] == 'a' && !b.empty() && b[0] == 'b' &&
                 a.compare(1, std::string::npos, b, 1, std::string::npos) == 0 &&
                 a.find('a', 1) == std::string::npos;
  }
}

void ScreenDiff::send(const std::string& capabilityText) {
  bytes_ += withoutPadding(capabilityText);
}

void ScreenDiff::forget() {
  shownValid_ = false;
  pen_.reset();
  atRow_ = atCol_ = 0;
  atEdge_ = false;
  shownShape_ = -1;
}

ScreenDiff::Pen ScreenDiff::cellPen(unsigned char attr) const {
  return penOf(cellStyle(attr, mode_), mode_);
}

std::string ScreenDiff::penText(const Pen& p) const {
  if (pen_ && *pen_ == p) return {};
  std::string text;
  Pen now = pen_ ? *pen_ : Pen{};
  const bool reset = !pen_ || !pen_->sameAttributes(p) || (p.fg < 0 && pen_->fg >= 0) ||
                     (p.bg < 0 && pen_->bg >= 0);
  if (reset) {
    if (!caps_.sgr.empty()) {
      text = withoutPadding(
          expandParameters(caps_.sgr, {0, 0, p.reverse, p.blink, 0, p.bold, 0, 0, 0}));
      // Without attributes sgr0 says the same, and is often shorter.
      const std::string plain = withoutPadding(caps_.sgr0);
      if (!p.reverse && !p.blink && !p.bold && !plain.empty() && plain.size() < text.size())
        text = plain;
    } else {
      text = withoutPadding(caps_.sgr0);
      if (p.bold) text += withoutPadding(caps_.bold);
      if (p.blink) text += withoutPadding(caps_.blink);
      if (p.reverse) text += withoutPadding(caps_.rev);
    }
    now = Pen{-1, -1, p.bold, p.blink, p.reverse};
  }
  if (p.fg >= 0 && p.fg != now.fg) text += withoutPadding(expandParameters(caps_.setaf, {p.fg}));
  if (p.bg >= 0 && p.bg != now.bg) text += withoutPadding(expandParameters(caps_.setab, {p.bg}));
  return text;
}

void ScreenDiff::setPen(const Pen& p) {
  bytes_ += penText(p);
  pen_ = p;
}

std::string ScreenDiff::moveText(int fromRow, int fromCol, bool fromEdge, int row, int col) const {
  const bool colKnown = fromRow > 0 && fromCol > 0;
  if (colKnown && fromRow == row && fromCol == col) return {};
  std::string best = withoutPadding(expandParameters(caps_.cup, {row - 1, col - 1}));
  auto consider = [&](const std::string& s) {
    if (!s.empty() && s.size() < best.size()) best = s;
  };
  // The way right along the row from column `from` to `col`; nullopt when there is none.
  auto right = [&](int from) -> std::optional<std::string> {
    if (col == from) return std::string();
    if (col < from) return std::nullopt;
    std::optional<std::string> way;
    if (col == from + 1 && !caps_.cuf1.empty()) way = withoutPadding(caps_.cuf1);
    if (!caps_.cuf.empty()) {
      std::string s = withoutPadding(expandParameters(caps_.cuf, {col - from}));
      if (!way || s.size() < way->size()) way = std::move(s);
    }
    return way;
  };
  // The way along the row from the known column `from` to `col`.
  auto along = [&](int from) -> std::optional<std::string> {
    if (col == from) return std::string();
    std::optional<std::string> way;
    auto shorter = [&](std::optional<std::string> s) {
      if (s && !s->empty() && (!way || s->size() < way->size())) way = std::move(s);
    };
    if (!caps_.hpa.empty()) shorter(withoutPadding(expandParameters(caps_.hpa, {col - 1})));
    shorter(right(from));
    if (col == from - 1) shorter(withoutPadding(caps_.cub1));
    return way;
  };
  if (row == 1 && col == 1) consider(withoutPadding(caps_.home));
  if (colKnown) {
    if (auto way = along(fromCol)) {
      if (fromRow == row)
        consider(*way);
      else if (!caps_.vpa.empty())
        consider(withoutPadding(expandParameters(caps_.vpa, {row - 1})) + *way);
    }
  }
  // A carriage return finds the start of the row even from its last column. (Not a line feed
  // after it: a scrolling region left from a smaller window would scroll instead.)
  if (fromRow == row && (fromCol > 0 || fromEdge) && !caps_.cr.empty())
    if (auto way = right(1)) consider(withoutPadding(caps_.cr) + *way);
  return best;
}

void ScreenDiff::moveTo(int row, int col) {
  if (atRow_ == row && atCol_ == col) return;
  bytes_ += moveText(row, col);
  atRow_ = row;
  atCol_ = col;
  atEdge_ = false;
}

// Past the last column the terminal waits to wrap, or has wrapped: the column is then unknown.
void ScreenDiff::advancePast(int col) {
  if (col + 1 > cols_) {
    atCol_ = 0;
    atEdge_ = caps_.wrapsLate;
  } else {
    atCol_ = col + 1;
    atEdge_ = false;
  }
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
  text::appendUtf8(bytes_, static_cast<char32_t>(cell.glyph));
  shown_[(row - 1) * kCols + (col - 1)] = written;
  advancePast(col);
}

// Only a printable single-byte character is repeated, on every terminal type: tmux does not
// repeat one of several UTF-8 bytes (a line-drawing character) whatever type it is given, and
// a program reached from inside it over ssh cannot tell it is there.
bool ScreenDiff::repeats(wchar_t glyph) const {
  return canRepeat_ && glyph >= 0x20 && glyph < 0x7F;
}

// What repeats the character just written `times` more times.
std::string ScreenDiff::repeatText(int times) const {
  return withoutPadding(expandParameters(caps_.rep, {'a', times + 1})).substr(1);
}

// The pen to erase in so that erased cells look like `blank`, if erasing can make them: in the
// current background where the terminal erases in colour, else only the terminal's own. Never in
// reverse video, which terminals do not agree on for erased cells.
std::optional<ScreenDiff::Pen> ScreenDiff::erasePen(const Shown& blank) const {
  if (blank.glyph != L' ' || blank.pen.reverse) return std::nullopt;
  if (!caps_.erasesInColour && blank.pen.bg >= 0) return std::nullopt;
  if (pen_ && !pen_->reverse && (!caps_.erasesInColour || pen_->bg == blank.pen.bg)) return *pen_;
  return blank.pen;
}

void ScreenDiff::erase(int row, int col, int last, const Pen& erased) {
  for (int k = col; k <= last; ++k) shown_[(row - 1) * kCols + (k - 1)] = {L' ', erased};
}

void ScreenDiff::paintBorder() {
  const Pen border = penOf(CellStyle{borderPair(wanted_.border, mode_)}, mode_);
  // Written rather than erased on a multiplexer, as the last cells of the screen's rows (see
  // redrawAll).
  auto paint = [&](int row, int col) {
    moveTo(row, col);
    setPen(border);
    const int n = cols_ - col + 1;
    const std::string el = withoutPadding(caps_.el);
    const std::string repeated = canRepeat_ && n > 1 ? " " + repeatText(n - 1) : std::string();
    const bool erases = caps_.erasesInColour || border.bg < 0;
    if (!caps_.keepsRowsToLastWrite && erases && !el.empty() &&
        el.size() < static_cast<size_t>(n) && (repeated.empty() || el.size() < repeated.size())) {
      bytes_ += el;
      return;
    }
    if (!repeated.empty() && repeated.size() < static_cast<size_t>(n))
      bytes_ += repeated;
    else
      bytes_.append(static_cast<size_t>(n), ' ');
    advancePast(cols_);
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
  atEdge_ = false;
  shown_.fill(Shown{L' ', clearPen});
  // A multiplexer keeps a row only up to its last written cell, and its copy of the screen would
  // lose the rest: the last cell of every row is written, not only erased.
  if (caps_.keepsRowsToLastWrite)
    for (int r = 1; r <= kRows; ++r) shown_[(r - 1) * kCols + (kCols - 1)].glyph = L'\0';
  shownValid_ = true;
  if (lines_ > kRows || cols_ > kCols) paintBorder();
  shownBorder_ = wanted_.border;
}

// Draws the run of cells from the change at `col`, the cursor there, and returns the column
// after the run. Cells that look alike go as the character and a repeat, or as one erase of
// blanks, when that is shorter than writing them, counting the cursor's way on to the next change.
int ScreenDiff::drawRun(int row, int col, const Row& want, const std::array<bool, kCols>& changed) {
  const Shown& w = want[col - 1];
  auto alike = [&](int k) { return looksAlike(want[k - 1], w); };
  auto nextChange = [&](int k) {
    while (k <= kCols && !changed[k - 1]) ++k;
    return k;
  };
  // The changed cells like the first; then as far as like cells go, changed or not.
  int runEnd = col;
  while (runEnd < kCols && changed[runEnd] && alike(runEnd + 1)) ++runEnd;
  int stretchEnd = runEnd;
  while (stretchEnd < kCols && alike(stretchEnd + 1)) ++stretchEnd;
  // A lone cell is written: a repeat needs two, and erasing one blank is never shorter.
  if (stretchEnd == col) {
    writeCell(row, col, w);
    return col + 1;
  }
  int lastChange = stretchEnd;
  while (lastChange > runEnd && !changed[lastChange - 1]) --lastChange;
  // The cursor's way from column `from` of the row to the first change after column `last`.
  auto onward = [&](int from, int last) -> size_t {
    const int next = nextChange(last + 1);
    if (next > kCols) return 0;
    return moveText(row, from, false, row, next).size();
  };

  enum class Way { Write, Repeat, Erase, EraseLine } way = Way::Write;
  int last = runEnd;
  const bool keepsPen = pen_ && looksAlike({w.glyph, *pen_}, w);
  const size_t writePen = keepsPen ? 0 : penText(w.pen).size();
  const size_t glyphBytes = utf8Length(w.glyph);
  size_t best =
      writePen + static_cast<size_t>(runEnd - col + 1) * glyphBytes + onward(runEnd + 1, runEnd);
  auto consider = [&](Way how, int end, size_t cost) {
    if (cost < best) {
      best = cost;
      way = how;
      last = end;
    }
  };
  const std::optional<Pen> erasing = erasePen(w);
  const size_t erasePenBytes = erasing ? penText(*erasing).size() : 0;
  // A multiplexer's row must have its last cell written, and an erase of the whole row would
  // lose all of it: erasing then stops short of the last column.
  const bool lastWritten = !caps_.keepsRowsToLastWrite ||
                           (col > 1 && shown_[(row - 1) * kCols + (kCols - 1)].glyph != L'\0');
  for (int end : {runEnd, lastChange, stretchEnd}) {
    if (repeats(w.glyph) && end > col)
      consider(Way::Repeat, end,
               writePen + glyphBytes + repeatText(end - col).size() + onward(end + 1, end));
    if (!erasing) continue;
    if (end == kCols && !lastWritten) --end;
    if (end < col) continue;
    if (end == kCols && cols_ == kCols && !caps_.el.empty())
      consider(Way::EraseLine, end, erasePenBytes + withoutPadding(caps_.el).size());
    if (!caps_.ech.empty())
      consider(Way::Erase, end,
               erasePenBytes + withoutPadding(expandParameters(caps_.ech, {end - col + 1})).size() +
                   onward(col, end));
  }

  Shown* cells = &shown_[(row - 1) * kCols];
  switch (way) {
    case Way::Write:
      for (int k = col; k <= last; ++k) writeCell(row, k, want[k - 1]);
      break;
    case Way::Repeat:
      if (!keepsPen) setPen(w.pen);
      text::appendUtf8(bytes_, static_cast<char32_t>(w.glyph));
      bytes_ += repeatText(last - col);
      for (int k = col; k <= last; ++k) cells[k - 1] = {w.glyph, *pen_};
      advancePast(last);
      break;
    case Way::Erase:
    case Way::EraseLine:
      setPen(*erasing);
      if (way == Way::EraseLine)
        send(caps_.el);
      else
        send(expandParameters(caps_.ech, {last - col + 1}));
      erase(row, col, last, Pen{-1, caps_.erasesInColour ? pen_->bg : -1});
      break;
  }
  return last + 1;
}

void ScreenDiff::drawChanges() {
  Row want;
  std::array<bool, kCols> changed{};
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      want[c - 1] = wantedCell(r, c);
      changed[c - 1] = !looksAlike(shown_[(r - 1) * kCols + (c - 1)], want[c - 1]);
    }
    auto nextChange = [&](int k) {
      while (k <= kCols && !changed[k - 1]) ++k;
      return k;
    };
    int c = nextChange(1);
    while (c <= kCols) {
      moveTo(r, c);
      c = drawRun(r, c, want, changed);
      const int next = nextChange(c);
      if (next > kCols) break;
      // Unchanged cells up to the next change are written again when that is shorter than a
      // cursor move and needs no other pen.
      if (next > c && atRow_ == r && atCol_ == c) {
        std::string gap;
        bool samePen = true;
        for (int k = c; k < next && samePen; ++k) {
          samePen = looksAlike({want[k - 1].glyph, *pen_}, want[k - 1]);
          text::appendUtf8(gap, static_cast<char32_t>(want[k - 1].glyph));
        }
        if (samePen && gap.size() <= moveText(r, next).size())
          for (int k = c; k < next; ++k) writeCell(r, k, want[k - 1]);
      }
      c = next;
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
    atEdge_ = false;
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
      text::appendUtf8(bytes_, static_cast<char32_t>(cell.glyph));
    }
    setPen(Pen{});
    bytes_ += "\r\n";
  }
  return std::move(bytes_);
}

}  // namespace terminal

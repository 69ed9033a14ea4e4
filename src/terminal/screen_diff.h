// What a frame sends to the terminal: the bytes that turn what the terminal shows into the next
// frame, worked out from capability strings alone (no terminal library, no file descriptors).
// It keeps a copy of what the terminal shows, so a frame sends only the cells that look
// different, moves the cursor the shortest way, sets colours only where they change, and sends a
// run of like cells as one repeated character or one erase where the terminal has them. The
// 25x80 screen sits at the top left of a terminal of any size; rows and columns count from 1.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/terminal.h"
#include "terminal/terminal_capabilities.h"

namespace terminal {

using platform::Cell;
using platform::Frame;
using platform::kCols;
using platform::kRows;

// How attribute bytes are shown, chosen from what the terminal offers.
enum class ColorMode {
  Sixteen,  // 16 colours: bright foregrounds are colours 8..15
  Eight,    // 8 colours: bright foregrounds are shown bold
  Mono,     // no colours: backgrounds other than black are shown reversed
};

struct CellStyle {
  short pair = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const CellStyle&) const = default;
};

// The colour mode a terminal of these capabilities is drawn in.
ColorMode colorMode(const TerminalCapabilities& caps);
// The terminal colour number of a colour number 0..15 (the PC order: 1 blue, 4 red, 6 brown).
int terminalColor(int color);
// The colour pair and video attributes that show an attribute byte.
CellStyle cellStyle(unsigned char attribute, ColorMode mode);
// The colour pair of the border colour 0..15.
short borderPair(int border, ColorMode mode);
// The notice shown while the terminal is smaller than 80x25, wrapped to its width.
std::vector<std::string> smallTerminalNotice(int rows, int cols);

class ScreenDiff {
 public:
  // `glyphs` holds the character each code page byte is shown as.
  ScreenDiff(TerminalCapabilities caps, const std::array<wchar_t, 256>& glyphs);

  // The bytes that bring a terminal of `lines` x `cols` from what it shows to `wanted` (the
  // notice asking for a larger window when it is smaller than 25x80).
  std::string frame(const Frame& wanted, int lines, int cols);
  // The terminal shows something unknown (it was cleared or changed size): the next frame
  // draws everything afresh.
  void forget();
  // The notice, if shown, is gone from the terminal.
  void forgetNotice() { noticeShown_ = false; }
  // The cursor's shape was changed behind our back.
  void forgetCursorShape() { shownShape_ = -1; }
  // The screen is on display as the last frame left it.
  bool showsScreen() const { return shownValid_; }
  // The screen as shown, written out row by row from where the cursor is, to leave it on the
  // ordinary screen when the program ends.
  std::string lastScreen();

  // How a cell is drawn: terminal colour numbers (-1 the terminal's own) and video attributes.
  struct Pen {
    int fg = -1;
    int bg = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool operator==(const Pen&) const = default;
    bool sameAttributes(const Pen& o) const {
      return bold == o.bold && blink == o.blink && reverse == o.reverse;
    }
  };
  // What one cell of the terminal shows.
  struct Shown {
    wchar_t glyph = L' ';
    Pen pen;
  };

 private:
  using Row = std::array<Shown, kCols>;
  bool fits() const { return lines_ >= kRows && cols_ >= kCols; }
  void send(const std::string& capabilityText);
  void drawNotice();
  void redrawAll();
  void paintBorder();
  void drawChanges();
  int drawRun(int row, int col, const Row& want, const std::array<bool, kCols>& changed);
  std::string penText(const Pen& p) const;
  void setPen(const Pen& p);
  void moveTo(int row, int col);
  // The shortest bytes from the cursor at (fromRow, fromCol) (0 where unknown; `fromEdge` after
  // the last column, waiting to wrap) to (row, col).
  std::string moveText(int fromRow, int fromCol, bool fromEdge, int row, int col) const;
  std::string moveText(int row, int col) const {
    return moveText(atRow_, atCol_, atEdge_, row, col);
  }
  void writeCell(int row, int col, const Shown& cell);
  void advancePast(int col);
  bool repeats(wchar_t glyph) const;
  std::string repeatText(int times) const;
  std::optional<Pen> erasePen(const Shown& blank) const;
  void erase(int row, int col, int last, const Pen& erased);
  Shown wantedCell(int row, int col) const;
  Pen cellPen(unsigned char attr) const;
  int wantedShape() const;
  void showCursor(int shape);

  TerminalCapabilities caps_;
  std::array<wchar_t, 256> glyphs_;
  ColorMode mode_;
  bool canRepeat_ = false;  // rep repeats the character before it, whatever that was
  Frame wanted_;
  int lines_ = kRows;
  int cols_ = kCols;
  // What the terminal shows in the 80x25 area, and its pen and cursor (0 where unknown).
  std::array<Shown, kRows * kCols> shown_{};
  bool shownValid_ = false;
  std::optional<Pen> pen_;
  int atRow_ = 0;
  int atCol_ = 0;
  bool atEdge_ = false;  // written up to the last column, the cursor waiting there to wrap
  std::string bytes_;    // the output of the frame being drawn
  bool noticeShown_ = false;
  int shownBorder_ = -1;
  int shownShape_ = -1;  // 0 hidden, 1 underline, 2 block
};

}  // namespace terminal

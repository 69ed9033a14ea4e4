// The text console: the 25x80 cell model with cursor, current colours and border, the keyboard
// buffer, and the save areas of pop-ups. Rows and columns are 1-based. Every drawing routine
// works on this model; the terminal backend only shows it.
#pragma once
#include <array>
#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal.h"

namespace console {

using platform::Cell;
using platform::kCols;
using platform::kRows;

// The five configured colour numbers.
struct ColorSet {
  int text = 15;
  int accent = 15;
  int back = 0;
  int popupText = 0;
  int popupBack = 7;
};

// Attribute byte from two colour numbers: background masked with 7, foreground with 15, and
// foregrounds 16..31 blinking (bit 7).
unsigned char makeAttribute(int foreground, int background);
inline unsigned char accentAttribute(const ColorSet& c) {
  return makeAttribute(c.accent, c.back);
}
inline unsigned char highlightAttribute(const ColorSet& c) {
  return makeAttribute(c.popupText, c.popupBack);
}

// Message lines of pop-ups: entries 1..10 are the lines, entry 0 plays no part.
using MessageLines = std::array<std::string, 11>;

class Console {
 public:
  explicit Console(platform::Terminal& terminal);
  // Sends what the model holds if the terminal has not shown it yet: the screen the program ends
  // with is seen, even when the frame throttle held back the last change.
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Console operations. Texts are code page 437 bytes.
  void SetColors(int foreground, int background, std::optional<int> border = std::nullopt);
  void ClearScreen();
  void Locate(std::optional<int> row, std::optional<int> col, std::optional<int> visible = {},
              std::optional<int> start = {}, std::optional<int> stop = {});
  void Print(std::string_view text);
  void PrintLine(std::string_view text);
  int CursorRow() const { return frame_.cursorRow; }
  int CursorCol() const { return frame_.cursorCol; }
  unsigned char ScreenChar(int row, int col) const;
  std::string PollKey();
  void WaitKey();
  // Waits for the next keystroke and removes it: its key string (one character, or code 0 and a
  // scan code). The model is sent to the terminal before the wait, as by WaitKey.
  std::string nextKey();
  // Discards every key waiting in the keyboard buffer, as PollKey until it returns "" but
  // without sending a frame.
  void emptyKeyboardBuffer();
  // Removes one keystroke and returns its first character (code 0 for an extended key).
  char ReadKey();
  void Beep();

  // Direct cell access, clipped to the screen; the cursor and colours stay as they are.
  Cell cell(int row, int col) const;
  void setCell(int row, int col, Cell c);

  int foreground() const { return fg_; }
  int background() const { return bg_; }
  unsigned char currentAttribute() const { return makeAttribute(fg_, bg_); }
  const platform::Frame& frame() const { return frame_; }
  // Puts keys in front of the keyboard buffer (used by screens that leave a key for the next).
  void pushBack(const std::string& key) { pending_.push_front(key); }

  // Sends the model to the terminal now: after drawing a notice that must be seen while slow
  // work goes on.
  void flush();
  // At progress points of long operations: sends a frame at most every few hundredths.
  void progress();

  // Save areas: 0 is the block area, 1..3 the region areas.
  std::vector<Cell>& saveArea(int index) { return areas_[index]; }
  // Widths remembered by MessageBox for buffer numbers 1..5.
  int& boxWidth(int buffer) { return boxWidths_[buffer]; }

 private:
  void put(unsigned char ch);
  bool fetch(bool wait);

  platform::Terminal& terminal_;
  platform::Frame frame_;
  int fg_ = 7, bg_ = 0;
  bool pastEnd_ = false;
  bool dirty_ = true;
  std::deque<std::string> pending_;
  std::array<std::vector<Cell>, 4> areas_;
  std::array<int, 6> boxWidths_{};
  std::chrono::steady_clock::time_point lastFrame_{};
};

}  // namespace console

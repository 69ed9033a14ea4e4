// The terminal backend interface: shows frames of the 25x80 cell model and delivers key strings.
// Rows and columns are counted from 1 everywhere else; a Frame stores them 0-based in its grid.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

constexpr int kRows = 25;
constexpr int kCols = 80;

struct Cell {
  unsigned char ch = ' ';
  // background * 16 + foreground; bit 7 set means a blinking foreground.
  unsigned char attr = 0x07;
  bool operator==(const Cell&) const = default;
};

struct Frame {
  std::array<Cell, kRows * kCols> cells{};
  int cursorRow = 1;  // 1-based
  int cursorCol = 1;
  bool cursorVisible = false;
  int cursorStart = 6;  // scan lines 0..7
  int cursorStop = 7;
  int border = 0;  // colour number 0..15
  const Cell& at(int row, int col) const { return cells[(row - 1) * kCols + (col - 1)]; }
  Cell& at(int row, int col) { return cells[(row - 1) * kCols + (col - 1)]; }
};

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Shows the frame; backends send only what changed since the previous one.
  virtual void present(const Frame& frame) = 0;
  // The next key string: one character, or code 0 and a scan code.
  // With wait false, returns nullopt at once when no key is pending.
  virtual std::optional<std::string> readKey(bool wait) = 0;
  virtual void beep() = 0;
};

}  // namespace platform

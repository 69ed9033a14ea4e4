// The console model and its keyboard buffer.
#include "console/console.h"

#include <algorithm>

namespace console {

// Colour 20 on background 1 gives 0x80 for the blink bit, 0x10 for the background and 4 for the
// foreground, so 0x94. Backgrounds 8..15 lose their high bit here.
unsigned char makeAttribute(int foreground, int background) {
  int blink = (foreground & 16) ? 0x80 : 0;
  return static_cast<unsigned char>(blink | ((background & 7) << 4) | (foreground & 15));
}

Console::Console(platform::Terminal& terminal) : terminal_(terminal) {
  for (auto& c : frame_.cells) c = Cell{' ', 0x07};
}

Console::~Console() {
  try {
    // An exception leaving a destructor would end the program, so a failing flush is swallowed.
    if (dirty_) flush();
  } catch (...) {
    // A terminal that fails while the program ends has nothing left to show it on.
  }
}

void Console::SetColors(int foreground, int background, std::optional<int> border) {
  fg_ = foreground & 31;
  bg_ = background & 15;
  if (border) frame_.border = *border & 15;
  dirty_ = true;
}

void Console::ClearScreen() {
  const unsigned char a = currentAttribute();
  for (auto& c : frame_.cells) c = Cell{' ', a};
  frame_.cursorRow = 1;
  frame_.cursorCol = 1;
  pastEnd_ = false;
  dirty_ = true;
}

void Console::Locate(std::optional<int> row, std::optional<int> col, std::optional<int> visible,
                     std::optional<int> start, std::optional<int> stop) {
  if (row) frame_.cursorRow = std::clamp(*row, 1, kRows);
  if (col) frame_.cursorCol = std::clamp(*col, 1, kCols);
  // Moving the cursor makes printing possible again after the screen's end; a call that changes
  // only visibility or shape does not.
  if (row || col) pastEnd_ = false;
  if (visible) frame_.cursorVisible = *visible != 0;
  if (start) frame_.cursorStart = std::clamp(*start, 0, 7);
  if (stop) frame_.cursorStop = std::clamp(*stop, 0, 7);
  dirty_ = true;
}

void Console::put(unsigned char ch) {
  // Once the last cell is filled, characters are dropped until Locate, ClearScreen or PrintLine
  // resets pastEnd_.
  if (pastEnd_) return;
  frame_.at(frame_.cursorRow, frame_.cursorCol) = Cell{ch, currentAttribute()};
  if (++frame_.cursorCol > kCols) {
    frame_.cursorCol = 1;
    if (++frame_.cursorRow > kRows) {
      // The screen never scrolls: text past the last cell is dropped.
      frame_.cursorRow = kRows;
      frame_.cursorCol = kCols;
      pastEnd_ = true;
    }
  }
}

void Console::Print(std::string_view text) {
  for (char ch : text) put(static_cast<unsigned char>(ch));
  dirty_ = true;
}

void Console::PrintLine(std::string_view text) {
  Print(text);
  // Eighty characters from column 1 of row 5 already leave the cursor at row 6, column 1, so a
  // second advance would skip a row. An empty text still moves down, and on the last row only the
  // column returns to 1.
  if (pastEnd_ || frame_.cursorCol != 1 || text.empty()) {
    frame_.cursorCol = 1;
    if (frame_.cursorRow < kRows && !pastEnd_) ++frame_.cursorRow;
  }
  pastEnd_ = false;
}

unsigned char Console::ScreenChar(int row, int col) const {
  return cell(row, col).ch;
}

Cell Console::cell(int row, int col) const {
  if (row < 1 || row > kRows || col < 1 || col > kCols) return Cell{' ', 0x07};
  return frame_.at(row, col);
}

void Console::setCell(int row, int col, Cell c) {
  if (row < 1 || row > kRows || col < 1 || col > kCols) return;
  frame_.at(row, col) = c;
  dirty_ = true;
}

void Console::flush() {
  terminal_.present(frame_);
  dirty_ = false;
  lastFrame_ = std::chrono::steady_clock::now();
}

void Console::progress() {
  auto now = std::chrono::steady_clock::now();
  // The frame stays dirty when it is held back, so a later call or a waiting key read still sends
  // it.
  if (dirty_ && now - lastFrame_ > std::chrono::milliseconds(30)) flush();
}

bool Console::fetch(bool wait) {
  // Buffered keys, including those from pushBack, go before the terminal's and are returned
  // without sending a frame.
  if (!pending_.empty()) return true;
  // Reading may block, so the screen must be shown first or the user would answer a prompt not yet
  // visible.
  if (wait && dirty_) flush();
  auto key = terminal_.readKey(wait);
  if (!key) return false;
  pending_.push_back(*key);
  return true;
}

std::string Console::PollKey() {
  if (!fetch(false)) {
    // Loops that poll for a key thus keep the screen up to date.
    progress();
    return "";
  }
  std::string k = pending_.front();
  pending_.pop_front();
  return k;
}

void Console::WaitKey() {
  fetch(true);
}

std::string Console::nextKey() {
  for (;;) {
    WaitKey();
    std::string key = PollKey();
    // An empty string means no key arrived, so the wait starts again.
    if (!key.empty()) return key;
  }
}

void Console::emptyKeyboardBuffer() {
  // No frame goes out here: a screen half drawn must not be shown.
  pending_.clear();
  while (terminal_.readKey(false)) {
  }
}

char Console::ReadKey() {
  fetch(true);
  std::string k = pending_.front();
  pending_.pop_front();
  // An extended key starts with code 0, so its scan code is lost here; callers needing it use
  // nextKey or PollKey.
  return k.empty() ? '\0' : k[0];
}

void Console::Beep() {
  terminal_.beep();
}

}  // namespace console

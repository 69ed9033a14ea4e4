// How an edition draws its pop-ups: a box over a saved region of a numbered buffer at a row and
// column, or the fixed block of rows 10..15, columns 10..70 (one saved block for all pop-ups).
#pragma once
#include "console/console.h"

namespace console {

class PopupStyle {
 public:
  static constexpr PopupStyle region(int buffer, int row, int col) {
    return PopupStyle(false, buffer, row, col);
  }
  static constexpr PopupStyle fixedBlock() { return PopupStyle(true, 0, 10, 10); }

  // Opens a pop-up of the non-empty lines, saving what it covers.
  void open(Console& con, const ColorSet& colors, MessageLines& lines) const;
  // Gives back what the pop-up covered and empties the lines.
  void close(Console& con, const ColorSet& colors, MessageLines& lines) const;

  // A pop-up over another one that is still open. The fixed block has one saved block, so the
  // new box takes the place of the one under it, and closing the one under it closes both.
  void openOver(Console& con, const ColorSet& colors, MessageLines& lines) const;
  void closeOver(Console& con, const ColorSet& colors, MessageLines& lines) const;

  // Waits for the key that ends a notice: the fixed block leaves it waiting for the caller, a
  // region takes it.
  void awaitKey(Console& con) const;

 private:
  constexpr PopupStyle(bool fixed, int buffer, int row, int col)
      : fixed_(fixed), buffer_(buffer), row_(row), col_(col) {}

  bool fixed_;
  int buffer_;
  int row_;
  int col_;
};

// The pop-ups of a program: dialogues and notices, the print engine's message over the
// printing notice, and the recovery messages of the error trap.
struct PopupStyles {
  PopupStyle dialogue;
  PopupStyle printer;
  PopupStyle recovery;
};

}  // namespace console

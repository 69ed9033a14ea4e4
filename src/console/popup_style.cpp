// The two pop-up styles.
#include "console/popup_style.h"

#include "console/boxes.h"

namespace console {

// Sends each pop-up call to the fixed block or to a region box; the style that opened a pop-up
// must also close it, and a region box needs its lines kept until then.
void PopupStyle::open(Console& con, const ColorSet& colors, MessageLines& lines) const {
  if (fixed_)
    FixedMessageBox(con, colors, lines);
  else
    MessageBox(con, buffer_, lines, 1, colors, row_, col_);
}

void PopupStyle::close(Console& con, const ColorSet& colors, MessageLines& lines) const {
  if (fixed_) {
    RestoreBlock(con, 10, 10, 15, 70);
    for (std::string& line : lines) line.clear();
  } else {
    MessageBox(con, buffer_, lines, 0, colors, row_, col_);
  }
}

void PopupStyle::openOver(Console& con, const ColorSet& colors, MessageLines& lines) const {
  // Without this, open would save the first box as the covered screen, and close would bring it
  // back.
  if (fixed_) RestoreBlock(con, 10, 10, 15, 70);
  open(con, colors, lines);
}

void PopupStyle::closeOver(Console& con, const ColorSet& colors, MessageLines& lines) const {
  if (!fixed_) close(con, colors, lines);
}

void PopupStyle::awaitKey(Console& con) const {
  if (fixed_)
    con.WaitKey();
  else
    con.ReadKey();
}

}  // namespace console

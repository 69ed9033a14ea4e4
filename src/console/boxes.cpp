// Boxes, pop-ups and save areas.
#include "console/boxes.h"

#include <algorithm>
#include <string>

#include "platform/cp437.h"
#include "text/strings.h"

namespace console {
namespace {

using namespace cp437::literals;

// Draws frames and pop-ups on the console model and keeps the cells they cover. A region pop-up
// saves its rectangle before drawing and writes it back on closing, so both calls need the same
// position, buffer and lines. Buffers 1 and 2 have an area each; other numbers share area 3, where
// a new save replaces the one before it. The block routines use area 0.
int areaIndex(int buffer) {
  return buffer == 1 ? 1 : buffer == 2 ? 2 : 3;
}

// Cells go in row by row, and a position off the screen adds a blank, so the order stays in step
// with restoreFrom over the same rectangle.
void saveTo(Console& con, std::vector<Cell>& area, int top, int left, int bottom, int right) {
  area.clear();
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) area.push_back(con.cell(r, c));
}

void restoreFrom(Console& con, const std::vector<Cell>& area, int top, int left, int bottom,
                 int right) {
  size_t i = 0;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      // An area that was never filled, or is smaller than the rectangle, leaves the remaining
      // screen cells as they are.
      if (i >= area.size()) return;
      con.setCell(r, c, area[i++]);
    }
}

void centre(std::string& line, int width) {
  int len = static_cast<int>(line.size());
  // Only the left side is padded, by half the space rounded down: 4 characters in 11 columns get 3
  // blanks. An empty line stays empty, because MessageBox finds the box height from the filled
  // lines.
  if (len > 0 && len < width) line.insert(0, static_cast<size_t>((width - len) / 2), ' ');
}

}  // namespace

std::string frameRow(std::string_view left, std::string_view fill, int count,
                     std::string_view right) {
  return std::string(left) + text::repeatText(fill, count) + std::string(right);
}

void ZAP(Console& con, std::string_view text, int attribute) {
  int fg = attribute % 16;
  // Attribute 0x70 (112) gives foreground 0 and background 7; both stay current after the text.
  int bg = ((attribute - fg) / 16) % 128;
  con.SetColors(fg, bg);
  con.Print(text);
}

void ZAP4(Console& con, int row, int col, std::string_view text, int attribute) {
  con.Locate(row, col);
  ZAP(con, text, attribute);
}

void DoubleBox(Console& con, int top, int left, int bottom, int right, int attribute) {
  // The two frame columns are not counted: columns 1 to 80 leave 78.
  int w = right - left - 1;
  ZAP4(con, top, left, frameRow("╔"_cp, "═"_cp, w, "╗"_cp), attribute);
  for (int r = top + 1; r <= bottom - 1; ++r)
    ZAP4(con, r, left, frameRow("║"_cp, " ", w, "║"_cp), attribute);
  ZAP4(con, bottom, left, frameRow("╚"_cp, "═"_cp, w, "╝"_cp), attribute);
}

void MessageBox(Console& con, int buffer, MessageLines& lines, int mode, const ColorSet& colors,
                int row, int col) {
  row = std::max(row, 1);
  col = std::max(col, 1);
  if (buffer < 1 || buffer > 5) buffer = 1;
  int last = 0, width = 0;
  for (int i = 1; i <= 10; ++i) {
    if (!lines[i].empty()) last = i;
    width = std::max(width, static_cast<int>(lines[i].size()));
  }
  if (mode == 1) {
    con.boxWidth(buffer) = width;
    // Must come before the first frame row is printed, or the box itself would be saved.
    SaveRegion(con, buffer, row, col, row + last + 1, col + width + 4);
    con.SetColors(colors.popupText, colors.popupBack);
    con.Locate(row, col, 0);
    con.Print(frameRow("┌"_cp, "─"_cp, width + 2, "┐"_cp));
    for (int h = 1; h <= last; ++h) {
      con.Locate(row + h, col, 0);
      con.Print(frameRow("│"_cp, " ", width + 2, "│"_cp));
    }
    con.Locate(row + last + 1, col, 0);
    con.Print(frameRow("└"_cp, "─"_cp, width + 2, "┘"_cp));
    for (int i = 1; i <= 10; ++i) centre(lines[i], width);
    for (int h = 1; h <= last; ++h) {
      con.Locate(row + h, col + 2, 0);
      con.Print(lines[h]);
    }
  } else {
    // The width is the one kept at opening, but the height comes from the lines passed in, so the
    // caller must leave them filled until this call.
    width = con.boxWidth(buffer);
    RestoreRegion(con, buffer, row, col, row + last + 1, col + width + 4);
    for (int i = 1; i <= 10; ++i) lines[i].clear();
  }
  con.SetColors(colors.popupText, colors.popupBack);
}

void SaveRegion(Console& con, int buffer, int top, int left, int bottom, int right) {
  saveTo(con, con.saveArea(areaIndex(buffer)), top, left, bottom, right);
}

void RestoreRegion(Console& con, int buffer, int top, int left, int bottom, int right) {
  restoreFrom(con, con.saveArea(areaIndex(buffer)), top, left, bottom, right);
}

void SaveBlock(Console& con, int top, int left, int bottom, int right) {
  saveTo(con, con.saveArea(0), top, left, bottom, right);
}

void RestoreBlock(Console& con, int top, int left, int bottom, int right) {
  restoreFrom(con, con.saveArea(0), top, left, bottom, right);
}

void PaintAttributes(Console& con, int row, int col, int attribute, int count, int mode) {
  for (int i = 0; i < count; ++i) {
    int r = row + (col - 1 + i) / kCols;
    // The run continues in the next row after column 80: from column 79, the third cell is column
    // 1 of the row below.
    int c = (col - 1 + i) % kCols + 1;
    Cell cell = con.cell(r, c);
    unsigned char a = static_cast<unsigned char>(attribute);
    if (mode == 0)
      cell.attr = a;
    else if (mode == 1)
      cell.attr = static_cast<unsigned char>((cell.attr & 0x0F) | (a & 0xF0));
    else
      cell.attr = static_cast<unsigned char>((cell.attr & 0xF0) | (a & 0x0F));
    con.setCell(r, c, cell);
  }
}

void FixedMessageBox(Console& con, const ColorSet& colors, MessageLines& lines) {
  SaveBlock(con, 10, 10, 15, 70);
  con.SetColors(colors.popupText, colors.popupBack);
  con.Locate(10, 10, 0);
  con.Print(frameRow("┌"_cp, "─"_cp, 59, "┐"_cp));
  for (int r = 11; r <= 14; ++r) {
    con.Locate(r, 10, 0);
    con.Print(frameRow("│"_cp, " ", 59, "│"_cp));
  }
  con.Locate(15, 10, 0);
  con.Print(frameRow("└"_cp, "─"_cp, 59, "┘"_cp));
  for (int i = 1; i <= 4; ++i) centre(lines[i], 59);
  for (int i = 1; i <= 4; ++i) {
    con.Locate(10 + i, 11, 0);
    con.Print(lines[i]);
  }
  for (auto& l : lines) l.clear();
}

}  // namespace console

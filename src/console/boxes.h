// Boxes, pop-ups and saved screen regions, drawn on the console model (rows, columns from 1).
#pragma once
#include <string>
#include <string_view>

#include "console/console.h"

namespace console {

// One row of a frame in code page 437 bytes: the left character, `count` times the fill, the
// right character ("╔", 78 x "═", "╗"); no fill when count <= 0.
std::string frameRow(std::string_view left, std::string_view fill, int count,
                     std::string_view right);

// Sets the colours from an attribute byte and prints the text at the cursor.
void ZAP(Console& con, std::string_view text, int attribute);
void ZAP4(Console& con, int row, int col, std::string_view text, int attribute);
// A double-line frame over the rectangle, interior blanked, all in the attribute.
void DoubleBox(Console& con, int top, int left, int bottom, int right, int attribute);

// Mode 1 opens a pop-up of the non-empty lines at (row, col), saving what it covers in the
// region area of the buffer number; any other mode closes it and empties the lines.
void MessageBox(Console& con, int buffer, MessageLines& lines, int mode, const ColorSet& colors,
                int row, int col);

void SaveRegion(Console& con, int buffer, int top, int left, int bottom, int right);
void RestoreRegion(Console& con, int buffer, int top, int left, int bottom, int right);
void SaveBlock(Console& con, int top, int left, int bottom, int right);
void RestoreBlock(Console& con, int top, int left, int bottom, int right);

// Mode 0 replaces whole attributes, 1 only the background half, 2 or more only the foreground.
void PaintAttributes(Console& con, int row, int col, int attribute, int count, int mode);

// The fixed-size pop-up of rows 10..15, columns 10..70 (lines 1..4); the caller removes it
// with RestoreBlock over the same rectangle.
void FixedMessageBox(Console& con, const ColorSet& colors, MessageLines& lines);

}  // namespace console

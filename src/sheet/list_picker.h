// The scrolling list picker: a double-line box of one-line entries over the current screen with a
// highlight bar, removed completely before it returns. Rows and columns from 1.
#pragma once
#include <string>
#include <vector>

#include "console/console.h"

namespace sheet {

// Result codes of pickFromList besides the chosen index (0..9999).
constexpr int kPickEsc = -1;
constexpr int kPickDeleteBase = -10000;  // F3 on entry i: kPickDeleteBase - i
constexpr int kPickPrintBase = 10000;    // F4 on entry i: kPickPrintBase + i

// Shows `entries` (code page 437 texts; the list ends before the first empty entry) in a box
// from (top, left) to (bottom, left + width + 1), width being the longest entry, and lets the
// user move the bar with the cursor keys, Home, End, PgUp and PgDn, wrapping at both ends.
// `selection` is the entry highlighted first; a value below 0 starts on the last entry, one
// past the list on the first (so previous delete and print codes start at those ends).
// Returns the index for Enter, kPickEsc for Esc, kPickDeleteBase - index for F3 and
// kPickPrintBase + index for F4; an empty list returns kPickEsc for all four. The cursor is
// hidden, and the screen under the box is restored from save area 1 before returning.
int pickFromList(console::Console& con, const std::vector<std::string>& entries, int selection,
                 int top, int left, int bottom, int listAttribute, int highlightAttribute);

}  // namespace sheet

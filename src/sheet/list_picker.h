// The scrolling list picker: a double-line box of one-line entries over the current screen with a
// highlight bar, removed completely before it returns. Rows and columns from 1.
#pragma once
#include <string>
#include <vector>

#include "console/console.h"

namespace sheet {

// How the user left the picker.
enum class PickAction { Choose, Cancel, Delete, Print };  // Enter, Esc, F3, F4

struct ListPick {
  PickAction action = PickAction::Cancel;
  int index = -1;  // the highlighted entry; -1 for Cancel
};

// Shows `entries` (code page 437 texts; the list ends before the first empty entry) in a box
// from (top, left) to (bottom, left + width + 1), width being the longest entry, and lets the
// user move the bar with the cursor keys, Home, End, PgUp and PgDn, wrapping at both ends.
// `start` is the entry highlighted first; a value below 0 starts on the last entry, one past
// the list on the first. Enter, Esc, F3 and F4 end it; an empty list only cancels. The cursor
// is hidden, and the screen under the box is restored from save area 1 before returning.
ListPick pickListEntry(console::Console& con, const std::vector<std::string>& entries, int start,
                       int top, int left, int bottom, int listAttribute, int highlightAttribute);

// The picker's result as one code: the index for Enter, kPickEsc for Esc, kPickDeleteBase -
// index for F3 and kPickPrintBase + index for F4. A previous delete code as `selection` thus
// starts on the last entry, a previous print code on the first.
constexpr int kPickEsc = -1;
constexpr int kPickDeleteBase = -10000;
constexpr int kPickPrintBase = 10000;
// The codes tell an index from an action only for indices below 10000, so pickFromList shows at
// most the first kPickCodeEntries entries; longer lists need pickListEntry.
constexpr int kPickCodeEntries = 10000;

int pickFromList(console::Console& con, const std::vector<std::string>& entries, int selection,
                 int top, int left, int bottom, int listAttribute, int highlightAttribute);

}  // namespace sheet

// The scrolling list picker.
#include "sheet/list_picker.h"

#include <algorithm>

#include "console/boxes.h"
#include "platform/keys.h"

namespace sheet {
namespace {

// Shows a list in a box, moves a highlight bar by key and reports which entry was left with which
// action. runPicker saves the screen, draws the box and loops over keys, while PickerWindow tracks
// the range of entries on view and repaints when it shifts. Both public functions run this same
// loop; one returns its result directly, the other folds action and index into a single integer.
// The entries are held by reference and must outlive the call.
struct PickerWindow {
  console::Console& con;
  const std::vector<std::string>& entries;
  int top, left, width, visibleRows, lastIndex, listAttribute;
  int firstShown = 0, lastShown = 0, painted = -1;

  void paint() {
    for (int i = firstShown; i <= lastShown; ++i) {
      std::string line = entries[static_cast<size_t>(i)];
      line.resize(static_cast<size_t>(width), ' ');
      console::ZAP4(con, top + 1 + (i - firstShown), left + 1, line, listAttribute);
    }
    painted = firstShown;
  }

  // Scrolls just far enough that the selected entry is visible; returns its row.
  int follow(int selected) {
    // With 5 rows showing entries 0 to 4, selecting 5 makes the range 1 to 5 and returns the
    // bottom row; going back to 0 makes it 0 to 4 again.
    if (lastShown < selected) lastShown = selected;
    if (selected < firstShown) lastShown = visibleRows + selected - 1;
    firstShown = std::max(lastShown - visibleRows + 1, 0);
    // For an empty list this brings the end back to -1, so a paint would not touch an entry that
    // does not exist.
    lastShown = std::min(lastShown, lastIndex);
    if (firstShown != painted) paint();
    return top + selected - firstShown + 1;
  }
};

// The picker on the first `limit` entries at most.
ListPick runPicker(console::Console& con, const std::vector<std::string>& entries, size_t limit,
                   int start, int top, int left, int bottom, int listAttribute,
                   int highlightAttribute) {
  con.Locate(std::nullopt, std::nullopt, 0);
  const size_t shown = std::min(entries.size(), limit);
  int count = 0;
  int width = 0;
  while (static_cast<size_t>(count) < shown && !entries[static_cast<size_t>(count)].empty()) {
    width = std::max(width, static_cast<int>(entries[static_cast<size_t>(count)].size()));
    ++count;
  }
  const int lastIndex = count - 1;
  const int visibleRows = bottom - top - 1;
  const int right = left + width + 1;
  // The save has to come before the box is drawn, or the restore at the end would bring the box
  // back.
  console::SaveRegion(con, 1, top, left, bottom, right);
  console::DoubleBox(con, top, left, bottom, right, listAttribute);

  PickerWindow window{con, entries, top, left, width, visibleRows, lastIndex, listAttribute};
  window.lastShown = std::min(visibleRows - 1, lastIndex);
  window.paint();

  int selected = start;
  int barRow = top + 1;
  ListPick result;
  // The first pass reads no key, so the starting entry is brought into range and highlighted
  // before the user is waited for.
  for (bool first = true;; first = false) {
    if (!first) {
      const std::string key = con.nextKey();
      if (key == keys::KeyEnter || key == keys::KeyEsc || key == keys::KeyF3 ||
          key == keys::KeyF4) {
        // On an empty list the result stays Cancel with index -1, whichever key ended it.
        if (lastIndex >= 0 && key != keys::KeyEsc) {
          result.action = key == keys::KeyEnter ? PickAction::Choose
                          : key == keys::KeyF3  ? PickAction::Delete
                                                : PickAction::Print;
          result.index = selected;
        }
        break;
      }
      if (key == keys::KeyUp) selected -= 1;
      if (key == keys::KeyDown) selected += 1;
      if (key == keys::KeyEnd) selected = lastIndex;
      if (key == keys::KeyHome) selected = 0;
      if (key == keys::KeyPgUp) selected -= visibleRows;
      if (key == keys::KeyPgDn) selected += visibleRows;
    }
    // Moves may overshoot and are wrapped here, not stopped at the ends: PgUp from entry 2 with 5
    // rows gives -3 and lands on the last entry.
    if (selected < 0) selected = lastIndex;
    if (selected > lastIndex) selected = 0;
    // The old bar is cleared before follow, since scrolling can move the bar to another row; the
    // new one is drawn after it, since a repaint would wipe it.
    console::PaintAttributes(con, barRow, left + 1, listAttribute, width, 0);
    barRow = window.follow(selected);
    console::PaintAttributes(con, barRow, left + 1, highlightAttribute, width, 0);
  }
  console::RestoreRegion(con, 1, top, left, bottom, right);
  return result;
}

}  // namespace

ListPick pickListEntry(console::Console& con, const std::vector<std::string>& entries, int start,
                       int top, int left, int bottom, int listAttribute, int highlightAttribute) {
  return runPicker(con, entries, entries.size(), start, top, left, bottom, listAttribute,
                   highlightAttribute);
}

int pickFromList(console::Console& con, const std::vector<std::string>& entries, int selection,
                 int top, int left, int bottom, int listAttribute, int highlightAttribute) {
  const ListPick pick = runPicker(con, entries, kPickCodeEntries, selection, top, left, bottom,
                                  listAttribute, highlightAttribute);
  // Entry 3 gives 3 for Enter, -10003 for F3 and 10003 for F4; deleting entry 0 gives -10000,
  // still distinct from the -1 of Esc.
  switch (pick.action) {
    case PickAction::Choose:
      return pick.index;
    case PickAction::Delete:
      return kPickDeleteBase - pick.index;
    case PickAction::Print:
      return kPickPrintBase + pick.index;
    case PickAction::Cancel:
      break;
  }
  return kPickEsc;
}

}  // namespace sheet

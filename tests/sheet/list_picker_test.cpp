// The scrolling list picker: result codes, wrap-around, scrolling and the restored screen.
#include "sheet/list_picker.h"

#include <gtest/gtest.h>

#include <functional>

#include "console/boxes.h"
#include "platform/cp437.h"
#include "support/test_support.h"

using testing_support::HeadlessConsole;
using testing_support::textAt;

namespace {

// In these attribute bytes the high digit is the background and the low digit the foreground. The
// two differ in both, so a cell shows at once whether the selection bar covers it.
constexpr int kList = 0x1E;
constexpr int kBar = 0x70;

// Entries "Entry 00 ..." padded to 42 characters, like the retrieve dialogue's lines.
std::vector<std::string> entries(int count) {
  std::vector<std::string> list;
  for (int i = 0; i < count; ++i) {
    // The zero keeps the label at eight characters for entries below 100, so the screen checks can
    // read a fixed width of 8.
    std::string e = "Entry " + std::string(i < 10 ? "0" : "") + std::to_string(i);
    // 42 characters plus two frame columns make the window span columns 5 to 48.
    e.resize(42, '.');
    list.push_back(e);
  }
  return list;
}

// Paints every cell with a distinct character and attribute.
void fillBackground(console::Console& con) {
  // Rows and columns count from 1. Horizontal neighbours differ by 1 in the character and vertical
  // ones by 7, modulo 90, so a restore that is off by one row or column is noticed.
  for (int r = 1; r <= console::kRows; ++r)
    for (int c = 1; c <= console::kCols; ++c)
      con.setCell(r, c,
                  {static_cast<unsigned char>('!' + (r * 7 + c) % 90),
                   static_cast<unsigned char>((r + c) % 128)});
}

// Runs the picker until the key script is used up, leaving it on screen.
void runShown(HeadlessConsole& h, const std::vector<std::string>& list, int selection,
              const std::string& script) {
  // The script must not contain a key that ends the picker. Running out of keys throws from inside
  // the picker, before it can put the old screen back, and that leaves the window available for
  // inspection.
  h.keys(script);
  EXPECT_THROW(sheet::pickFromList(h.con, list, selection, 5, 5, 13, kList, kBar),
               testing_support::ScriptExhausted);
}

// The script must end with a key that closes the picker, otherwise the exception for an exhausted
// script escapes and fails the test. The window has its top left corner at row 5, column 5 and its
// bottom frame in row 13, which leaves rows 6 to 12 for entries.
int pick(const std::vector<std::string>& list, int selection, const std::string& script) {
  HeadlessConsole h;
  h.keys(script);
  return sheet::pickFromList(h.con, list, selection, 5, 5, 13, kList, kBar);
}

}  // namespace

TEST(ListPicker, RetrieveGeometryShowsSevenRowsInsideTheFrame) {
  HeadlessConsole h;
  h.con.SetColors(7, 0);
  h.con.ClearScreen();
  runShown(h, entries(10), 0, "");
  // The comparison returns an empty string when the screen matches the stored picture.
  EXPECT_EQ(testing_support::compareWithGolden(h.con, "picker_retrieve"), "");
  EXPECT_EQ(textAt(h.con, 5, 5, 1), "╔");
  EXPECT_EQ(textAt(h.con, 5, 48, 1), "╗");
  EXPECT_EQ(textAt(h.con, 13, 48, 1), "╝");
  EXPECT_EQ(textAt(h.con, 12, 6, 8), "Entry 06");
  EXPECT_EQ(h.con.cell(6, 6).attr, kBar);
  // The bar fills the full entry width, columns 6 to 47, and must leave the frame in column 48 in
  // the list colour.
  EXPECT_EQ(h.con.cell(6, 47).attr, kBar);
  EXPECT_EQ(h.con.cell(6, 48).attr, kList);
  EXPECT_EQ(h.con.cell(7, 6).attr, kList);
}

TEST(ListPicker, UpFromFirstEntryScrollsLastEntryIntoBottomRow) {
  HeadlessConsole h;
  runShown(h, entries(10), 0, "<Up>");
  EXPECT_EQ(testing_support::compareWithGolden(h.con, "picker_up_wraps"), "");
  // With entry 9 in the bottom one of seven rows, the top row shows 9 - 6 = 3.
  EXPECT_EQ(textAt(h.con, 6, 6, 8), "Entry 03");
  EXPECT_EQ(textAt(h.con, 12, 6, 8), "Entry 09");
  EXPECT_EQ(h.con.cell(12, 6).attr, kBar);
  EXPECT_EQ(h.con.cell(6, 6).attr, kList);
}

TEST(ListPicker, ScrollsOneRowPastTheBottomAndBackAtTheTop) {
  HeadlessConsole h;
  // Six Downs bring the bar to the bottom row, and the seventh scrolls by one, so the rows show
  // entries 1 to 7. Row 11, which the bar has left, must be back in the list colour.
  runShown(h, entries(10), 0, "<Down><Down><Down><Down><Down><Down><Down>");
  EXPECT_EQ(textAt(h.con, 6, 6, 8), "Entry 01");
  EXPECT_EQ(textAt(h.con, 12, 6, 8), "Entry 07");
  EXPECT_EQ(h.con.cell(12, 6).attr, kBar);
  EXPECT_EQ(h.con.cell(11, 6).attr, kList);

  HeadlessConsole back;
  // From entry 9 in the bottom row, six Ups reach entry 3 in the top row. The seventh scrolls
  // entry 2 in there.
  runShown(back, entries(10), 9, "<Up><Up><Up><Up><Up><Up><Up>");
  EXPECT_EQ(textAt(back.con, 6, 6, 8), "Entry 02");
  EXPECT_EQ(back.con.cell(6, 6).attr, kBar);
  EXPECT_EQ(back.con.cell(7, 6).attr, kList);
}

// Enter returns the index, F4 10000 plus the index, F3 the negative of that sum, and Esc -1. A
// move past either end lands on the opposite end and is not taken modulo the count: 1 + 7 in three
// entries gives 0, not 8 mod 3 = 2. Start values outside the list are accepted: negative ones
// select the last entry, too large ones the first.
TEST(ListPicker, ResultCodes) {
  struct Case {
    int count;
    int selection;
    const char* keys;
    int want;
  } cases[] = {
      {3, 0, "<Enter>", 0},
      {3, 1, "<PgDn><Enter>", 0},  // 1 + 7 wraps to the first entry
      {3, 1, "<PgUp><Enter>", 2},  // 1 - 7 wraps to the last entry
      {10, 0, "<PgUp><Enter>", 9},
      {10, 2, "<PgDn><Enter>", 9},
      {10, 9, "<Down><Enter>", 0},
      {10, 5, "<End><Enter>", 9},
      {10, 5, "<Home><Enter>", 0},
      {10, -10004, "<Enter>", 9},  // a previous delete code starts on the last entry
      {10, 10004, "<Enter>", 0},   // a previous print code starts on the first
      {10, 4, "<F3>", -10004},
      {10, 0, "<F4>", 10000},
      {10, 7, "<Esc>", -1},
      {10, 3, "xQ<F1><Tab><Space><Ins><Enter>", 3},  // other keys change nothing
  };
  for (const auto& c : cases)
    EXPECT_EQ(pick(entries(c.count), c.selection, c.keys), c.want)
        << c.count << " entries from " << c.selection << " keys " << c.keys;
}

// Choosing entry 10000 would return 10000, the same code as printing entry 0, hence the shorter
// list in the code form. The same keys can therefore reach different entries: from 15000, Down and
// F4 print entry 15001 in the pick form, but the code form starts on 0 and returns 10001.
TEST(ListPicker, LongListsKeepActionsApartFromEntries) {
  using sheet::PickAction;
  // The code form ends the list at its 10000th entry, where the codes stop telling an entry from
  // an action; the pick form reaches every entry.
  struct Case {
    int count;
    int start;
    const char* keys;
    PickAction action;
    int index;
    int code;
  } cases[] = {
      {10001, 0, "<End><Enter>", PickAction::Choose, 10000, 9999},
      {10001, 0, "<Up><F4>", PickAction::Print, 10000, 19999},
      {10001, 10000, "<F3>", PickAction::Delete, 10000, -10000},  // 10000 is past the code list
      {20001, 0, "<End><F3>", PickAction::Delete, 20000, -19999},
      {20001, -1, "<Enter>", PickAction::Choose, 20000, 9999},
      {20001, 15000, "<Down><F4>", PickAction::Print, 15001, 10001},
      {20001, 12345, "<Esc>", PickAction::Cancel, -1, -1},
  };
  // Both long lists are built once and shared by the cases that use them.
  const std::vector<std::string> lists[] = {entries(10001), entries(20001)};
  for (const auto& c : cases) {
    const auto& list = lists[c.count == 10001 ? 0 : 1];
    ASSERT_EQ(list.size(), static_cast<size_t>(c.count));
    HeadlessConsole h;
    h.keys(c.keys);
    const sheet::ListPick got = sheet::pickListEntry(h.con, list, c.start, 5, 5, 13, kList, kBar);
    EXPECT_EQ(got.action, c.action) << c.count << " from " << c.start << " keys " << c.keys;
    EXPECT_EQ(got.index, c.index) << c.count << " from " << c.start << " keys " << c.keys;
    // The code form runs the same script on a console of its own, so the first run cannot
    // influence it.
    EXPECT_EQ(pick(list, c.start, c.keys), c.code)
        << c.count << " from " << c.start << " keys " << c.keys;
  }
}

TEST(ListPicker, ListEndsBeforeFirstEmptyEntry) {
  std::vector<std::string> list{"alpha", "beta", "", "delta"};
  // End stops at "beta", and Down from there wraps to "alpha", so "delta" is out of reach.
  EXPECT_EQ(pick(list, 0, "<End><Enter>"), 1);
  EXPECT_EQ(pick(list, 1, "<Down><Enter>"), 0);
  HeadlessConsole h;
  runShown(h, list, 0, "");
  // Five bars between the corners match the five letters of "alpha". Row 8 would hold the third
  // entry and stays blank.
  EXPECT_EQ(textAt(h.con, 5, 5, 7), "╔═════╗");
  EXPECT_EQ(textAt(h.con, 8, 6, 5), "     ");
}

TEST(ListPicker, EmptyListOnlyCancels) {
  // Without entries, Enter, F3 and F4 must give -1 too. A code computed from index 0 would name an
  // entry that does not exist.
  for (const char* k : {"<Enter>", "<F3>", "<F4>", "<Esc>", "<Down><Up><PgDn><Enter>"})
    EXPECT_EQ(pick({}, 0, k), -1) << k;
  // A list whose first entry is empty counts as an empty list.
  EXPECT_EQ(pick({""}, 0, "<F3>"), -1);
}

TEST(ListPicker, RestoresTheScreenExactlyAndKeepsCursorHidden) {
  // The third script moves from entry 2 to 4 and then by 7 to 11, the last of twelve, so the
  // window has scrolled before it closes.
  for (const char* k : {"<Enter>", "<Esc>", "<Down><Down><PgDn><F3>", "<Up><F4>"}) {
    HeadlessConsole h;
    fillBackground(h.con);
    // The cursor is switched on first, so that finding it hidden afterwards is the picker's doing.
    h.con.Locate(20, 30, 1);
    // This is a copy taken before the picker draws, and the cells are compared with it after the
    // picker returns.
    const platform::Frame before = h.con.frame();
    h.keys(k);
    sheet::pickFromList(h.con, entries(12), 2, 5, 5, 13, kList, kBar);
    EXPECT_TRUE(h.con.frame().cells == before.cells) << k;
    EXPECT_FALSE(h.con.frame().cursorVisible) << k;
  }
}

// The help file viewer on the headless console: drawing with tabs, the prompt by window width,
// the order of the steps, missing keys and damaged geometry.
#include "help/help_viewer.h"

#include <gtest/gtest.h>

#include "console/boxes.h"
#include "help/help_fixture.h"

using namespace help;
using namespace helpfile;
using help_test::built;
using testing_support::HeadlessConsole;
using testing_support::textAt;

namespace {

const std::string kSource =
    "@fallback\n@window 4 30\n@at 10 20\n@colours 15 4 14\nNo help under that name.\n"
    "@topic TABS\n@window 8 40\n@at 4 10\n@colours 15 1 14\n"
    "Item\tChance\nRippers\t10%\nSpike Hand\t10%\nMicro-Missile\t10 %\n\tindented\n"
    "@topic OTHER\n@window 5 20\n@at 2 2\n@colours 0 7 4\nsecond topic\n";

// A screen that shows what is restored: letters in grey on black.
void fillScreen(console::Console& con) {
  for (int r = 1; r <= console::kRows; ++r)
    for (int c = 1; c <= console::kCols; ++c)
      con.setCell(r, c, {static_cast<unsigned char>('a' + (r + c) % 26), 0x07});
}

struct Viewer {
  HeadlessConsole h;
  std::string latestKey;
  HelpViewer viewer;
  explicit Viewer(const std::string& bytes = built(kSource))
      : viewer(h.con, memoryReader(bytes), latestKey) {}
  Window show(std::string actions, std::string topic, int top = 0, int left = 0) {
    last = std::move(actions);
    return viewer.HelpWindow(last, topic, top, left);
  }
  std::string last;
};

}  // namespace

TEST(HelpViewer, DrawsTopicWithTabs) {
  Viewer v;
  fillScreen(v.h.con);
  const Window w = v.show("D", "TABS");
  EXPECT_EQ(w.top, 4);
  EXPECT_EQ(w.left, 10);
  EXPECT_EQ(w.bottom, 11);
  EXPECT_EQ(w.right, 49);
  EXPECT_EQ(testing_support::compareWithGolden(v.h.con, "help_tabs"), "");
}

TEST(HelpViewer, PromptByWidth) {
  struct Case {
    int width;
    std::string bottomRow;
  } cases[] = {
      {18, std::string(18, ' ')},
      {19, " Press a key ...   "},
      {33, " Press any key to continue ...   "},
      {40, "     Press any key to continue ...      "},
  };
  for (const auto& c : cases) {
    Viewer v;
    v.h.keys("k");
    v.viewer.HelpPrompt({5, 10, 9, 10 + c.width - 1}, 0x1E);
    EXPECT_EQ(textAt(v.h.con, 9, 10, c.width), c.bottomRow) << c.width;
    EXPECT_EQ(v.latestKey, "k") << c.width;
    EXPECT_TRUE(v.h.terminal.script.empty()) << c.width;
  }
}

TEST(HelpViewer, FullRunRestoresScreenAndReturnsKey) {
  Viewer v;
  fillScreen(v.h.con);
  const auto before = testing_support::screenText(v.h.con);
  v.h.keys("x");
  v.show("SDPR", "TABS");
  EXPECT_EQ(testing_support::screenText(v.h.con), before);
  EXPECT_EQ(v.last, "x");
}

TEST(HelpViewer, SaveAndRestoreOnlyRunInOrderWithoutKey) {
  Viewer v;
  v.h.keys("q");
  v.show("P", "OTHER");  // the latest key becomes "q"
  fillScreen(v.h.con);
  v.show("S", "TABS");
  v.h.con.setCell(5, 12, {'#', 0x70});  // the screen changes after the first save
  const auto changed = testing_support::screenText(v.h.con);
  v.h.keys("z");
  v.show("RS", "TABS");  // saves first, so the restore gives back the changed screen
  EXPECT_EQ(testing_support::screenText(v.h.con), changed);
  EXPECT_EQ(v.last, "q");
  EXPECT_EQ(v.h.terminal.script.size(), 1u);  // no key was awaited
}

TEST(HelpViewer, TopicKeyIsPaddedInCallersVariable) {
  Viewer v;
  std::string actions = "D", topic = "TABS";
  v.viewer.HelpWindow(actions, topic, 0, 0);
  EXPECT_EQ(topic, "TABS    ");
  topic = "TOOLONGKEY";
  v.viewer.HelpWindow(actions, topic, 0, 0);
  EXPECT_EQ(topic, "TOOLONGK");
}

TEST(HelpViewer, CallerPositionOverridesStoredOne) {
  Viewer v;
  const Window w = v.show("D", "OTHER", 6, 43);
  EXPECT_EQ(w.top, 6);
  EXPECT_EQ(w.left, 43);
  EXPECT_EQ(textAt(v.h.con, 6, 43, 1), "╔");
  EXPECT_EQ(textAt(v.h.con, 7, 45, 12), "second topic");
}

TEST(HelpViewer, MissingKeyWritesMessageAndShowsFirstEntryOfRecord) {
  Viewer v;
  v.h.con.Locate(1, 1);
  int top = 0, left = 0;
  const HelpEntry e = v.viewer.HelpLookup(topicKey("ZZZZ"), top, left);
  EXPECT_FALSE(e.found);
  EXPECT_EQ(textAt(v.h.con, 1, 1, 14), "FILE NOT FOUND");
  EXPECT_EQ(v.h.con.CursorRow(), 2);
  EXPECT_EQ(v.h.con.CursorCol(), 1);
  const Window w = v.show("D", "ZZZZ");
  // The key sorts after every topic; the record where the search ends starts with the fallback
  // window (or the end marker that shows it).
  EXPECT_EQ(w.top, 10);
  EXPECT_EQ(w.left, 20);
  EXPECT_EQ(textAt(v.h.con, 11, 22, 24), "No help under that name.");
}

TEST(HelpViewer, DamagedGeometryIsClippedToScreen) {
  // One entry: a 40 x 100 window at row 20, column 70, its text far past the end of the file.
  std::string bytes = topicKey("BIG");
  for (int b : {5, 0, 40, 100, 19, 69, 0x1F, 0x0E}) bytes += static_cast<char>(b);
  bytes.resize(kRecordLength, '\0');
  bytes.replace(5 * kUnit, 20, std::string(19, 'W') + '\0');
  Viewer v(bytes);
  const Window w = v.show("SD", "BIG");
  EXPECT_EQ(w.top, 20);
  EXPECT_EQ(w.left, 70);
  EXPECT_EQ(w.bottom, 25);
  EXPECT_EQ(w.right, 80);
  EXPECT_EQ(textAt(v.h.con, 25, 80, 1), "╝");
  EXPECT_EQ(textAt(v.h.con, 21, 72, 9), "WWWWWWWW║");
  EXPECT_EQ(clipWindow(30, 0, 0, 1).bottom, 25);
  EXPECT_EQ(clipWindow(30, 0, 0, 1).top, 24);
  EXPECT_EQ(clipWindow(30, 0, 0, 1).right, 2);
}

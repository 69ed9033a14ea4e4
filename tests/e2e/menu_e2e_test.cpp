// The programs of both editions in tmux: the main menu, its pointer and letters, quitting with
// and without the sibling program, and terminals larger and smaller than 80x25.
#include <gtest/gtest.h>

#include "tmux_session.h"

namespace {

using e2e::programPath;
using e2e::TmuxSession;

struct Edition {
  const char* program;
  const char* title;
  int lastRow;  // the row of the retrieve entry, the last one
  const char* lastEntry;
  const char* ignoredLetter;  // a letter past the last entry
};

const Edition kEditions[] = {
    {"Kornpc02", "Korvantis NPC Generator 2.0", 20, "O. Retrieve/Delete Stored NPC", "p"},
    {"Kornpc01", "Korvantis NPC Generator 1.0", 19, "N. Retrieve/Delete Stored NPC", "o"},
};

void PrintTo(const Edition& e, std::ostream* os) {
  *os << e.program;
}

class Menu : public ::testing::TestWithParam<Edition> {
 protected:
  ::testing::AssertionResult startMenu(TmuxSession& s) {
    s.start(programPath(GetParam().program));
    return s.waitForText(GetParam().title);
  }
};

const char* const kPointer = "►";

// The row of the menu pointer in column 23; 0 when there is none, -1 when there are several.
int pointerRow(const TmuxSession& s) {
  int found = 0;
  for (int row = 1; row <= 25; ++row) {
    if (s.at(row, 23, 1) != kPointer) continue;
    if (found) return -1;
    found = row;
  }
  return found;
}

::testing::AssertionResult pointerAt(const TmuxSession& s, int row) {
  return s.waitFor([row](const TmuxSession& t) { return pointerRow(t) == row; },
                   "the pointer on row " + std::to_string(row) + " alone");
}

TEST_P(Menu, AppearsWithTitleEntriesAndPointer) {
  TmuxSession s;
  ASSERT_TRUE(startMenu(s));
  EXPECT_EQ(s.at(1, 1, 3), "╔══");
  EXPECT_EQ(s.at(1, 80, 1), "╗");
  EXPECT_EQ(s.at(2, 10, 19), "N o n - P l a y e r");
  EXPECT_EQ(s.at(5, 20, 1), "╔");
  EXPECT_EQ(s.at(6, 25, 6), "A. Cop");
  EXPECT_EQ(s.at(GetParam().lastRow, 25, 29), GetParam().lastEntry);
  EXPECT_EQ(s.at(23, 26, 27), GetParam().title);
  EXPECT_EQ(s.at(24, 26, 22), "     Press F1 for Help");
  EXPECT_TRUE(pointerAt(s, 6));
  EXPECT_EQ(s.format("#{cursor_flag}"), "0") << "the cursor is hidden on the menu";
  EXPECT_TRUE(s.matchesGolden(std::string("e2e_menu_") + GetParam().program));
}

TEST_P(Menu, PointerMovesAndWraps) {
  TmuxSession s;
  ASSERT_TRUE(startMenu(s));
  const int last = GetParam().lastRow;
  // Left moves down and Right up, as Down and Up do; Space moves down.
  const struct {
    const char* key;
    int row;
  } steps[] = {{"<Down>", 7},  {"<Up>", 6},    {"<Up>", last}, {"<Down>", 6},     {"<Left>", 7},
               {"<Right>", 6}, {"<Space>", 7}, {"<Right>", 6}, {"<Right>", last}, {"<Left>", 6}};
  for (const auto& step : steps) {
    s.sendKeys(step.key);
    ASSERT_TRUE(pointerAt(s, step.row)) << "after " << step.key;
  }
}

TEST_P(Menu, OtherKeysAreIgnoredAndALowerCaseLetterIsTaken) {
  TmuxSession s;
  ASSERT_TRUE(startMenu(s));
  // The menu empties the keyboard buffer before each key, so keys go one at a time.
  for (const std::string& key : {std::string("9"), std::string(GetParam().ignoredLetter)}) {
    s.sendKeys(key);
    s.settle();
  }
  s.sendKeys("<F2>");
  s.settle();
  EXPECT_TRUE(pointerAt(s, 6));
  EXPECT_FALSE(s.contains("Please Wait"));
  // On a busy machine a key may come while the one before is still being ignored, and then the
  // menu drops it with the buffer: Down is pressed again while the pointer has not moved.
  for (int tries = 0; tries < 5 && pointerRow(s) == 6; ++tries) {
    s.sendKeys("<Down>");
    s.waitFor([](const TmuxSession& t) { return pointerRow(t) != 6; }, "the pointer to move",
              std::chrono::seconds(3));
  }
  ASSERT_TRUE(pointerAt(s, 7));
  // Taken, the letter shows "Please Wait" and leads on to the next screen; while the steps after
  // the menu are missing, the main loop draws the menu afresh, with the pointer back on row 6.
  s.sendKeys("c");
  ASSERT_TRUE(s.waitFor(
      [&](const TmuxSession& t) {
        return t.running() &&
               (t.contains("Please Wait") || !t.contains(GetParam().title) || pointerRow(t) == 6);
      },
      "the letter to lead on to generation"));
  s.signal(SIGTERM);
  int status = 0;
  ASSERT_TRUE(s.waitForExit(status));
  EXPECT_TRUE(s.terminalSane());
}

TEST_P(Menu, EscWithoutSiblingEndsLeavingTheLastScreenAndNoMarker) {
  TmuxSession s;
  ASSERT_TRUE(startMenu(s));
  s.sendKeys("<Esc>");
  int status = -1;
  ASSERT_TRUE(s.waitForExit(status));
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(std::filesystem::exists(s.work() / "Korva.skp"));
  EXPECT_TRUE(s.terminalSane());
  EXPECT_TRUE(s.contains("Please Wait")) << s.screen();
  EXPECT_TRUE(s.contains(GetParam().title)) << s.screen();
}

TEST_P(Menu, EscWithSiblingMakesTheMarkerAndHandsOver) {
  const struct {
    const char* sibling;    // the name the file has in the folder
    const char* oldMarker;  // contents of an existing marker file, or nullptr
    const char* size;       // its size as the sibling program finds it
  } cases[] = {
      {"Korva.exe", nullptr, "0"}, {"Korva.exe", "keep", "4"}, {"KORVA.EXE", nullptr, "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sibling) + (c.oldMarker ? " with a marker" : ""));
    TmuxSession s;
    s.work().write(c.sibling,
                   "#!/bin/sh\n"
                   "{ echo \"started as $0\"; echo \"marker $(wc -c < Korva.skp)\"; stty -a; } "
                   "> sibling.trace\n"
                   "exit 5\n",
                   true);
    if (c.oldMarker) s.work().write("Korva.skp", c.oldMarker);
    ASSERT_TRUE(startMenu(s));
    s.sendKeys("<Esc>");
    int status = -1;
    ASSERT_TRUE(s.waitForExit(status));
    EXPECT_EQ(status, 5) << "the sibling program's own exit status";
    const std::string trace = s.work().read("sibling.trace");
    EXPECT_NE(trace.find("started as"), std::string::npos) << trace;
    EXPECT_NE(trace.find(c.sibling), std::string::npos) << trace;
    EXPECT_NE(trace.find(std::string("marker ") + c.size + "\n"), std::string::npos) << trace;
    EXPECT_EQ(s.work().read("Korva.skp"), c.oldMarker ? c.oldMarker : "");
    // The sibling program found the terminal in its ordinary modes.
    EXPECT_NE(trace.find(" icanon"), std::string::npos) << trace;
    EXPECT_NE(trace.find(" echo "), std::string::npos) << trace;
    EXPECT_TRUE(s.terminalSane());
  }
}

TEST_P(Menu, LargerTerminalShowsTheScreenTopLeftInTheBorderColour) {
  TmuxSession s(100, 30);
  // Colours text 15, accent 15, background 1 (blue), pop-up 0 on 7.
  s.work().write("Korva.cfg", std::string(" 15 15 1  0  7 ") + std::string(512 - 15, ' '));
  ASSERT_TRUE(startMenu(s));
  EXPECT_EQ(s.at(1, 1, 1), "╔");
  EXPECT_EQ(s.at(1, 80, 1), "╗");
  EXPECT_EQ(s.at(23, 26, 27), GetParam().title);
  EXPECT_EQ(s.at(1, 81, 20), std::string(20, ' '));
  // Blue is terminal colour 4: the screen's background, and the border right of it and below.
  const auto bg = s.backgrounds();
  ASSERT_EQ(bg.size(), 30u);
  for (int row = 1; row <= 30; ++row) {
    ASSERT_EQ(bg[row - 1].size(), 100u) << "row " << row;
    for (int col : {81, 90, 100}) EXPECT_EQ(bg[row - 1][col - 1], 4) << row << "," << col;
    if (row > 25) {
      for (int col : {1, 40, 80}) EXPECT_EQ(bg[row - 1][col - 1], 4) << row << "," << col;
    }
  }
  EXPECT_EQ(bg[25 - 1][1 - 1], 4);
  EXPECT_EQ(bg[12 - 1][70 - 1], 4);
}

TEST_P(Menu, SmallerTerminalShowsANoticeAndCarriesOnWhenResized) {
  TmuxSession s(60, 20);
  s.start(programPath(GetParam().program));
  ASSERT_TRUE(s.waitForText("at least 80 columns"));
  EXPECT_FALSE(s.contains(GetParam().title));
  // Keys typed while the screen cannot be seen are dropped: nobody saw what they would answer.
  s.sendKeys("<Down><Down>1");
  s.settle();
  s.resize(80, 25);
  ASSERT_TRUE(s.waitForText(GetParam().title));
  EXPECT_TRUE(pointerAt(s, 6));
  EXPECT_FALSE(s.contains("at least 80 columns"));
  s.sendKeys("<Down>");
  EXPECT_TRUE(pointerAt(s, 7));
  EXPECT_EQ(s.at(6, 25, 6), "A. Cop");
  EXPECT_EQ(s.at(1, 1, 1), "╔");
  s.sendKeys("<Esc>");
  int status = -1;
  ASSERT_TRUE(s.waitForExit(status));
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(s.terminalSane());
}

INSTANTIATE_TEST_SUITE_P(Editions, Menu, ::testing::ValuesIn(kEditions),
                         [](const auto& info) { return std::string(info.param.program); });

}  // namespace

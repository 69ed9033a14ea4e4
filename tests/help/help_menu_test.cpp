// The help window of both editions: missing file, Esc, F3/F4, the topic keys opened, and the
// composite topic of edition 1.0.
#include "help/help_menu.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "console/boxes.h"
#include "help/help_fixture.h"

using namespace help;
using help_test::frameText;

namespace {

const console::ColorSet kColors{15, 11, 1, 0, 3};

// The help table of each edition with the pop-up style that edition uses.
struct Edition {
  // A reference to the shared table; the pop-up style is stored by value.
  const HelpEdition& help;
  console::PopupStyle popup;
};
const Edition kEdition20{kHelp20, console::PopupStyle::region(1, 10, 10)};
const Edition kEdition10{kHelp10, console::PopupStyle::fixedBlock()};

// A help file whose every topic shows "topic KEY" in a window at row 15, column 40.
std::string fixtureFor(const HelpEdition& edition) {
  // The fallback section comes first because a source without one is refused.
  std::string source = "@fallback\n@window 4 30\n@at 1 1\nnot found\n";
  // One key can serve several windows, as LEGS does in its own entry and in the composite topic.
  // The builder refuses a topic given twice, so each key is written once.
  std::vector<std::string> seen;
  for (const HelpTopic& t : edition.topics)
    for (const TopicWindow& w : t.windows) {
      const std::string key(w.key);
      if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
      seen.push_back(key);
      // Text starts one row below and two columns right of the window's corner, so a window at 15,
      // 40 puts it at 16, 42, where the tests look for it.
      source += "@topic " + key + "\n@window 5 30\n@at 15 40\ntopic " + key + "\n";
    }
  return help_test::built(source);
}

// Fills the screen with dots before the menu runs, so a cell that no window covers reads as ".".
// The tests use this to tell that a topic is absent or has been cleared away.
struct Menu : help_test::Folder {
  const Edition& edition;
  HelpState state;
  explicit Menu(const Edition& e, bool withFile = true) : edition(e) {
    // Folder has already changed the current directory, so the file lands where its bare name is
    // looked up. Without it the menu takes its missing-file path.
    if (withFile) write(std::string(edition.help.fileName), fixtureFor(edition.help));
    for (int r = 1; r <= console::kRows; ++r)
      for (int c = 1; c <= console::kCols; ++c) con.setCell(r, c, {'.', 0x07});
  }
  // Queue the keys before calling this: the menu reads them while it runs.
  void run() { HelpMenu(con, plat.files, kColors, edition.help, edition.popup, state); }
};

std::string downs(int n) {
  std::string k;
  for (int i = 0; i < n; ++i) k += "<Down>";
  return k;
}

}  // namespace

TEST(HelpMenu, MissingFileMessagePerEdition) {
  struct Case {
    const Edition& edition;
    int column;  // where the first line is drawn
    const char* line;
    bool keyLeftWaiting;
  } cases[] = {
      {kEdition20, 12, "The File Korva02.hl Can Not Be Found", false},
      {kEdition10, 22, "The File Korva01.hl Can Not Be Found", true},
  };
  for (const auto& c : cases) {
    Menu m(c.edition, false);
    const auto before = testing_support::screenText(m.con);
    m.keys("x");
    m.run();
    ASSERT_EQ(m.terminal.waits.size(), 1u);
    EXPECT_EQ(frameText(m.terminal.waits[0], 10, 10, 1), "┌");
    EXPECT_EQ(frameText(m.terminal.waits[0], 11, c.column, 36), c.line);
    // Both editions put the screen back but leave the pop-up colours set, as the next two checks
    // show.
    EXPECT_EQ(testing_support::screenText(m.con), before);
    EXPECT_EQ(m.con.foreground(), kColors.popupText);
    EXPECT_EQ(m.con.background(), kColors.popupBack);
    // Edition 2.0 uses up the key that closes the message; edition 1.0 leaves it for the next
    // reader.
    EXPECT_EQ(m.con.PollKey(), c.keyLeftWaiting ? "x" : "") << c.line;
  }
}

TEST(HelpMenu, EscLeavesAtOnceWithScreenBackAndCursorVisible) {
  for (const auto* e : {&kEdition20, &kEdition10}) {
    Menu m(*e);
    const auto before = testing_support::screenText(m.con);
    m.keys("<Esc>");
    m.run();
    EXPECT_EQ(m.terminal.waits.size(), 1u);
    EXPECT_EQ(frameText(m.terminal.waits[0], 6, 6, 11), " 1. H E L P");
    EXPECT_EQ(testing_support::screenText(m.con), before);
    EXPECT_TRUE(m.con.frame().cursorVisible);
    EXPECT_EQ(m.con.foreground(), kColors.popupText);
  }
}

TEST(HelpMenu, F3AndF4ShowNoTopic) {
  Menu m(kEdition20);
  m.keys("<F3><F4><Esc>");
  m.run();
  // One wait for each of the three keys. A topic opened by F3 or F4 would show its text in place
  // of the dots checked below.
  ASSERT_EQ(m.terminal.waits.size(), 3u);
  for (const auto& f : m.terminal.waits) {
    EXPECT_EQ(frameText(f, 5, 5, 1), "╔");
    EXPECT_EQ(frameText(f, 16, 42, 5), ".....");
  }
}

TEST(HelpMenu, EntriesOpenTheirTopicKeys) {
  struct Case {
    const Edition& edition;
    int entry;  // from 1
    const char* key;
  } cases[] = {
      {kEdition20, 7, "CLIMB2"},  {kEdition20, 10, "CBOD"},   {kEdition20, 15, "SKILLA"},
      {kEdition20, 16, "SKILLB"}, {kEdition20, 17, "SKILLC"}, {kEdition20, 18, "SKILLE"},
      {kEdition20, 19, "SKILLF"}, {kEdition20, 20, "SKILLG"}, {kEdition20, 21, "SKILLH"},
      {kEdition20, 22, "SKILLL"}, {kEdition20, 23, "SKILLM"}, {kEdition20, 24, "SKILLN"},
      {kEdition10, 7, "LEGS"},    {kEdition10, 18, "PICKUP"},
  };
  for (const auto& c : cases) {
    Menu m(c.edition);
    // The bar starts on entry 1, so entry n needs n - 1 moves. The "k" closes the topic and Esc
    // leaves the menu.
    m.keys(downs(c.entry - 1) + "<Enter>k<Esc>");
    m.run();
    const auto& waits = m.terminal.waits;
    // Entry 7 takes 6 moves, Enter, "k" and Esc: 9 waits, which is 7 + 2.
    ASSERT_EQ(waits.size(), static_cast<size_t>(c.entry) + 2) << c.key;
    // Waits count from 0: for entry 7, 0 to 5 are the moves, 6 is Enter, and 7 is the topic
    // waiting for its key.
    const auto& topic = waits[static_cast<size_t>(c.entry)];
    // Padding to 12 cells also proves that nothing follows a short key: "topic CBOD" must be
    // followed by two blanks.
    EXPECT_EQ(frameText(topic, 16, 42, 12),
              (std::string("topic ") + c.key + "      ").substr(0, 12))
        << c.key;
    EXPECT_FALSE(topic.cursorVisible);
    // The menu comes back with the bar on the entry just shown.
    const int barRow = 6 + std::min(c.entry - 1, 6);
    // The bar moves down from row 6 and stops at row 12, so entries 7 and 10 are both highlighted
    // there.
    EXPECT_EQ(waits.back().at(barRow, 6).attr, console::highlightAttribute(kColors)) << c.key;
  }
}

TEST(HelpMenu, CompositeTopicShowsThreeWindowsUntilOneKey) {
  Menu m(kEdition10);
  const auto before = testing_support::screenText(m.con);
  m.keys(downs(9) + "<Enter>k<Esc>");
  m.run();
  const auto& waits = m.terminal.waits;
  ASSERT_EQ(waits.size(), 12u);  // nine moves, the composite topic, the menu again
  // Wait 10 comes after nine moves and Enter, and a single key then closes all three windows.
  const auto& shown = waits[10];
  EXPECT_EQ(frameText(shown, 16, 42, 13), "topic PLATING");
  // The fixture stores 15, 40 for every topic, so text at 7, 6 and 7, 45 shows that the menu's own
  // positions, 6, 4 and 6, 43, override the stored one.
  EXPECT_EQ(frameText(shown, 7, 6, 10), "topic ARMS");
  EXPECT_EQ(frameText(shown, 7, 45, 10), "topic LEGS");
  EXPECT_FALSE(shown.cursorVisible);
  EXPECT_EQ(frameText(waits[11], 16, 42, 13), ".............");
  EXPECT_EQ(testing_support::screenText(m.con), before);
}

TEST(HelpMenu, ReopensHelpFileOnEveryCall) {
  Menu m(kEdition20);
  m.keys("<Esc><Esc>");
  m.run();
  m.run();
  // The count stands at 1 after two calls, not 2.
  EXPECT_EQ(m.plat.files.openCount(), 1u);
  // Titles are indexed from 0, so entry 24 sits at 23 and the slot after it stays empty.
  EXPECT_EQ(m.state.helpTopicTitles[23], "24. Career Skills Tech");
  EXPECT_EQ(m.state.helpTopicTitles[24], "");
}

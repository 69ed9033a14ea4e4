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

// A help file whose every topic shows "topic KEY" in a window at row 15, column 40.
std::string fixtureFor(const HelpEdition& edition) {
  std::string source = "@fallback\n@window 4 30\n@at 1 1\nnot found\n";
  std::vector<std::string> seen;
  for (const HelpTopic& t : edition.topics)
    for (const TopicWindow& w : t.windows) {
      const std::string key(w.key);
      if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
      seen.push_back(key);
      source += "@topic " + key + "\n@window 5 30\n@at 15 40\ntopic " + key + "\n";
    }
  return help_test::built(source);
}

struct Menu : help_test::Folder {
  const editions::Edition& edition;
  HelpState state;
  explicit Menu(const editions::Edition& e, bool withFile = true) : edition(e) {
    if (withFile) write(std::string(edition.helpFile), fixtureFor(helpEditionFor(edition)));
    for (int r = 1; r <= console::kRows; ++r)
      for (int c = 1; c <= console::kCols; ++c) con.setCell(r, c, {'.', 0x07});
  }
  void run() { HelpMenu(con, plat.files, kColors, edition, state); }
};

std::string downs(int n) {
  std::string k;
  for (int i = 0; i < n; ++i) k += "<Down>";
  return k;
}

}  // namespace

TEST(HelpMenu, MissingFileMessagePerEdition) {
  struct Case {
    const editions::Edition& edition;
    int column;  // where the first line is drawn
    const char* line;
    bool keyLeftWaiting;
  } cases[] = {
      {editions::kEdition20, 12, "The File Korva02.hl Can Not Be Found", false},
      {editions::kEdition10, 22, "The File Korva01.hl Can Not Be Found", true},
  };
  for (const auto& c : cases) {
    Menu m(c.edition, false);
    const auto before = testing_support::screenText(m.con);
    m.keys("x");
    m.run();
    ASSERT_EQ(m.terminal.waits.size(), 1u);
    EXPECT_EQ(frameText(m.terminal.waits[0], 10, 10, 1), "┌");
    EXPECT_EQ(frameText(m.terminal.waits[0], 11, c.column, 36), c.line);
    EXPECT_EQ(testing_support::screenText(m.con), before);
    EXPECT_EQ(m.con.foreground(), kColors.popupText);
    EXPECT_EQ(m.con.background(), kColors.popupBack);
    EXPECT_EQ(m.con.PollKey(), c.keyLeftWaiting ? "x" : "") << c.line;
  }
}

TEST(HelpMenu, EscLeavesAtOnceWithScreenBackAndCursorVisible) {
  for (const auto* e : {&editions::kEdition20, &editions::kEdition10}) {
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
  Menu m(editions::kEdition20);
  m.keys("<F3><F4><Esc>");
  m.run();
  ASSERT_EQ(m.terminal.waits.size(), 3u);
  for (const auto& f : m.terminal.waits) {
    EXPECT_EQ(frameText(f, 5, 5, 1), "╔");
    EXPECT_EQ(frameText(f, 16, 42, 5), ".....");
  }
}

TEST(HelpMenu, EntriesOpenTheirTopicKeys) {
  struct Case {
    const editions::Edition& edition;
    int entry;  // from 1
    const char* key;
  } cases[] = {
      {editions::kEdition20, 7, "CLIMB2"},  {editions::kEdition20, 10, "CBOD"},
      {editions::kEdition20, 15, "SKILLA"}, {editions::kEdition20, 16, "SKILLB"},
      {editions::kEdition20, 17, "SKILLC"}, {editions::kEdition20, 18, "SKILLE"},
      {editions::kEdition20, 19, "SKILLF"}, {editions::kEdition20, 20, "SKILLG"},
      {editions::kEdition20, 21, "SKILLH"}, {editions::kEdition20, 22, "SKILLL"},
      {editions::kEdition20, 23, "SKILLM"}, {editions::kEdition20, 24, "SKILLN"},
      {editions::kEdition10, 7, "LEGS"},    {editions::kEdition10, 18, "PICKUP"},
  };
  for (const auto& c : cases) {
    Menu m(c.edition);
    m.keys(downs(c.entry - 1) + "<Enter>k<Esc>");
    m.run();
    const auto& waits = m.terminal.waits;
    ASSERT_EQ(waits.size(), static_cast<size_t>(c.entry) + 2) << c.key;
    const auto& topic = waits[static_cast<size_t>(c.entry)];
    EXPECT_EQ(frameText(topic, 16, 42, 12),
              (std::string("topic ") + c.key + "      ").substr(0, 12))
        << c.key;
    EXPECT_FALSE(topic.cursorVisible);
    // The menu comes back with the bar on the entry just shown.
    const int barRow = 6 + std::min(c.entry - 1, 6);
    EXPECT_EQ(waits.back().at(barRow, 6).attr, console::highlightAttribute(kColors)) << c.key;
  }
}

TEST(HelpMenu, CompositeTopicShowsThreeWindowsUntilOneKey) {
  Menu m(editions::kEdition10);
  const auto before = testing_support::screenText(m.con);
  m.keys(downs(9) + "<Enter>k<Esc>");
  m.run();
  const auto& waits = m.terminal.waits;
  ASSERT_EQ(waits.size(), 12u);  // nine moves, the composite topic, the menu again
  const auto& shown = waits[10];
  EXPECT_EQ(frameText(shown, 16, 42, 13), "topic PLATING");
  EXPECT_EQ(frameText(shown, 7, 6, 10), "topic ARMS");
  EXPECT_EQ(frameText(shown, 7, 45, 10), "topic LEGS");
  EXPECT_FALSE(shown.cursorVisible);
  EXPECT_EQ(frameText(waits[11], 16, 42, 13), ".............");
  EXPECT_EQ(testing_support::screenText(m.con), before);
}

TEST(HelpMenu, ReopensHelpFileOnEveryCall) {
  Menu m(editions::kEdition20);
  m.keys("<Esc><Esc>");
  m.run();
  m.run();
  EXPECT_EQ(m.plat.files.openCount(), 1u);
  EXPECT_EQ(m.state.helpTopicTitles[23], "24. Career Skills Tech");
  EXPECT_EQ(m.state.helpTopicTitles[24], "");
}

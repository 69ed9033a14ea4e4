// The main menu: layout of both editions, pointer movement, choices, and the pop-up it leaves.
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include "shell/shell_fixture.h"

using shell_test::App;
using testing_support::compareWithGolden;
using testing_support::textAt;

namespace {

// Runs the menu on a cleared screen with the key script.
void runMenu(App& a, const std::string& keys) {
  a.h.keys(keys);
  a.app.con.SetColors(a.app.colors.text, a.app.colors.back, a.app.colors.back);
  a.app.con.ClearScreen();
  shell::mainMenu(a.app);
}

int pointerRow(App& a) {
  int found = 0;
  for (int r = 1; r <= 25; ++r)
    if (a.app.con.cell(r, 23).ch == 0x10) found = found ? -1 : r;
  return found;
}

}  // namespace

TEST(MainMenu, SnapshotsOfBothEditions) {
  // Colours chosen so that every colour role is visible in the attribute map.
  for (auto [ed, name] : {std::pair{&editions::kEdition20, "shell_menu_20"},
                          std::pair{&editions::kEdition10, "shell_menu_10"}}) {
    App a(*ed);
    a.app.colors = {14, 11, 1, 0, 7};
    a.h.keys("<Esc>");
    a.app.con.SetColors(14, 1, 1);
    a.app.con.ClearScreen();
    // Stop before the pop-up: snapshot the menu as it waits for its first key.
    try {
      a.h.terminal.script.clear();
      shell::mainMenu(a.app);
    } catch (const platform::ScriptExhausted&) {
    }
    EXPECT_EQ(compareWithGolden(a.app.con, name), "");
    EXPECT_FALSE(a.app.con.frame().cursorVisible);
  }
}

TEST(MainMenu, PleaseWaitPopUps) {
  App a(editions::kEdition20);
  runMenu(a, "<Esc>");
  EXPECT_EQ(a.app.quitFlag, "Y");
  EXPECT_EQ(compareWithGolden(a.app.con, "shell_menu_20_please_wait"), "");
  App b(editions::kEdition10);
  runMenu(b, "<Esc>");
  EXPECT_EQ(textAt(b.app.con, 12, 30, 20), "Processing occurring");
  EXPECT_EQ(textAt(b.app.con, 14, 35, 11), "Please Wait");
  EXPECT_EQ(textAt(b.app.con, 10, 10, 1), "┌");
  EXPECT_EQ(textAt(b.app.con, 15, 70, 1), "┘");
}

TEST(MainMenu, PointerMovesAndWraps) {
  struct Case {
    const editions::Edition* ed;
    const char* keys;
    int row;
  } cases[] = {
      {&editions::kEdition20, "<Down><Down>", 8},
      {&editions::kEdition20, "<Left><Space>", 8},  // Left moves down
      {&editions::kEdition20, "<Up>", 20},          // up from the first entry wraps
      {&editions::kEdition20, "<Right><Down>", 6},  // Right moves up; down from 20 wraps
      {&editions::kEdition10, "<Up>", 19},
      {&editions::kEdition10, "<Up><Down>", 6},
      {&editions::kEdition20, "<Down>5<F2>x", 7},  // digits, F2 and other keys do nothing
  };
  for (const auto& c : cases) {
    App a(*c.ed);
    try {
      runMenu(a, c.keys);
    } catch (const platform::ScriptExhausted&) {
    }
    EXPECT_EQ(pointerRow(a), c.row) << c.keys;
  }
}

TEST(MainMenu, Choices) {
  struct Case {
    const editions::Edition* ed;
    const char* keys;
    const char* letter;
  } cases[] = {
      {&editions::kEdition20, "c", "C"},
      {&editions::kEdition20, "C", "C"},
      {&editions::kEdition20, "o", "O"},
      {&editions::kEdition10, "on", "N"},  // "O" is ignored in edition 1.0
      {&editions::kEdition20, "<Up><Enter>", "O"},
      {&editions::kEdition10, "<Up><Enter>", "N"},
      {&editions::kEdition20, "<Down><Down><Enter>", "C"},
  };
  for (const auto& c : cases) {
    App a(*c.ed);
    runMenu(a, c.keys);
    EXPECT_EQ(a.app.roleLetter, c.letter) << c.keys;
    EXPECT_EQ(a.app.quitFlag, "N");
    EXPECT_EQ(a.h.terminal.script.size(), 0u) << c.keys;
  }
}

TEST(MainMenu, HelpRestartsThePointerOnTheFirstEntry) {
  App a(editions::kEdition20);
  int helpCalls = 0;
  a.app.dialogues.help = [&](shell::AppState& app) {
    ++helpCalls;
    EXPECT_EQ(app.con.cell(9, 23).ch, ' ');  // the pointer was erased before help opened
  };
  try {
    runMenu(a, "<Down><Down><Down><F1>");
  } catch (const platform::ScriptExhausted&) {
  }
  EXPECT_EQ(helpCalls, 1);
  EXPECT_EQ(pointerRow(a), 6);
}

TEST(MainMenu, TypedAheadKeysAreDiscarded) {
  App a(editions::kEdition20);
  a.h.typeAhead("b");
  runMenu(a, "d");
  EXPECT_EQ(a.app.roleLetter, "D");
}

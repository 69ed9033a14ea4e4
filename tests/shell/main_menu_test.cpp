// The main menu: layout of both editions, pointer movement, choices, and the pop-up it leaves.
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include "shell/shell_fixture.h"

using shell_test::App;
using testing_support::compareWithGolden;
using testing_support::textAt;

namespace {

// Runs the menu on a cleared screen with the key script.
void runMenu(App& a, const std::string& keys, const std::function<void()>& help = {}) {
  a.h.keys(keys);
  a.app.con.SetColors(a.app.colors.text, a.app.colors.back, a.app.colors.back);
  a.app.con.ClearScreen();
  shell::mainMenu(a.app, help);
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
  for (auto [ed, name] : {std::pair{&shell::kProgram20, "shell_menu_20"},
                          std::pair{&shell::kProgram10, "shell_menu_10"}}) {
    App a(*ed);
    a.app.colors = {14, 11, 1, 0, 7};
    a.h.keys("<Esc>");
    a.app.con.SetColors(14, 1, 1);
    a.app.con.ClearScreen();
    // Stop before the pop-up: snapshot the menu as it waits for its first key.
    try {
      a.h.terminal.script.clear();
      shell::mainMenu(a.app, {});
    } catch (const testing_support::ScriptExhausted&) {
    }
    EXPECT_EQ(compareWithGolden(a.app.con, name), "");
    EXPECT_FALSE(a.app.con.frame().cursorVisible);
  }
}

TEST(MainMenu, PleaseWaitPopUps) {
  App a(shell::kProgram20);
  runMenu(a, "<Esc>");
  EXPECT_EQ(a.app.quitFlag, "Y");
  EXPECT_EQ(compareWithGolden(a.app.con, "shell_menu_20_please_wait"), "");
  App b(shell::kProgram10);
  runMenu(b, "<Esc>");
  EXPECT_EQ(textAt(b.app.con, 12, 30, 20), "Processing occurring");
  EXPECT_EQ(textAt(b.app.con, 14, 35, 11), "Please Wait");
  EXPECT_EQ(textAt(b.app.con, 10, 10, 1), "┌");
  EXPECT_EQ(textAt(b.app.con, 15, 70, 1), "┘");
}

TEST(MainMenu, PointerMovesAndWraps) {
  struct Case {
    const shell::ProgramEdition* ed;
    const char* keys;
    int row;
  } cases[] = {
      {&shell::kProgram20, "<Down><Down>", 8},
      {&shell::kProgram20, "<Left><Space>", 8},  // Left moves down
      {&shell::kProgram20, "<Up>", 20},          // up from the first entry wraps
      {&shell::kProgram20, "<Right><Down>", 6},  // Right moves up; down from 20 wraps
      {&shell::kProgram10, "<Up>", 19},
      {&shell::kProgram10, "<Up><Down>", 6},
      {&shell::kProgram20, "<Down>5<F2>x", 7},  // digits, F2 and other keys do nothing
  };
  for (const auto& c : cases) {
    App a(*c.ed);
    try {
      runMenu(a, c.keys);
    } catch (const testing_support::ScriptExhausted&) {
    }
    EXPECT_EQ(pointerRow(a), c.row) << c.keys;
  }
}

TEST(MainMenu, Choices) {
  struct Case {
    const shell::ProgramEdition* ed;
    const char* keys;
    const char* letter;
  } cases[] = {
      {&shell::kProgram20, "c", "C"},
      {&shell::kProgram20, "C", "C"},
      {&shell::kProgram20, "o", "O"},
      {&shell::kProgram10, "on", "N"},  // "O" is ignored in edition 1.0
      {&shell::kProgram20, "<Up><Enter>", "O"},
      {&shell::kProgram10, "<Up><Enter>", "N"},
      {&shell::kProgram20, "<Down><Down><Enter>", "C"},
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
  App a(shell::kProgram20);
  int helpCalls = 0;
  auto help = [&] {
    ++helpCalls;
    EXPECT_EQ(a.app.con.cell(9, 23).ch, ' ');  // the pointer was erased before help opened
  };
  try {
    runMenu(a, "<Down><Down><Down><F1>", help);
  } catch (const testing_support::ScriptExhausted&) {
  }
  EXPECT_EQ(helpCalls, 1);
  EXPECT_EQ(pointerRow(a), 6);
}

TEST(MainMenu, TypedAheadKeysAreDiscarded) {
  App a(shell::kProgram20);
  a.h.typeAhead("b");
  runMenu(a, "d");
  EXPECT_EQ(a.app.roleLetter, "D");
}

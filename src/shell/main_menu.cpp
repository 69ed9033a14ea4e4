// The main menu.
#include "shell/main_menu.h"

#include "console/boxes.h"
#include "generation/generation_edition.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "text/strings.h"

namespace shell {
namespace {

using namespace cp437::literals;

constexpr int kPointerCol = 23;
const std::string kPointer = "\x10";
constexpr int kFirstRow = 6;
constexpr std::string_view kRetrieveEntry = "Retrieve/Delete Stored NPC";

// One menu entry per role of the role table, the retrieve entry among them.
std::vector<std::string> menuEntries(const generation::GenerationEdition& edition) {
  // The entries keep the order of the role table, so entry i stands on row kFirstRow + i and
  // mainMenu can turn a row back into a role by subtraction.
  std::vector<std::string> entries;
  for (const generation::RoleEntry& role : edition.roles)
    entries.push_back(
        std::string(1, role.letter) + ". " +
        std::string(role.letter == edition.retrieveLetter ? kRetrieveEntry : role.name));
  return entries;
}

// The row of the last entry: with ten roles it is 6 - 1 + 10 = 15. The frame, the pointer's wrap
// and the Enter check all follow from it, so a longer table moves them together.
int lastRow(const generation::GenerationEdition& edition) {
  return kFirstRow - 1 + static_cast<int>(edition.roles.size());
}

void drawMenu(AppState& app) {
  console::Console& con = app.con;
  const int first = kFirstRow;
  const int last = lastRow(app.edition.engine.generation);
  const std::vector<std::string> entries = menuEntries(app.edition.engine.generation);
  auto line = [&](int row, int col, const std::string& text) {
    con.Locate(row, col, 0);
    con.PrintLine(text);
  };
  auto text = [&](int row, int col, const std::string& t) {
    con.Locate(row, col, 0);
    con.Print(t);
  };
  con.SetColors(app.colors.accent, app.colors.back);
  line(1, 1, console::frameRow("╔"_cp, "═"_cp, 78, "╗"_cp));
  text(2, 1, "║"_cp);
  text(2, 80, "║"_cp);
  con.SetColors(app.colors.text, app.colors.back);
  line(2, 10, "N o n - P l a y e r   C h a r a c t e r   G e n e r a t o r   ");
  con.SetColors(app.colors.accent, app.colors.back);
  line(3, 1, console::frameRow("╚"_cp, "═"_cp, 78, "╝"_cp));
  line(5, 20, console::frameRow("╔"_cp, "═"_cp, 45, "╗"_cp));
  for (int r = first; r <= last; ++r) {
    text(r, 20, "║"_cp);
    text(r, 66, "║"_cp);
  }
  line(last + 1, 20, console::frameRow("╚"_cp, "═"_cp, 45, "╝"_cp));
  con.SetColors(app.colors.text, app.colors.back);
  for (size_t i = 0; i < entries.size(); ++i) line(first + static_cast<int>(i), 25, entries[i]);
  line(23, 26, std::string(app.edition.shell.menuTitle));
  text(24, 26, "     Press F1 for Help");
  // Drawn last, because mainMenu keeps no variable for the selection: it reads the pointer's row
  // from the cursor, which this print leaves on the first entry.
  text(first, kPointerCol, kPointer);
}

// Empties the keyboard buffer, waits for a key and takes it in upper case.
std::string commandKey(console::Console& con) {
  // Keys typed ahead are dropped, so a choice is a key pressed after the menu is ready for it.
  con.emptyKeyboardBuffer();
  return keys::upper(con.nextKey());
}

}  // namespace

void showPleaseWait(AppState& app) {
  // All lines are cleared first, as the message lines are shared by the whole application and
  // would otherwise still hold an earlier pop-up's text.
  app.messages = {};
  app.messages[2] = std::string(app.edition.shell.processingLine);
  app.messages[4] = "Please Wait";
  app.edition.popups.dialogue.open(app.con, app.colors, app.messages);
  app.con.flush();
}

void mainMenu(AppState& app, const std::function<void()>& help) {
  console::Console& con = app.con;
  const generation::RoleTable roles = app.edition.engine.generation.roles;
  const int first = kFirstRow;
  const int last = lastRow(app.edition.engine.generation);
  drawMenu(app);
  // Blanks the pointer on the cursor's row and prints it on row `to`. The cursor stays on the new
  // row, which is where the next key finds the selection.
  auto movePointer = [&](int to) {
    con.Locate(con.CursorRow(), kPointerCol, 0);
    con.Print(" ");
    con.Locate(to, kPointerCol, 0);
    con.Print(kPointer);
  };
  for (;;) {
    con.SetColors(app.colors.text, app.colors.back);
    std::string key = commandKey(con);
    const int row = con.CursorRow();
    if (key == keys::KeyLeft || key == keys::KeyDown || key == keys::KeySpace) {
      // Wraps at the ends: with entries on rows 6 to 15, a step down from 15 gives 16, which is
      // past the last, so the pointer goes to 6.
      movePointer(row + 1 > last ? first : row + 1);
      continue;
    }
    if (key == keys::KeyRight || key == keys::KeyUp) {
      movePointer(row - 1 < first ? last : row - 1);
      continue;
    }
    if (key == keys::KeyEsc) {
      app.quitFlag = "Y";
      break;
    }
    // Enter becomes the letter of the entry on the pointer's row and then passes the same letter
    // test as a typed key. On a row outside the entries it becomes the empty string, which sorts
    // before "A" and so is ignored.
    if (key == keys::KeyEnter)
      key = row >= first && row <= last
                ? std::string(1, roles[static_cast<size_t>(row - first)].letter)
                : std::string();
    if (key == keys::KeyF1) {
      con.emptyKeyboardBuffer();
      // The pointer is blanked before help opens, because afterwards it starts again on the first
      // row whatever row it was on. Placing it there also puts the cursor back on an entry row,
      // wherever help left it.
      con.Locate(row, kPointerCol, 0);
      con.Print(" ");
      if (help) help();
      con.SetColors(app.colors.text, app.colors.back);
      con.Locate(first, kPointerCol, 0);
      con.Print(kPointer);
      continue;
    }
    // A range test, not a search of the table: it relies on the table not being empty and on its
    // last role having the highest letter.
    if (key >= "A" && key <= std::string(1, roles.back().letter)) {
      app.roleLetter = key;
      break;
    }
  }
  showPleaseWait(app);
}

}  // namespace shell

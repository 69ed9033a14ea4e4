// Shared by the end-to-end flow tests (sheet, storage, printing, help, errors): what each
// edition shows where, a session started in a folder holding the shipped files it needs, and
// the waits that keep keys in step with the program. Rows and columns from 1.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tmux_session.h"

namespace e2e::flows {

struct Pos {
  int row, col;
};

struct Role {
  const char* letter;  // the menu letter, typed in lower case
  const char* name;    // the role name on the sheet
};

struct EditionFlow {
  const char* program;
  const char* title;           // row 23 of the main menu
  const char* retrieveLetter;  // the menu's retrieve/delete entry
  const char* dataFile;
  const char* backupFile;
  size_t recordLength;
  size_t noteOffset;  // the first note line in a record
  const char* helpFile;
  const char* formText;  // the printer form files
  const char* formFields;
  const char* moduleTwo;    // on the error analysis screen
  std::vector<Role> roles;  // the first the Cop, the fourth the Solo: tests pick them there
  Pos stats[9];             // INT, REF, COOL, TECH, EMP, ATT, LUCK, MOVE, BODY
  int empIndex;             // the statistic that implants may lower below 2 (-1: none on the sheet)
  std::vector<Pos> currentValues;  // REF, EMP, BODY current values (edition 2.0)
  std::vector<Pos> skillValues;
  int skillWidth;
  int skillMin, skillMax;
  bool skillLabels;  // page 1 shows the role's skill names (rows 12..21, column 3)
  const char* missingHelp;
  const char* seventhTopic;           // row 12 of the topic list
  std::vector<const char*> topicTen;  // the first lines of the windows of topic 10
  bool printTakesOpenPage;  // F4 on the sheet prints what the open page shows, not yet turned
  // Page keys pressed in turn from page 1 (key notation) and the page each one leads to.
  std::vector<std::pair<const char*, int>> pageKeys;
};

extern const std::vector<EditionFlow> kFlows;
void PrintTo(const EditionFlow& e, std::ostream* os);
std::string flowName(const ::testing::TestParamInfo<EditionFlow>& info);

// Field positions on the sheet, the same in both editions.
constexpr Pos kRoleField{2, 13}, kSexField{2, 33}, kAgeField{2, 42}, kNameField{2, 54};
constexpr Pos kHairField{4, 33}, kFirstNote{15, 3};
constexpr Pos kWeaponField{24, 19}, kClothingField{24, 49};

std::string trim(const std::string& s);
// The text's number, or -1000 when it holds anything but blanks and at most two digits.
int numberIn(const std::string& text);
// The cells a UTF-8 text takes on the screen.
int cellsIn(const std::string& text);
// UTF-8 `text` in a field of `width` cells.
std::string padded(const std::string& text, size_t width);

// Copies files of the ready working folder into the session's folder.
void copyShipped(const TmuxSession& s, std::initializer_list<const char*> names);
// Printer settings for a plain printer in the session's Korva.cfg.
void selectPlainPrinter(const TmuxSession& s);

// The main menu, drawn and waiting with its pointer on the first entry.
::testing::AssertionResult atMenu(const TmuxSession& s, const EditionFlow& e);
// Starts the edition's program (after the environment settings `env`, "NAME=value ...") and
// waits for its main menu.
::testing::AssertionResult startAtMenu(TmuxSession& s, const EditionFlow& e,
                                       const std::string& env = "");
// The cursor shown at the position: the editor or a dialogue waits for a key there.
::testing::AssertionResult cursorAt(const TmuxSession& s, Pos p);
// The menu letter, then page 1 of the sheet with the editor on its first field.
::testing::AssertionResult generate(TmuxSession& s, const std::string& letter);
// The same page again, the editor on its first field (after a page key or a resumed sheet).
::testing::AssertionResult onPage(const TmuxSession& s, int page);
// From the first field of page 1: types the name into the name field.
::testing::AssertionResult typeName(TmuxSession& s, const std::string& name);
// From page 1 to page 2 and back, which puts page 1's values into the character (edition 1.0
// prints and reports only what the page held when it was opened).
::testing::AssertionResult turnThePage(TmuxSession& s);
// From the sheet: F2, "y" to the save question, Esc, and the main menu again.
::testing::AssertionResult saveAndLeave(TmuxSession& s, const EditionFlow& e);
// A row of the stored list: the role field, five blanks, the name field.
std::string listRow(const std::string& role, const std::string& name);
// The stored list shows exactly these rows from its first one.
::testing::AssertionResult listShows(const TmuxSession& s, const std::vector<std::string>& rows);
// Waits for the question, answers it with `key` and waits for the question to go.
::testing::AssertionResult answer(TmuxSession& s, const std::string& question,
                                  const std::string& key);

}  // namespace e2e::flows

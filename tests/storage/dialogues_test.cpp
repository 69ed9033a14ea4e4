// The save, delete and print dialogues of the sheet and the retrieve dialogue, as key scripts.
#include "dialogues/dialogues.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "console/boxes.h"
#include "storage/data_file.h"
#include "storage_fixture.h"

using storage_test::App;
using storage_test::boxLines;
using storage_test::character;
using storage_test::frameRow;
using storage_test::frameText;
using storage_test::makeRecord;
using storage_test::readFile;
using storage_test::writeBytes;
using Lines = std::vector<std::string>;

namespace {

using storage_test::Edition;
using storage_test::kEdition10;
using storage_test::kEdition20;
using storage_test::kEditions;

// A freshly generated character on the sheet, not yet stored.
void newCharacter(App& a, const std::string& role, const std::string& name) {
  // Blanking comes first because it would wipe the fields set below it. Role and name are padded
  // to 12 and 25 characters; a longer argument would make the unsigned subtraction wrap and the
  // string constructor throw, so keep test names within those widths.
  a.dialogues.blankWorkingRecord(a.record);
  a.record[3] = role + std::string(12 - role.size(), ' ');
  a.record[2] = name + std::string(25 - name.size(), ' ');
}

// Stores characters (role, name) as records 1, 2, ... and counts them as a main-loop pass does.
void store(App& a, const std::vector<std::pair<std::string, std::string>>& npcs) {
  // The bytes go straight into the file, bypassing the save dialogue, so a record's number is
  // simply its place in the list, counted from 1. The blanking call at the end makes the App see
  // the new record count; without it the position would still hold the old one.
  std::string bytes;
  for (const auto& [role, name] : npcs) bytes += character(a.edition.layout, role, name);
  writeBytes(a.dataPath(), bytes);
  a.dialogues.blankWorkingRecord(a.record);
}

// The picker's entries as shown in the box (rows 6 to 12, columns 6 to 47), trimmed.
Lines shownEntries(const platform::Frame& f) {
  // Reads at most seven rows and stops early at the bottom border or at the first blank row, so a
  // short list gives a short vector. Lists of more than seven entries come back cut to the visible
  // window.
  Lines rows;
  for (int row = 6; row <= 12; ++row) {
    std::string text = frameRow(f, row);
    if (text.find("═") != std::string::npos) break;
    // The frame text is UTF-8, where the border character takes three bytes, hence the 3. The
    // first cut drops the left border and whatever is before it, the second drops the right border
    // and whatever follows.
    text = text.substr(text.find("║") + 3);
    text = text.substr(0, text.find("║"));
    // Only trailing blanks are trimmed. Leading ones stay, so an entry drawn in the wrong column
    // fails the comparison with entry().
    const auto end = text.find_last_not_of(' ');
    if (end == std::string::npos) break;  // past the last entry
    rows.push_back(text.substr(0, end + 1));
  }
  return rows;
}

// Builds a picker line: the role padded to 12 columns, five blanks, then the name from column 17
// on, counting from 0. "Cop" is thus followed by 12 - 3 + 5 = 14 blanks. The question and busy
// boxes opened from the list show this same form, while those opened from the sheet show
// nameLine's single blank.
std::string entry(const std::string& role, const std::string& name) {
  return role + std::string(12 - role.size() + 5, ' ') + name;
}

}  // namespace

// Blanks are cut at both ends of each field but kept inside it: "Med Tech" and "Dr. Vale" keep
// their inner blank, and one blank joins the two.
TEST(Dialogues, NameLineTrimsRoleAndName) {
  App a(kEdition20);
  a.record[3] = "  Med Tech   ";
  a.record[2] = " Dr. Vale                 ";
  EXPECT_EQ(dialogues::nameLine(a.record), "Med Tech Dr. Vale");
}

TEST(Dialogues, SheetQuestionsAndTheirBusyBoxes) {
  // Each dialogue's question, then its box while the work is done (seen by the trap on a
  // fault that is retried, or by the print engine).
  struct Case {
    const char* name;
    std::function<void(App&)> run;
    const char* question;
    const char* busy;
    // The file call made to fail once, so that the trap's hook runs in the middle of the work.
    // Null for print, where the print hook itself takes the look.
    const char* fault;
  } cases[] = {
      {"save", [](App& s) { s.dialogues.save(s.record); }, "Save Korva NPC Character ?",
       "Saving Korva NPC Character", "pwrite"},
      {"delete", [](App& s) { s.dialogues.deleteFromSheet(s.record); },
       "Delete Korva NPC Character ?", "Deleteing Korva NPC Character", "fsync"},
      {"print", [](App& s) { s.dialogues.printFromSheet(s.record); }, "Print Korva NPC Character ?",
       "Printing Korva NPC Character", nullptr},
  };
  for (const Edition* ed : kEditions) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(ed->version) + " " + c.name);
      App a(*ed);
      store(a, {{"Cop", "Stored"}});
      a.pos().recordNumber = 1;
      a.data.read(a.pos(), a.record);
      Lines busy;
      // Captures the screen at the moment it is called, which must be while the dialogue is still
      // working; after the run the busy box is gone and there would be nothing to compare.
      auto look = [&] { busy = boxLines(a.con.frame()); };
      a.printNpc = [&](editions::WorkingRecord&) { look(); };
      a.trap.onError = [&](int) { look(); };
      // Retry lets the operation go on after the single injected error, so the dialogue still runs
      // to its normal end and takes its boxes down.
      a.trap.otherwise = platform::Recovery::Retry;
      if (c.fault) a.fs.fail(c.fault, {EIO, 0, 1, ""});
      // Taken after the setup and before the dialogue, so the final comparison covers just what
      // the dialogue drew and removed.
      const platform::Frame before = a.con.frame();
      a.keys("y");
      c.run(a);
      // An ASSERT because the next check indexes waits[0]. One wait also proves that a finished
      // save, deletion or print asks for no further key.
      ASSERT_EQ(a.terminal.waits.size(), 1u);
      EXPECT_EQ(boxLines(a.terminal.waits[0]),
                (Lines{"", c.question, "Cop Stored", "Yes or No (Y/N)"}));
      EXPECT_EQ(busy, (Lines{"", c.busy, "Cop Stored", "Please Wait"}));
      EXPECT_EQ(a.con.frame().cells, before.cells);  // every box removed again
    }
  }
}

TEST(Dialogues, QuestionBoxesOnScreen) {
  struct Case {
    const Edition* ed;
    const char* golden;
  } cases[] = {{&kEdition20, "storage_save_question_20"},
               {&kEdition10, "storage_save_question_10"}};
  for (const Case& c : cases) {
    App a(*c.ed);
    // Colours and a cleared screen are fixed before the box opens because the golden frame depends
    // on them. Answering "n" ends the dialogue without a save; only the frame shown at the
    // question is compared.
    a.colors = {14, 11, 1, 0, 3};
    a.con.SetColors(14, 1);
    a.con.ClearScreen();
    newCharacter(a, "Nomad", "Road Queen");
    a.keys("n");
    a.dialogues.save(a.record);
    ASSERT_EQ(a.terminal.waits.size(), 1u);
    EXPECT_EQ(testing_support::compareWithGolden(a.terminal.waits[0], c.golden), "");
  }
}

TEST(Dialogues, OnlyYMeansYes) {
  struct Case {
    const char* keys;
    bool saved;
  } cases[] = {{"y", true},      {"Y", true},  {"n", false},       {"N", false},
               {"<Esc>", false}, {" ", false}, {"<Enter>", false}, {"<F2>", false},
               {"<C-y>", false}, {"j", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    App a(kEdition20);
    newCharacter(a, "Solo", "Answer");
    // Field 1 holds "Y" while the sheet has unsaved changes. A completed save empties it and a
    // refusal must leave it, so it shows the outcome a second time beside the file size.
    a.record[1] = "Y";
    a.keys(c.keys);
    a.dialogues.save(a.record);
    // One record of this edition is 2048 bytes, so a yes gives exactly one record. On any other
    // key the file stays at the zero length it had after the sheet was blanked.
    EXPECT_EQ(readFile(a.dataPath()).size(), c.saved ? 2048u : 0u);
    EXPECT_EQ(a.record[1], c.saved ? "" : "Y");
  }
}

TEST(Dialogues, KeysTypedBeforeTheQuestionAreDiscarded) {
  App a(kEdition20);
  newCharacter(a, "Solo", "Early");
  // These keys are waiting before the question appears, while the "n" below is the answer to it.
  // If the dialogue did not drop the early ones, the first "y" would confirm the save and the file
  // would not be empty.
  a.terminal.keysAhead("yy");
  a.keys("n");
  a.dialogues.save(a.record);
  EXPECT_EQ(readFile(a.dataPath()), "");
}

TEST(Dialogues, SavingTwiceFromOneSheetWritesOneRecord) {
  App a(kEdition10);
  store(a, {{"Cop", "First"}});
  // Called once, outside the loop, so both saves come from the same sheet. The first appends
  // record 2 and the second has to find that record again and overwrite it; blanking in between
  // would make it a new character.
  newCharacter(a, "Punk", "Twice");
  for (const char* note : {"first note", "second note"}) {
    // Set again on each pass because a successful save clears it.
    a.record[1] = "Y";
    a.record[58] = note;
    a.keys("y");
    a.dialogues.save(a.record);
  }
  const auto& layout = editions::kLayout10;
  EXPECT_EQ(readFile(a.dataPath()),
            character(layout, "Cop", "First") +
                makeRecord(layout, {{1, "Y"}, {2, "Twice"}, {3, "Punk"}, {58, "second note"}}));
}

TEST(Dialogues, ARetrievedCharacterResavedRewritesOnlyItsOwnRecord) {
  App a(kEdition20);
  const auto& layout = editions::kLayout20;
  std::string second = character(layout, "Fixer", "Middle");
  // Changing a byte outside the fields shows whether a save rewrites the stored record in place or
  // builds a fresh one, which would lose it.
  second[1600] = 'G';  // a gap byte that must survive
  const std::string first = character(layout, "Cop", "Zed");
  const std::string third = character(layout, "Solo", "Alpha");
  writeBytes(a.dataPath(), first + second + third);
  a.dialogues.blankWorkingRecord(a.record);
  // Sorted: Cop Zed, Fixer Middle, Solo Alpha; the second entry is record 2.
  a.keys("<Down><Enter>");
  a.retrieve();
  ASSERT_EQ(a.retrievedFlag, "Y");
  a.record[60] = "changed note";
  a.keys("Y");
  a.dialogues.save(a.record);
  std::string expected = second;
  // Field 60 starts at byte 799 + 75 * 2 = 949 of the record, counted from 0. The new note is 12
  // characters and replaces 12 bytes, so the length and the byte at 1600 stay put.
  expected.replace(799 + 75 * 2, 12, "changed note");
  EXPECT_EQ(readFile(a.dataPath()), first + expected + third);
}

TEST(Dialogues, AFullDataFileIsReportedAndNothingWritten) {
  for (const Edition* ed : kEditions) {
    SCOPED_TRACE(ed->version);
    App a(*ed);
    store(a, {{"Cop", "One"}});
    // Growing the file by length alone makes it full without writing each record; the added part
    // reads as zeros. 1ULL keeps the product in 64 bits. It has to happen before newCharacter,
    // whose blanking call counts the records again.
    std::filesystem::resize_file(a.dataPath(),
                                 1ULL * storage::kHighestRecord * ed->layout.recordLength);
    const std::string before = readFile(a.dataPath());
    newCharacter(a, "Rocker", "Too Many");
    a.record[1] = "Y";
    // "y" answers the question and the blank dismisses the notice, which makes the two waits
    // checked below.
    a.keys("y<Space>");
    const platform::Frame under = a.con.frame();
    a.dialogues.save(a.record);
    ASSERT_EQ(a.terminal.waits.size(), 2u);
    EXPECT_EQ(boxLines(a.terminal.waits[1]),
              (Lines{"The NPC Data File Is Full", "Korva NPC Character Not Saved",
                     "Press Any Key To Continue"}));
    EXPECT_EQ(readFile(a.dataPath()), before);
    EXPECT_EQ(a.record[1], "Y");
    EXPECT_EQ(a.con.frame().cells, under.cells);
  }
}

TEST(Dialogues, DeleteFromSheet) {
  App a(kEdition20);
  store(a, {{"Cop", "One"}, {"Cop", "Two"}});
  // The position must name the record that was read, since the deletion works from the position
  // and not from the text on the sheet.
  a.pos().recordNumber = 1;
  a.data.read(a.pos(), a.record);
  a.keys("n");
  EXPECT_FALSE(a.dialogues.deleteFromSheet(a.record));
  EXPECT_EQ(a.pos().recordCount, 2);
  // Removing record 1 moves "Two" up to its place. The count drops to 1 without another blanking
  // call, so the deletion itself keeps the position up to date.
  a.keys("y");
  EXPECT_TRUE(a.dialogues.deleteFromSheet(a.record));
  EXPECT_EQ(readFile(a.dataPath()), character(editions::kLayout20, "Cop", "Two"));
  EXPECT_EQ(a.pos().recordCount, 1);
}

TEST(Dialogues, PrintFromSheetPrintsOnlyOnYes) {
  App a(kEdition20);
  newCharacter(a, "Techie", "Printed");
  int prints = 0;
  // The hook gets the working record itself, so a character that was never stored can be printed
  // from the sheet.
  a.printNpc = [&](editions::WorkingRecord& s) {
    ++prints;
    EXPECT_EQ(dialogues::nameLine(s), "Techie Printed");
  };
  a.keys("n");
  a.dialogues.printFromSheet(a.record);
  EXPECT_EQ(prints, 0);
  a.keys("y");
  a.dialogues.printFromSheet(a.record);
  EXPECT_EQ(prints, 1);
  a.printNpc = nullptr;  // no print engine installed: nothing happens
  a.keys("y");
  a.dialogues.printFromSheet(a.record);
}

TEST(Retrieve, NothingStored) {
  for (const Edition* ed : kEditions) {
    SCOPED_TRACE(ed->version);
    App a(*ed);
    a.dialogues.blankWorkingRecord(a.record);  // creates the empty data file
    a.keys("x");
    a.retrieve();
    ASSERT_EQ(a.terminal.waits.size(), 1u);
    EXPECT_EQ(boxLines(a.terminal.waits[0]),
              (Lines{"There Are No Stored NPC's", "To Be Retrived", "Press Any Key To Continue"}));
    EXPECT_EQ(a.retrievedFlag, "N");
  }
}

TEST(Retrieve, NothingStoredOnScreen) {
  App a(kEdition10);
  a.dialogues.blankWorkingRecord(a.record);
  a.keys("x");
  a.retrieve();
  EXPECT_EQ(testing_support::compareWithGolden(a.terminal.waits.at(0), "storage_nothing_stored_10"),
            "");
}

TEST(Retrieve, TheListIsSortedByRoleThenNameBytewise) {
  App a(kEdition20);
  // Byte order puts 'B' (0x42) before 'a' (0x61) and both before 0x82, which the screen shows as
  // é. The bytes must compare as unsigned; as signed char 0x82 would be negative and come first.
  // "Cop" precedes "Corporate" since p is less than r, and the role decides before any name does.
  // Both identical Bobs must be listed.
  store(a, {{"Solo", "Zed"},
            {"Corporate", "Ann"},
            {"Cop", "alice"},
            {"Cop", "Bob"},
            {"Cop", "\x82mile"},
            {"Cop", "Bob"}});
  a.keys("<Esc>");
  a.retrieve();
  ASSERT_EQ(a.terminal.waits.size(), 1u);
  EXPECT_EQ(shownEntries(a.terminal.waits[0]),
            (Lines{entry("Cop", "Bob"), entry("Cop", "Bob"), entry("Cop", "alice"),
                   entry("Cop", "émile"), entry("Corporate", "Ann"), entry("Solo", "Zed")}));
  EXPECT_EQ(a.retrievedFlag, "N");
}

TEST(Retrieve, PickingAnEntryLoadsTheRecordNumberedInIt) {
  struct Case {
    const char* keys;
    int record;
    const char* note;
  } cases[] = {
      {"<Enter>", 1, "Bob #1"},
      {"<Down><Enter>", 3, "Bob #2"},  // equal keys keep their file order
      {"<End><Enter>", 2, "Zed #1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    App a(kEdition20);
    const auto& layout = editions::kLayout20;
    // Sorted, the list reads Bob #1, Bob #2, Zed #1, which are records 1, 3 and 2. List place and
    // record number differ from the second entry on, so a picker that loaded by place would fail.
    writeBytes(a.dataPath(),
               makeRecord(layout, {{1, "Y"}, {2, "Bob"}, {3, "Cop"}, {58, "Bob #1"}}) +
                   makeRecord(layout, {{1, "Y"}, {2, "Zed"}, {3, "Solo"}, {58, "Zed #1"}}) +
                   makeRecord(layout, {{1, "Y"}, {2, "Bob"}, {3, "Cop"}, {58, "Bob #2"}}));
    a.dialogues.blankWorkingRecord(a.record);
    a.keys(c.keys);
    a.retrieve();
    EXPECT_EQ(a.retrievedFlag, "Y");
    EXPECT_EQ(a.pos().recordNumber, c.record);
    EXPECT_EQ(a.record[1], "Y");
    EXPECT_EQ(a.record[58].substr(0, 6), c.note);
  }
}

TEST(Retrieve, LoadingAndSortingProgressLines) {
  struct Case {
    const Edition* ed;
    int column;
  } cases[] = {{&kEdition20, 18}, {&kEdition10, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ed->version);
    App a(*c.ed);
    store(a, {{"Cop", "A"}, {"Cop", "B"}, {"Cop", "C"}});
    a.keys("<Esc>");
    a.retrieve();
    bool loading = false, sorting = false;
    // Progress lines are drawn without waiting for a key, so they are looked for among the
    // presented frames and not in waits.
    for (const platform::Frame& f : a.terminal.presented) {
      // The sort counter ends one past the number of entries, 4 for 3 records, while the loading
      // counter ends at 3. Both texts are padded to the 16 columns read here.
      const std::string text = frameText(f, 13, c.column, 16);
      if (text != "Loading 3 of 3  " && text != "Sorting 4 of 3  ") continue;
      (text[0] == 'L' ? loading : sorting) = true;
      EXPECT_EQ(boxLines(f)[1], "Processing occurring");
      EXPECT_EQ(boxLines(f)[3], "Please Wait");
    }
    EXPECT_TRUE(loading);
    EXPECT_TRUE(sorting);
  }
}

TEST(Retrieve, TheListOnScreen) {
  App a(kEdition20);
  a.colors = {14, 11, 1, 0, 3};
  a.con.SetColors(14, 1);
  a.con.ClearScreen();
  std::vector<std::pair<std::string, std::string>> npcs;
  // Nine names, given out of order, are more than the seven rows of the box, so the list has to
  // scroll. <Up> is pressed on the first entry, and the second golden holds the frame that
  // follows.
  for (const char* name : {"Hex", "Ash", "Juno", "Kite", "Lark", "Mace", "Nix", "Oak", "Pike"})
    npcs.push_back({"Netrunner", name});
  store(a, npcs);
  a.keys("<Up><Esc>");
  a.retrieve();
  ASSERT_EQ(a.terminal.waits.size(), 2u);
  EXPECT_EQ(testing_support::compareWithGolden(a.terminal.waits[0], "storage_list_20"), "");
  EXPECT_EQ(testing_support::compareWithGolden(a.terminal.waits[1], "storage_list_20_last"), "");
}

TEST(Retrieve, DeletingFromTheListRebuildsItUntilNothingIsLeft) {
  for (const Edition* ed : kEditions) {
    SCOPED_TRACE(ed->version);
    App a(*ed);
    store(a, {{"Solo", "Second"}, {"Cop", "First"}});
    // Decline once (the bar then starts on the last entry), delete it, then delete the other.
    a.keys("<F3>n<F3>y<F3>Y<Enter>");
    Lines busy;  // the box while the first deletion runs, seen by a fault that is retried
    a.trap.onError = [&](int) { busy = boxLines(a.con.frame()); };
    a.trap.otherwise = platform::Recovery::Retry;
    // Set after store, so the error falls in the first confirmed deletion. It strikes once, so the
    // later deletion does not overwrite busy.
    a.fs.fail("fsync", {EIO, 0, 1, ""});
    a.retrieve();
    EXPECT_EQ(busy,
              (Lines{"", "Deleteing Korva NPC Character", entry("Solo", "Second"), "Please Wait"}));
    const auto& w = a.terminal.waits;
    // One wait for each key: list, question on First, list, question on Second, shorter list,
    // question on First, empty notice. The indexes below follow this order, so a change to the key
    // script shifts them.
    ASSERT_EQ(w.size(), 7u);
    EXPECT_EQ(shownEntries(w[0]), (Lines{entry("Cop", "First"), entry("Solo", "Second")}));
    EXPECT_EQ(boxLines(w[1]), (Lines{"", "Delete Korva NPC Character ?", entry("Cop", "First"),
                                     "Yes or No (Y/N)"}));
    EXPECT_EQ(shownEntries(w[2]), shownEntries(w[0]));
    EXPECT_EQ(boxLines(w[3])[2], entry("Solo", "Second"));
    EXPECT_EQ(shownEntries(w[4]), (Lines{entry("Cop", "First")}));
    EXPECT_EQ(boxLines(w[6])[0], "There Are No Stored NPC's");
    EXPECT_EQ(readFile(a.dataPath()), "");
    EXPECT_EQ(a.pos().recordCount, 0);
    EXPECT_EQ(a.retrievedFlag, "N");
  }
}

TEST(Retrieve, PrintingFromTheList) {
  App a(kEdition20);
  store(a, {{"Solo", "Second"}, {"Cop", "First"}});
  std::vector<std::string> printed;
  Lines busy;
  a.printNpc = [&](editions::WorkingRecord& s) {
    // The hook sees the loaded record and the screen at the same time: nameLine gives the short
    // form while the busy box shows the padded list entry.
    printed.push_back(dialogues::nameLine(s));
    busy = boxLines(a.con.frame());
  };
  // Print the second entry, refuse printing the first, then pick where the bar starts.
  a.keys("<Down><F4>y<F4>n<Enter>");
  a.retrieve();
  EXPECT_EQ(printed, (std::vector<std::string>{"Solo Second"}));
  EXPECT_EQ(busy,
            (Lines{"", "Printing Korva NPC Character", entry("Solo", "Second"), "Please Wait"}));
  // Waits 0 and 1 are the list before <Down> and before <F4>; wait 2 is the question.
  EXPECT_EQ(boxLines(a.terminal.waits.at(2))[1], "Print Korva NPC Character ?");
  // After a print the bar starts on the first entry; the refused print keeps it there.
  EXPECT_EQ(a.pos().recordNumber, 2);
  EXPECT_EQ(a.retrievedFlag, "Y");
}

TEST(Retrieve, TheStartingSelectionCarriesOverBetweenPasses) {
  App a(kEdition20);
  // Here the sorted order equals the file order, so the record number is also the place in the
  // list. One App serves all passes, because the starting place is state kept between calls to
  // retrieve and has to survive the blanking at the start of each pass.
  store(a, {{"Cop", "A"}, {"Cop", "B"}, {"Cop", "C"}});
  struct Pass {
    const char* keys;
    int record;  // 0: left with Esc
  } passes[] = {
      {"<Down><Enter>", 2},  // the first list of the run starts on the first entry
      {"<Enter>", 2},        // the next one where the last pick was
      {"<Esc>", 0},
      {"<Enter>", 3},  // after Esc on the last entry
  };
  for (const Pass& p : passes) {
    SCOPED_TRACE(p.keys);
    a.dialogues.blankWorkingRecord(a.record);
    a.keys(p.keys);
    a.retrieve();
    EXPECT_EQ(a.retrievedFlag, p.record ? "Y" : "N");
    if (p.record) {
      EXPECT_EQ(a.pos().recordNumber, p.record);
    }
  }
}

TEST(Retrieve, TheFirstPassTakesDownTheMenuBox) {
  for (const Edition* ed : kEditions) {
    SCOPED_TRACE(ed->version);
    App a(*ed);
    store(a, {{"Cop", "A"}});
    a.con.SetColors(15, 0);
    a.con.ClearScreen();
    a.con.Locate(20, 20);
    a.con.Print("under the box");
    // Taken before the pop-up is opened, so the last comparison holds only if retrieve removes
    // both its own picker and a box it did not open.
    const platform::Frame before = a.con.frame();
    // The main menu's pop-up as it leaves it after the choice.
    a.messages[2] = "Processing occurring";
    a.messages[4] = "Please Wait";
    ed->popup.open(a.con, a.colors, a.messages);
    a.keys("<Esc>");
    a.retrieve();
    // The cell at 20, 20 holds the first letter of the printed text, which the pop-up would
    // otherwise still cover at the first wait.
    EXPECT_EQ(a.terminal.waits.at(0).at(20, 20).ch, 'u');  // under the picker, the screen
    EXPECT_EQ(a.con.frame().cells, before.cells);
  }
}

TEST(Retrieve, AListChangedByAnotherCopyActsOnNothingAndIsBuiltAgain) {
  // The other copy deletes "Tiny Abara" while this one shows the list: F3 on "Vance Holloway"
  // (record 2 when listed, record 1 now) and Enter must not reach another character.
  struct Case {
    const char* keys;
    const char* what;
  } cases[] = {{"<Down><F3>y", "delete"}, {"<Down><F4>y", "print"}, {"<Down><Enter>", "open"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    App a(kEdition20);
    store(a, {{"Fixer", "Tiny Abara"}, {"Corporate", "Vance Holloway"}});
    int prints = 0;
    a.printNpc = [&](editions::WorkingRecord&) { ++prints; };
    const auto& layout = editions::kLayout20;
    bool changed = false;
    // Swaps the file once, early in the first list and before the key that acts on an entry. The
    // new file has two records of the same length as the old ones, so neither the count nor the
    // file size gives the change away; only the contents do.
    a.terminal.onWait = [&] {
      if (changed || a.terminal.waits.size() != 1) return;
      changed = true;
      writeBytes(a.dataPath(),
                 character(layout, "Nomad", "Other") + character(layout, "Solo", "Someone Else"));
    };
    // "x" dismisses the notice and <Esc> leaves the list that is built afterwards.
    a.keys(std::string(c.keys) + "x<Esc>");
    a.retrieve();
    EXPECT_EQ(a.retrievedFlag, "N");
    EXPECT_EQ(prints, 0);
    EXPECT_EQ(readFile(a.dataPath()),
              character(layout, "Nomad", "Other") + character(layout, "Solo", "Someone Else"));
    bool noticed = false;
    // The notice's index depends on the case, since <F3> and <F4> ask a question first and <Enter>
    // does not, so every wait is searched.
    for (const platform::Frame& f : a.terminal.waits)
      if (boxLines(f) == Lines{"The Stored NPC List Has Changed", "Please Choose Again",
                               "Press Any Key To Continue"})
        noticed = true;
    EXPECT_TRUE(noticed);
    // The list was built again from the file as it is now.
    EXPECT_EQ(shownEntries(a.terminal.waits.back())[0], "Nomad            Other");
  }
}

TEST(Dialogues, AStaleSaveOrDeleteFromTheSheetIsReportedAndWritesNothing) {
  struct Case {
    bool save;
    const char* second;
  } cases[] = {{true, "Korva NPC Character Not Saved"}, {false, "Korva NPC Character Not Deleted"}};
  for (const Edition* ed : kEditions)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(ed->version) + c.second);
      App a(*ed);
      const auto& layout = ed->layout;
      store(a, {{"Cop", "One"}, {"Cop", "Two"}});
      a.open(2);
      a.record[1] = "Y";
      const std::string other =
          character(layout, "Cop", "Other") + character(layout, "Cop", "More");
      // Same number of records and same length as before, so record 2 still exists but is no
      // longer the one opened. The dialogue has to compare contents to notice.
      writeBytes(a.dataPath(), other);  // another copy's work
      a.keys("yx");
      if (c.save)
        a.dialogues.save(a.record);
      else
        EXPECT_FALSE(a.dialogues.deleteFromSheet(a.record));
      EXPECT_EQ(boxLines(a.terminal.waits.back()),
                (Lines{"The Stored NPC List Has Changed", c.second, "Press Any Key To Continue"}));
      EXPECT_EQ(a.record[1], "Y");  // still to be saved
      EXPECT_EQ(readFile(a.dataPath()), other);
    }
}

TEST(Retrieve, AFileWithMoreRecordsThanTheProgramWritesListsTheFirst9998) {
  App a(kEdition20);
  store(a, {{"Cop", "First"}});
  // 20000 records by length only: all after the first are zeros. The blanking call that follows
  // takes the count from the file, and it is not capped at what the list can hold.
  std::filesystem::resize_file(a.dataPath(), 20000ULL * 2048);
  a.dialogues.blankWorkingRecord(a.record);
  ASSERT_EQ(a.pos().recordCount, 20000);
  a.keys("x<Esc>");
  a.retrieve();
  EXPECT_EQ(boxLines(a.terminal.waits.at(0)),
            (Lines{"The NPC Data File Holds More NPC's", "Than The 9998 Listed",
                   "Press Any Key To Continue"}));
  // storedNames holds three elements beyond the listed entries, 10001 in total, so its size is not
  // the number of characters.
  EXPECT_EQ(a.pos().storedNames.size(), 9998u + 3);
}

TEST(Dialogues, AChangeTheDiskDidNotConfirmIsReportedAsDoneWithANotice) {
  // The last folder flush fails: the save or the deletion stands, and the notice says so
  // instead of inviting the user to do it again.
  struct Case {
    const char* what;
    const char* first;
    void (*run)(App&);
  } cases[] = {{"save", "Korva NPC Character Saved", [](App& a) { a.dialogues.save(a.record); }},
               {"delete from the sheet", "Korva NPC Character Deleted",
                [](App& a) { EXPECT_TRUE(a.dialogues.deleteFromSheet(a.record)); }}};
  for (const Edition* ed : kEditions)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(ed->version) + " " + c.what);
      // A first, undisturbed run counts the flushes, and the second run lets flushes - 1 of them
      // pass and fails the last. With 3 flushes, two succeed and the third fails. Both runs must
      // therefore make the same calls, so keep their setups in step.
      int flushes = 0;
      {
        App a(*ed);
        store(a, {{"Cop", "One"}, {"Cop", "Two"}});
        a.open(2);
        a.keys("y");
        c.run(a);
        flushes = a.fs.calls("fsync");
      }
      App a(*ed);
      store(a, {{"Cop", "One"}, {"Cop", "Two"}});
      a.open(2);
      a.record[1] = "Y";
      // For the save this is the text looked for in the file. For the deletion it shows that the
      // stored record goes even though the sheet no longer matches it.
      a.record[2] = "Renamed";
      a.fs.fail("fsync", {EIO, flushes - 1, 1, ""});
      a.keys("yx");
      c.run(a);
      // This error must not reach the trap: the change has already taken effect, and the notice
      // alone reports it.
      EXPECT_EQ(a.trap.seen, std::vector<int>{});
      EXPECT_EQ(boxLines(a.terminal.waits.back()),
                (Lines{c.first, "But The Disk Did Not Confirm It", "Press Any Key To Continue"}));
      const std::string data = readFile(a.dataPath());
      if (std::string(c.what) == "save") {
        EXPECT_TRUE(a.record[1].empty());  // saved: leaving the sheet asks nothing more
        EXPECT_NE(data.find("Renamed"), std::string::npos);
      } else {
        EXPECT_EQ(data, character(ed->layout, "Cop", "One"));
      }
    }
}

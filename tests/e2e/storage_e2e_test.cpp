// Both programs in tmux with their data file: two characters saved from the sheet, listed by
// role and name, one retrieved, changed and saved in place, then both deleted (from the list
// and from the sheet), with the record bytes and the backup file checked on the way; two copies
// of a program saving into one folder at once; the list of a prepared file as a whole screen.
#include <gtest/gtest.h>

#include "flow_support.h"

namespace {

using namespace e2e::flows;
using e2e::TmuxSession;

class Storage : public ::testing::TestWithParam<EditionFlow> {};

TEST_P(Storage, SaveListRetrieveChangeAndDeleteBothWays) {
  const EditionFlow& e = GetParam();
  const Role& solo = e.roles[3];
  const size_t len = e.recordLength;
  TmuxSession s;
  ASSERT_TRUE(startAtMenu(s, e));

  // Saved in this order: the Solo first, so the list (Cop before Solo) is not file order.
  const struct {
    const Role& role;
    const char* name;
  } characters[] = {{solo, "Ann Blade"}, {e.roles[0], "Max Deal"}};
  for (const auto& c : characters) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(generate(s, c.role.letter));
    ASSERT_TRUE(typeName(s, c.name));
    s.sendKeys("<F2>");
    ASSERT_TRUE(s.waitForText("Save Korva NPC Character ?"));
    EXPECT_TRUE(s.contains(std::string(c.role.name) + " " + c.name));
    ASSERT_TRUE(answer(s, "Save Korva NPC Character ?", "y"));
    // Saved: leaving asks nothing.
    s.sendKeys("<Esc>");
    ASSERT_TRUE(atMenu(s, e));
  }
  const std::string data = s.work().read(e.dataFile);
  ASSERT_EQ(data.size(), 2 * len);
  EXPECT_EQ(data.substr(0, 26), "Y" + padded("Ann Blade", 25));
  EXPECT_EQ(data.substr(26, 12), padded(solo.name, 12));
  EXPECT_EQ(data.substr(len, 26), "Y" + padded("Max Deal", 25));
  EXPECT_EQ(data.substr(len + 26, 12), padded("Cop", 12));

  // The list, sorted by role and name; Enter on its first entry opens the Cop, record 2.
  s.sendKeys(e.retrieveLetter);
  ASSERT_TRUE(listShows(s, {listRow("Cop", "Max Deal"), listRow(solo.name, "Ann Blade")}));
  s.sendKeys("<Enter>");
  ASSERT_TRUE(onPage(s, 1));
  EXPECT_EQ(s.at(kNameField.row, kNameField.col, 25), padded("Max Deal", 25));
  EXPECT_EQ(s.at(kRoleField.row, kRoleField.col, 12), padded("Cop", 12));
  s.sendKeys("<PgDn>");
  ASSERT_TRUE(onPage(s, 2));
  s.sendKeys("<Down><Down><Down><Down><Down>");
  ASSERT_TRUE(cursorAt(s, kFirstNote));
  s.sendKeys("Met at the docks");
  ASSERT_TRUE(s.waitFor(
      [&](const TmuxSession& t) {
        return t.at(kFirstNote.row, kFirstNote.col, 16) == "Met at the docks";
      },
      "the note"));
  s.sendKeys("<Esc>");
  ASSERT_TRUE(s.waitForText("Save Korva NPC Character ?"));
  EXPECT_TRUE(s.contains("Cop Max Deal"));
  ASSERT_TRUE(answer(s, "Save Korva NPC Character ?", "y"));
  ASSERT_TRUE(atMenu(s, e));

  // Saved over its own record: the note in record 2, record 1 untouched.
  const std::string saved = s.work().read(e.dataFile);
  ASSERT_EQ(saved.size(), 2 * len);
  EXPECT_EQ(saved.substr(0, len), data.substr(0, len));
  EXPECT_EQ(saved.substr(len + e.noteOffset, 75), padded("Met at the docks", 75));
  EXPECT_EQ(saved.substr(len, 26), "Y" + padded("Max Deal", 25));
  EXPECT_EQ(saved.substr(len + e.noteOffset + 75, 75), std::string(75, ' '));

  // F3 on the Solo in the list, "Y": the list is rebuilt with the Cop alone.
  s.sendKeys(e.retrieveLetter);
  ASSERT_TRUE(listShows(s, {listRow("Cop", "Max Deal"), listRow(solo.name, "Ann Blade")}));
  s.sendKeys("<Down>");
  s.sendKeys("<F3>");
  ASSERT_TRUE(s.waitForText("Delete Korva NPC Character ?"));
  EXPECT_TRUE(s.contains("Ann Blade"));
  ASSERT_TRUE(answer(s, "Delete Korva NPC Character ?", "y"));
  ASSERT_TRUE(listShows(s, {listRow("Cop", "Max Deal")}));
  const std::string one = s.work().read(e.dataFile);
  ASSERT_EQ(one.size(), len);
  EXPECT_EQ(one.substr(0, 26), "Y" + padded("Max Deal", 25));
  EXPECT_EQ(one.substr(e.noteOffset, 75), padded("Met at the docks", 75));
  EXPECT_EQ(s.work().read(e.backupFile), saved) << "the backup holds the file before deleting";

  // Enter on the Cop, then F3 on its sheet, "Y": the sheet is left at once.
  s.sendKeys("<Enter>");
  ASSERT_TRUE(onPage(s, 1));
  EXPECT_EQ(s.at(kNameField.row, kNameField.col, 25), padded("Max Deal", 25));
  s.sendKeys("<F3>");
  ASSERT_TRUE(s.waitForText("Delete Korva NPC Character ?"));
  EXPECT_TRUE(s.contains("Cop Max Deal"));
  ASSERT_TRUE(answer(s, "Delete Korva NPC Character ?", "y"));
  ASSERT_TRUE(atMenu(s, e));
  EXPECT_FALSE(s.contains("Save Korva NPC Character ?"));
  EXPECT_EQ(s.work().read(e.dataFile), "");
  EXPECT_EQ(s.work().read(e.backupFile), one);

  s.sendKeys(e.retrieveLetter);
  ASSERT_TRUE(s.waitForText("There Are No Stored NPC's"));
  EXPECT_TRUE(s.contains("To Be Retrived"));
  EXPECT_TRUE(s.contains("Press Any Key To Continue"));
  s.sendKeys("x");
  ASSERT_TRUE(atMenu(s, e));
  EXPECT_FALSE(s.contains("There Are No Stored NPC's"));
}

TEST_P(Storage, OneRecordPerCharacterAndDeclinedDeletesKeepIt) {
  const EditionFlow& e = GetParam();
  TmuxSession s;
  ASSERT_TRUE(startAtMenu(s, e));
  ASSERT_TRUE(generate(s, e.roles[0].letter));
  // Never saved: F3 asks nothing and the editor carries on.
  s.sendKeys("<F3>");
  s.settle();
  EXPECT_FALSE(s.contains("Delete Korva NPC Character ?"));
  ASSERT_TRUE(typeName(s, "Kit Low"));
  // Saved twice from the same sheet, with a change between: still one record, the last one.
  s.sendKeys("<F2>");
  ASSERT_TRUE(answer(s, "Save Korva NPC Character ?", "y"));
  s.sendKeys("e");
  ASSERT_TRUE(s.waitFor(
      [](const TmuxSession& t) {
        return t.at(kNameField.row, kNameField.col, 25) == padded("Kit Lowe", 25);
      },
      "the longer name"));
  ASSERT_TRUE(saveAndLeave(s, e));
  const std::string stored = s.work().read(e.dataFile);
  ASSERT_EQ(stored.size(), e.recordLength);
  EXPECT_EQ(stored.substr(0, 26), "Y" + padded("Kit Lowe", 25));

  s.sendKeys(e.retrieveLetter);
  ASSERT_TRUE(listShows(s, {listRow("Cop", "Kit Lowe")}));
  s.sendKeys("<F3>");
  ASSERT_TRUE(answer(s, "Delete Korva NPC Character ?", "n"));
  ASSERT_TRUE(listShows(s, {listRow("Cop", "Kit Lowe")}));
  s.sendKeys("<Enter>");
  ASSERT_TRUE(onPage(s, 1));
  s.sendKeys("<F3>");
  ASSERT_TRUE(answer(s, "Delete Korva NPC Character ?", "n"));
  ASSERT_TRUE(cursorAt(s, kRoleField));
  EXPECT_EQ(s.at(kNameField.row, kNameField.col, 25), padded("Kit Lowe", 25));
  s.sendKeys("<Esc>");
  ASSERT_TRUE(atMenu(s, e));
  EXPECT_EQ(s.work().read(e.dataFile), stored);
}

TEST_P(Storage, LettersOfTheCodePageAreStoredAsOneByteEach) {
  const EditionFlow& e = GetParam();
  TmuxSession s;
  ASSERT_TRUE(startAtMenu(s, e));
  ASSERT_TRUE(generate(s, e.roles[0].letter));
  // "€" has no place in the code page and is dropped.
  s.sendKeys("<Down><Down><Down>");
  ASSERT_TRUE(cursorAt(s, kNameField));
  s.sendKeys("José Ñu€o");
  ASSERT_TRUE(s.waitFor(
      [](const TmuxSession& t) { return t.at(kNameField.row, kNameField.col, 9) == "José Ñuo "; },
      "the name"));
  ASSERT_TRUE(saveAndLeave(s, e));
  EXPECT_EQ(s.work().read(e.dataFile).substr(0, 26),
            std::string("YJos\x82 \xA5uo") + std::string(17, ' '));
  s.sendKeys(e.retrieveLetter);
  ASSERT_TRUE(listShows(s, {listRow("Cop", "José Ñuo")}));
}

TEST_P(Storage, APreparedFileIsListedByRoleAndName) {
  const EditionFlow& e = GetParam();
  TmuxSession s;
  auto record = [&](const std::string& role, const std::string& name) {
    std::string r = "Y" + padded(name, 25) + padded(role, 12);
    r.resize(e.recordLength, ' ');
    return r;
  };
  s.work().write(e.dataFile, record("Solo", "Ann Blade") + record("Cop", "Zed Moore") +
                                 record("Fixer", "Lou Quick") + record("Cop", "Max Deal"));
  ASSERT_TRUE(startAtMenu(s, e));
  s.sendKeys(e.retrieveLetter);
  ASSERT_TRUE(listShows(s, {listRow("Cop", "Max Deal"), listRow("Cop", "Zed Moore"),
                            listRow("Fixer", "Lou Quick"), listRow("Solo", "Ann Blade")}));
  EXPECT_TRUE(s.matchesGolden(std::string("e2e_stored_list_") + e.program));
}

TEST_P(Storage, TwoCopiesSavingInOneFolderKeepBothCharacters) {
  const EditionFlow& e = GetParam();
  TmuxSession first, second;
  ASSERT_TRUE(startAtMenu(first, e));
  // The second copy runs in the first one's folder.
  second.start("cd '" + first.work().path().string() + "' && " + e2e::programPath(e.program));
  ASSERT_TRUE(atMenu(second, e));
  // Both sheets are opened on an empty file, so both take record 1 as the next free one.
  ASSERT_TRUE(generate(first, e.roles[0].letter));
  ASSERT_TRUE(generate(second, e.roles[3].letter));
  ASSERT_TRUE(typeName(first, "Ann First"));
  ASSERT_TRUE(typeName(second, "Bob Second"));
  for (TmuxSession* s : {&first, &second}) {
    s->sendKeys("<F2>");
    ASSERT_TRUE(answer(*s, "Save Korva NPC Character ?", "y"));
  }
  // Saving again from the same sheet keeps to the record the copy wrote.
  second.sendKeys("s");
  second.sendKeys("<F2>");
  ASSERT_TRUE(answer(second, "Save Korva NPC Character ?", "y"));
  // The question goes before the save (now flushed to disk) runs: wait for the record itself.
  const std::string saved = "Y" + padded("Bob Seconds", 25);
  ASSERT_TRUE(second.waitFor(
      [&](const TmuxSession&) {
        const std::string d = first.work().read(e.dataFile);
        return d.size() == 2 * e.recordLength && d.substr(e.recordLength, 26) == saved;
      },
      "the second save in the file"));
  const std::string data = first.work().read(e.dataFile);
  ASSERT_EQ(data.size(), 2 * e.recordLength);
  EXPECT_EQ(data.substr(0, 26), "Y" + padded("Ann First", 25));
  EXPECT_EQ(data.substr(e.recordLength, 26), "Y" + padded("Bob Seconds", 25));
}

INSTANTIATE_TEST_SUITE_P(Editions, Storage, ::testing::ValuesIn(kFlows), flowName);

}  // namespace

// Both programs in tmux from the menu to the character sheet and back: the generated character
// on both pages, editing a name and a statistic, the note lines flowing with Insert and Delete,
// the page keys, and the save question on leaving after changes.
#include <gtest/gtest.h>

#include "flow_support.h"

namespace {

using namespace e2e::flows;
using e2e::TmuxSession;

class Sheet : public ::testing::TestWithParam<EditionFlow> {};

// The role name, sex, age and statistics of the character on page 1.
void expectCharacter(const TmuxSession& s, const EditionFlow& e, const std::string& role) {
  EXPECT_EQ(s.at(kRoleField.row, kRoleField.col, 12), padded(role, 12));
  const std::string sex = s.at(kSexField.row, kSexField.col, 1);
  EXPECT_TRUE(sex == "M" || sex == "F") << sex;
  const std::string age = s.at(kAgeField.row, kAgeField.col, 3);
  EXPECT_EQ(age[0], ' ') << "the age has a blank before the number";
  EXPECT_GE(numberIn(age), 18) << age;
  EXPECT_LE(numberIn(age), 32) << age;
  for (int i = 0; i < 9; ++i) {
    const std::string value = s.at(e.stats[i].row, e.stats[i].col, 2);
    if (i == e.empIndex) {
      EXPECT_LE(numberIn(value), 10) << "statistic " << i << ": " << value;
      EXPECT_GT(numberIn(value), -1000) << "statistic " << i << ": " << value;
    } else {
      EXPECT_GE(numberIn(value), 2) << "statistic " << i << ": " << value;
      EXPECT_LE(numberIn(value), 10) << "statistic " << i << ": " << value;
    }
  }
}

TEST_P(Sheet, GeneratedCharactersOfSeveralRolesAreComplete) {
  const EditionFlow& e = GetParam();
  TmuxSession s;
  ASSERT_TRUE(startAtMenu(s, e));
  for (const Role& role : e.roles) {
    SCOPED_TRACE(role.name);
    ASSERT_TRUE(generate(s, role.letter));
    expectCharacter(s, e, role.name);
    EXPECT_EQ(s.at(kNameField.row, kNameField.col, 25), std::string(25, ' '));
    for (const Pos& p : e.currentValues)
      EXPECT_GT(numberIn(s.at(p.row, p.col, 2)), -1000) << p.row << "," << p.col;
    for (size_t k = 0; k < e.skillValues.size(); ++k) {
      const Pos p = e.skillValues[k];
      const int value = numberIn(s.at(p.row, p.col, e.skillWidth));
      EXPECT_GE(value, k == 0 ? std::max(e.skillMin, 1) : e.skillMin) << "skill " << k + 1;
      EXPECT_LE(value, e.skillMax) << "skill " << k + 1;
      if (e.skillLabels) {
        EXPECT_NE(s.at(p.row, 3, 1), " ") << "skill label " << k + 1;
      }
    }
    EXPECT_NE(trim(s.at(kWeaponField.row, kWeaponField.col, 12)), "");
    EXPECT_NE(trim(s.at(kClothingField.row, kClothingField.col, 26)), "");
    s.sendKeys("<PgDn>");
    ASSERT_TRUE(onPage(s, 2));
    for (int row = 4; row <= 12; row += 2)
      EXPECT_NE(trim(s.at(row, 33, 35)), "") << "personality row " << row;
    for (int row = 15; row <= 24; ++row)
      EXPECT_EQ(s.at(row, 3, 75), std::string(75, ' ')) << "note row " << row;
    // Nothing changed: Esc goes straight back to the menu.
    s.sendKeys("<Esc>");
    ASSERT_TRUE(atMenu(s, e));
    EXPECT_FALSE(s.contains("Save Korva NPC Character ?"));
  }
}

TEST_P(Sheet, EditTurnPagesAndDeclineTheSaveQuestion) {
  const EditionFlow& e = GetParam();
  const Role& solo = e.roles[3];
  TmuxSession s;
  ASSERT_TRUE(startAtMenu(s, e));
  ASSERT_TRUE(generate(s, solo.letter));
  expectCharacter(s, e, solo.name);
  ASSERT_TRUE(typeName(s, "Vera Quill"));

  // INT, the next field (Enter puts the cursor at its start): a blank and another digit.
  s.sendKeys("<Enter>");
  const Pos intField = e.stats[0];
  ASSERT_TRUE(cursorAt(s, intField));
  const std::string newInt = s.at(intField.row, intField.col, 2) == " 5" ? " 6" : " 5";
  s.sendKeys(newInt);
  ASSERT_TRUE(cursorAt(s, e.stats[1])) << "typing past the end goes on to REF";
  EXPECT_EQ(s.at(intField.row, intField.col, 2), newInt);

  s.sendKeys("<PgDn>");
  ASSERT_TRUE(onPage(s, 2));
  s.sendKeys("<Down><Down><Down><Down><Down>");
  ASSERT_TRUE(cursorAt(s, kFirstNote));
  // A full first note line; typing past its end goes on to the second line.
  const std::string full = std::string(74, 'a') + "Z";
  s.sendKeys(full);
  ASSERT_TRUE(cursorAt(s, {kFirstNote.row + 1, kFirstNote.col}));
  EXPECT_EQ(s.at(kFirstNote.row, kFirstNote.col, 75), full);
  // Back at the start of the first line, insert two characters: its end flows down.
  s.sendKeys("<Up>");
  ASSERT_TRUE(cursorAt(s, kFirstNote));
  s.sendKeys("<Ins>");
  s.sendKeys("XY");
  ASSERT_TRUE(s.waitFor(
      [&](const TmuxSession& t) {
        return t.at(kFirstNote.row, kFirstNote.col, 75) == "XY" + std::string(73, 'a');
      },
      "the inserted characters"));
  EXPECT_EQ(s.at(kFirstNote.row + 1, kFirstNote.col, 75), padded("aZ", 75));
  EXPECT_EQ(s.at(kFirstNote.row + 2, kFirstNote.col, 75), std::string(75, ' '));
  EXPECT_TRUE(cursorAt(s, {kFirstNote.row, kFirstNote.col + 2}));
  // Delete at the start pulls the next line's first character up.
  s.sendKeys("<Left><Left>");
  ASSERT_TRUE(cursorAt(s, kFirstNote));
  s.sendKeys("<Del>");
  const std::string first = "Y" + std::string(74, 'a');
  ASSERT_TRUE(s.waitFor(
      [&](const TmuxSession& t) { return t.at(kFirstNote.row, kFirstNote.col, 75) == first; },
      "the deleted character"));
  EXPECT_EQ(s.at(kFirstNote.row + 1, kFirstNote.col, 75), padded("Z", 75));

  // Page 1 again keeps what was edited there.
  s.sendKeys("<PgUp>");
  ASSERT_TRUE(onPage(s, 1));
  EXPECT_EQ(s.at(kNameField.row, kNameField.col, 25), padded("Vera Quill", 25));
  EXPECT_EQ(s.at(intField.row, intField.col, 2), newInt);
  s.sendKeys("<PgDn>");
  ASSERT_TRUE(onPage(s, 2));
  EXPECT_EQ(s.at(kFirstNote.row, kFirstNote.col, 75), first);
  EXPECT_EQ(s.at(kFirstNote.row + 1, kFirstNote.col, 75), padded("Z", 75));

  s.sendKeys("<Esc>");
  ASSERT_TRUE(s.waitForText("Save Korva NPC Character ?"));
  EXPECT_TRUE(s.contains("Solo Vera Quill"));
  EXPECT_TRUE(s.contains("Yes or No (Y/N)"));
  s.sendKeys("n");
  ASSERT_TRUE(atMenu(s, e));
  EXPECT_EQ(std::filesystem::file_size(s.work() / e.dataFile), 0u) << "nothing was stored";

  s.sendKeys("<Esc>");
  int status = -1;
  ASSERT_TRUE(s.waitForExit(status));
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(s.terminalSane());
}

TEST_P(Sheet, PageKeysChooseTheNextPage) {
  const EditionFlow& e = GetParam();
  TmuxSession s;
  ASSERT_TRUE(startAtMenu(s, e));
  ASSERT_TRUE(generate(s, e.roles[0].letter));
  // A key that shows the same page again starts it afresh: the cursor goes back from the
  // second field to the first.
  int shown = 1;
  for (const auto& [key, page] : e.pageKeys) {
    SCOPED_TRACE(key);
    s.sendKeys("<Down>");
    ASSERT_TRUE(cursorAt(s, shown == 1 ? kSexField : Pos{6, 33}));
    s.sendKeys(key);
    ASSERT_TRUE(onPage(s, page));
    shown = page;
  }
}

INSTANTIATE_TEST_SUITE_P(Editions, Sheet, ::testing::ValuesIn(kFlows), flowName);

}  // namespace

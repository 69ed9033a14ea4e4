// Two copies of a program on one data file: the list one copy shows after the other deleted a
// character acts on nothing and is built again; and a deletion of a character never stored
// changes no file.
#include <gtest/gtest.h>

#include "flow_support.h"

namespace {

using namespace e2e::flows;
using e2e::TmuxSession;

class Copies : public ::testing::TestWithParam<EditionFlow> {};

::testing::AssertionResult save(TmuxSession& s, const EditionFlow& e, const Role& role,
                                const std::string& name) {
  if (auto r = generate(s, role.letter); !r) return r;
  if (auto r = typeName(s, name); !r) return r;
  return saveAndLeave(s, e);
}

TEST_P(Copies, AListChangedByTheOtherCopyDeletesNothingAndIsBuiltAgain) {
  const EditionFlow& e = GetParam();
  const Role& cop = e.roles[0];
  const Role& solo = e.roles[3];
  TmuxSession first, second;
  ASSERT_TRUE(startAtMenu(first, e));
  ASSERT_TRUE(save(first, e, cop, "Tiny Abara"));
  ASSERT_TRUE(save(first, e, solo, "Vance Holloway"));
  second.start("cd '" + first.work().path().string() + "' && " + e2e::programPath(e.program));
  ASSERT_TRUE(atMenu(second, e));

  // The first copy shows the list; the second deletes Tiny, so Vance becomes record 1.
  first.sendKeys(e.retrieveLetter);
  ASSERT_TRUE(
      listShows(first, {listRow(cop.name, "Tiny Abara"), listRow(solo.name, "Vance Holloway")}));
  second.sendKeys(e.retrieveLetter);
  ASSERT_TRUE(
      listShows(second, {listRow(cop.name, "Tiny Abara"), listRow(solo.name, "Vance Holloway")}));
  second.sendKeys("<F3>");
  ASSERT_TRUE(answer(second, "Delete Korva NPC Character ?", "y"));
  ASSERT_TRUE(listShows(second, {listRow(solo.name, "Vance Holloway")}));
  const std::string afterOther = first.work().read(e.dataFile);
  ASSERT_EQ(afterOther.size(), e.recordLength);

  // F3 on Vance in the first copy's old list reaches nothing, and the list comes back anew.
  first.sendKeys("<Down><F3>");
  ASSERT_TRUE(answer(first, "Delete Korva NPC Character ?", "y"));
  ASSERT_TRUE(first.waitForText("The Stored NPC List Has Changed")) << first.screen();
  EXPECT_TRUE(first.contains("Please Choose Again"));
  EXPECT_EQ(first.work().read(e.dataFile), afterOther);
  first.sendKeys("x");
  ASSERT_TRUE(first.waitFor(
      [](const TmuxSession& t) {
        return t.contains("Vance Holloway") && !t.contains("Tiny Abara") &&
               !t.contains("Has Changed");
      },
      "the list built again"));
  first.sendKeys("<Enter>");
  ASSERT_TRUE(onPage(first, 1));
  EXPECT_EQ(first.at(kNameField.row, kNameField.col, 25), padded("Vance Holloway", 25));
}

TEST_P(Copies, DeletingACharacterNeverStoredKeepsTheFilesAndTheBackup) {
  const EditionFlow& e = GetParam();
  TmuxSession s;
  ASSERT_TRUE(startAtMenu(s, e));
  ASSERT_TRUE(save(s, e, e.roles[0], "Kept One"));
  s.work().write(e.backupFile, "the backup of the last deletion");
  const std::string data = s.work().read(e.dataFile);
  ASSERT_TRUE(generate(s, e.roles[3].letter));
  s.sendKeys("<F2>");
  ASSERT_TRUE(answer(s, "Save Korva NPC Character ?", "n"));
  s.sendKeys("<F3>");
  ASSERT_TRUE(answer(s, "Delete Korva NPC Character ?", "y"));
  ASSERT_TRUE(atMenu(s, e));
  EXPECT_EQ(s.work().read(e.dataFile), data);
  EXPECT_EQ(s.work().read(e.backupFile), "the backup of the last deletion");
}

INSTANTIATE_TEST_SUITE_P(Editions, Copies, ::testing::ValuesIn(kFlows), flowName);

}  // namespace

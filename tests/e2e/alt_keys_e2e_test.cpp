// Both programs in tmux: Alt with a letter other than H arrives as Esc and the letter together,
// and must be ignored as a key of its own, never taken as Esc (which ends the program on the
// main menu and leaves the sheet). Rows and columns from 1.
#include <gtest/gtest.h>

#include "flow_support.h"

namespace {

using namespace e2e::flows;
using e2e::TmuxSession;

class AltKeys : public ::testing::TestWithParam<EditionFlow> {};

TEST_P(AltKeys, AltAOnTheMainMenuDoesNotEndTheProgram) {
  const EditionFlow& e = GetParam();
  TmuxSession s;
  ASSERT_TRUE(startAtMenu(s, e));
  // The pointer moving proves that the program read Alt+A first and stayed.
  s.sendKeys("<A-a>");
  s.sendKeys("<Down>");
  EXPECT_TRUE(s.waitFor([](const TmuxSession& t) { return t.at(7, 23, 1) == "►"; },
                        "the pointer on the second entry"));
  EXPECT_EQ(s.at(6, 23, 1), " ");
  EXPECT_EQ(s.at(23, 26, 27), e.title);
  EXPECT_TRUE(s.running());
}

TEST_P(AltKeys, AltXOnTheSheetDoesNotLeaveIt) {
  const EditionFlow& e = GetParam();
  TmuxSession s;
  ASSERT_TRUE(startAtMenu(s, e));
  ASSERT_TRUE(generate(s, e.roles[0].letter));
  const std::string role = s.at(kRoleField.row, kRoleField.col, 12);
  s.sendKeys("<A-x>");
  s.sendKeys("<Down>");
  EXPECT_TRUE(cursorAt(s, kSexField)) << "the editor took Down in the next field";
  EXPECT_EQ(s.at(25, 33, 15), " Screen 1 of 2 ");
  EXPECT_EQ(s.at(kRoleField.row, kRoleField.col, 12), role);
  EXPECT_TRUE(s.running());
}

INSTANTIATE_TEST_SUITE_P(Editions, AltKeys, ::testing::ValuesIn(kFlows), flowName);

}  // namespace

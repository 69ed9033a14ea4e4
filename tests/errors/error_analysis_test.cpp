// The error analysis screen: both screens, the error table lookup and the two choices.
#include "errors/error_analysis.h"

#include <gtest/gtest.h>

#include "platform/error_table.h"
#include "support/fixed_clock.h"
#include "support/headless_terminal.h"
#include "support/test_support.h"

using errors::ErrorReport;
using errors::ShowErrorAnalysis;
using platform::Recovery;
using testing_support::compareWithGolden;
using testing_support::HeadlessConsole;
using testing_support::rowText;

namespace {

// Each case builds a new one, so no keys or cells carry over from the case before. The clock
// stands at 7 March 2026, 9:05:42, because a moving time could make a snapshot differ from run to
// run.
struct Screen {
  HeadlessConsole h;
  testing_support::FixedClock clock;
  Screen() { clock.date = {2026, 3, 7, 9, 5, 42}; }
  // Both numbers carry a leading blank, so 53 becomes " 53"; the line is " 0" unless the test
  // gives one.
  ErrorReport report(int number, int line = 0) {
    return {" " + std::to_string(number), " " + std::to_string(line), "Korva.exe", "Kornpc02.exe"};
  }
};

}  // namespace

TEST(ErrorAnalysis, SecondScreenSnapshots) {
  // The table has no row for 9, so that snapshot covers the default row.
  for (int number : {53, 17, 9, 7, 68}) {
    Screen s;
    s.h.keys("<Enter>");
    ErrorReport r = s.report(number, 212);
    // The single Enter passes the first screen. The second then finds no key to read and throws,
    // which leaves it on the console for the comparison.
    EXPECT_THROW(ShowErrorAnalysis(s.h.con, s.clock, r), testing_support::ScriptExhausted);
    EXPECT_EQ(compareWithGolden(s.h.con, "errors_" + std::to_string(number)), "") << number;
  }
}

// An error found in files names them in the advice box, which error 88 has none of otherwise.
TEST(ErrorAnalysis, TheLinesNamingFilesTakeTheAdviceBox) {
  Screen s;
  s.h.keys("<Enter>");
  EXPECT_THROW(ShowErrorAnalysis(s.h.con, s.clock, s.report(88, 97),
                                 {"Korva02.FRM and Korva02.VAR",
                                  "were not built together:", "build them again with formbuild."}),
               testing_support::ScriptExhausted);
  EXPECT_EQ(compareWithGolden(s.h.con, "errors_88_form_pair"), "");
}

TEST(ErrorAnalysis, FirstScreenAddsPleaseCallForClassZero) {
  struct Case {
    int number;
    const char* row1;
  } cases[] = {{53, "An Error Has Occurred.  "},
               {17, "An Error Has Occurred.  Please call"},
               {9, "An Error Has Occurred.  Please call"},
               {7, "An Error Has Occurred.  "}};
  for (const auto& c : cases) {
    Screen s;
    // Foreground 3 differs from the 15 expected below, so the corner checks fail if the caller's
    // colours are merely kept.
    s.h.con.SetColors(3, 1);
    EXPECT_THROW(ShowErrorAnalysis(s.h.con, s.clock, s.report(c.number)),
                 testing_support::ScriptExhausted);
    // The rest of the row must be blank: the short text has 24 characters, so 56 blanks follow it.
    EXPECT_EQ(rowText(s.h.con, 1), c.row1 + std::string(80 - std::string(c.row1).size(), ' '));
    EXPECT_EQ(testing_support::textAt(s.h.con, 2, 1, 30), "Hit return for error analysis ");
    EXPECT_EQ(s.h.con.cell(1, 1).attr, console::makeAttribute(15, 1));
    EXPECT_EQ(s.h.con.cell(25, 80).attr, console::makeAttribute(15, 1));
  }
}

TEST(ErrorAnalysis, IgnoresOtherKeysThenChoosesAsTold) {
  // In the first case x, Esc, 1 and F1 are passed over until Enter opens the second screen; there
  // Esc, Enter, a, 3 and F2 are passed over until 1 chooses.
  struct Case {
    const char* keys;
    Recovery want;
  } cases[] = {{"x<Esc>1<F1><Enter><Esc><Enter>a3<F2>1", Recovery::Abandon},
               {"<Enter>2", Recovery::End}};
  for (const auto& c : cases) {
    Screen s;
    // Were these keys taken, the second case would return Abandon instead of End.
    s.h.typeAhead("<Enter>1");
    s.h.keys(c.keys);
    EXPECT_EQ(ShowErrorAnalysis(s.h.con, s.clock, s.report(53)), c.want) << c.keys;
    // An empty script shows that the call read up to the last key and did not return on an earlier
    // one.
    EXPECT_TRUE(s.h.terminal.script.empty());
    if (c.want == Recovery::Abandon) {
      EXPECT_EQ(testing_support::screenText(s.h.con),
                std::vector<std::string>(25, std::string(80, ' ')));
    }
  }
}

TEST(ErrorAnalysis, EmptyModuleNamesAreUnavailable) {
  Screen s;
  s.h.keys("<Enter>");
  EXPECT_THROW(ShowErrorAnalysis(s.h.con, s.clock, {" 5", " 0", "", ""}),
               testing_support::ScriptExhausted);
  EXPECT_EQ(testing_support::textAt(s.h.con, 4, 1, 26), "Module one: <unavailable> ");
  EXPECT_EQ(testing_support::textAt(s.h.con, 5, 1, 26), "Module two: <unavailable> ");
}

TEST(ErrorTable, LookupAndDefaultRow) {
  EXPECT_EQ(platform::lookupError(76).title, "Path not found");
  EXPECT_EQ(platform::lookupError(76).errorClass, 4);
  EXPECT_EQ(platform::lookupError(14).advice[2], "The Program right now.");
  // Zero and a negative number get the default row too, as do 9 and 58, which lie below the known
  // 76.
  for (int unknown : {0, 9, 58, 89, -3}) {
    EXPECT_EQ(platform::lookupError(unknown).errorClass, 0) << unknown;
    EXPECT_EQ(platform::lookupError(unknown).title, "") << unknown;
    EXPECT_EQ(platform::lookupError(unknown).advice[0], "Unknown Error Has Occurred") << unknown;
  }
  EXPECT_EQ(platform::classExplanation(2)[0], "Your hard disk is not ready or has ");
  EXPECT_EQ(platform::classExplanation(4)[3], "Re-Enter The Program and Check The Setup.");
  // Classes without an explanation give an empty first line.
  EXPECT_TRUE(platform::classExplanation(0)[0].empty());
  EXPECT_TRUE(platform::classExplanation(5)[0].empty());
}

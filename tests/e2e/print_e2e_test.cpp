// Both programs in tmux printing through their printer forms into the default printer file
// "LPT1.prn": from the sheet and from the stored list, and the message when no printer is set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "flow_support.h"

namespace {

using namespace e2e::flows;
using e2e::TmuxSession;

// The parameter carries what differs between the editions: keys, file names, roles and screen
// positions.
class Print : public ::testing::TestWithParam<EditionFlow> {};

const char* const kAsk = "Print Korva NPC Character ?";
const char* const kPrinting = "Printing Korva NPC Character";

// Answers the print question with "Y" and waits for the printout to end.
::testing::AssertionResult printNow(TmuxSession& s) {
  // A failed answer is handed back as it is, so the caller's ASSERT_TRUE reports which step went
  // wrong. Success means the notice has gone and the printer file can be read.
  if (auto r = answer(s, kAsk, "y"); !r) return r;
  return s.waitFor([](const TmuxSession& t) { return !t.contains(kPrinting); },
                   "the printing notice to go");
}

// The printout's lines that hold line-drawing characters (codes 169 to 218), shown in hex.
std::string linesWithLineDrawing(const std::string& printout) {
  std::string found;
  size_t start = 0;
  while (start < printout.size()) {
    // A last line without a line break ends at the end of the text, because find then returns
    // npos, which is larger than the size.
    const size_t end = std::min(printout.find('\n', start), printout.size());
    const std::string line = printout.substr(start, end - start);
    std::string shown;
    for (char c : line) {
      // Plain char may be signed, which would make codes above 127 negative and let them slip past
      // the range check.
      const auto b = static_cast<unsigned char>(c);
      if (b < 169 || b > 218) {
        shown += c;
        continue;
      }
      char hex[8];
      // Code 196, for example, is shown as "<C4>".
      std::snprintf(hex, sizeof hex, "<%02X>", b);
      shown += hex;
    }
    // The two differ only if a code was replaced, so lines without line drawing are dropped and an
    // empty result means there were none.
    if (shown != line) found += shown + "\n";
    start = end + 1;
  }
  return found;
}

TEST_P(Print, FromTheSheetAndFromTheStoredList) {
  const EditionFlow& e = GetParam();
  const Role& solo = e.roles[3];
  TmuxSession s;
  // The form files and the printer choice have to be in the working folder before the program
  // starts.
  copyShipped(s, {e.formText, e.formFields});
  selectPlainPrinter(s);
  ASSERT_TRUE(startAtMenu(s, e));
  ASSERT_TRUE(generate(s, solo.letter));
  ASSERT_TRUE(typeName(s, "Ivo Print"));
  // Turning the page puts the page's values into the character.
  s.sendKeys("<PgDn>");
  ASSERT_TRUE(onPage(s, 2));
  // The expected values are read off the screen instead of being fixed here. Fields are padded
  // with blanks there, hence the trim.
  const std::string hairstyle = trim(s.at(kHairField.row, kHairField.col, 35));
  s.sendKeys("<PgUp>");
  ASSERT_TRUE(onPage(s, 1));
  const std::string intValue = s.at(e.stats[0].row, e.stats[0].col, 2);
  const std::string weapon = trim(s.at(kWeaponField.row, kWeaponField.col, 12));
  const std::string clothing = trim(s.at(kClothingField.row, kClothingField.col, 26));

  s.sendKeys("<F4>");
  ASSERT_TRUE(s.waitForText(kAsk));
  // From the sheet the question names the role as well as the character.
  EXPECT_TRUE(s.contains("Solo Ivo Print"));
  ASSERT_TRUE(printNow(s));
  // The cursor is back on the role field only when the editor has taken over again, so the keys
  // that follow reach it.
  ASSERT_TRUE(cursorAt(s, kRoleField)) << "back in the editor";
  const std::string first = s.work().read("LPT1.prn");
  for (const std::string& text :
       {std::string("Name Ivo Print"), "Role " + padded(solo.name, 12), "INT  " + intValue,
        "Weapon Type  " + weapon, "Clothing  " + clothing, "Hairstyle         " + hairstyle})
    EXPECT_NE(first.find(text), std::string::npos) << text << " in\n" << first;
  EXPECT_EQ(linesWithLineDrawing(first), "") << "line drawing is translated for a plain printer";
  EXPECT_NE(first.find("|- STATISTICS"), std::string::npos);
  EXPECT_EQ(first.substr(first.size() - 2), "\r\f") << "the form ends with a page break";

  ASSERT_TRUE(saveAndLeave(s, e));
  s.sendKeys(e.retrieveLetter);
  // The name column is 20 wide: nine characters of "Ivo Print" and eleven blanks.
  ASSERT_TRUE(s.waitFor(
      [&](const TmuxSession& t) { return t.at(6, 23, 20) == "Ivo Print" + std::string(11, ' '); },
      "the stored list"));
  s.sendKeys("<F4>");
  ASSERT_TRUE(s.waitForText(kAsk));
  EXPECT_TRUE(s.contains("Ivo Print"));
  ASSERT_TRUE(printNow(s));
  ASSERT_TRUE(s.waitFor([&](const TmuxSession& t) { return t.contains("Ivo Print"); },
                        "the stored list again"));
  // The stored character prints as the sheet printed it.
  const std::string both = s.work().read("LPT1.prn");
  // The second printout is appended to the first, so the file doubles in size. This must hold
  // before the next line cuts off the first half.
  ASSERT_EQ(both.size(), 2 * first.size());
  EXPECT_EQ(both.substr(first.size()), first);
  s.sendKeys("<Esc>");
  ASSERT_TRUE(atMenu(s, e));
}

// No page key is pressed between typing the name and F4, which is where the editions differ:
// printTakesOpenPage says whether the typed name is expected on paper.
TEST_P(Print, FromTheSheetBeforeThePageIsTurned) {
  const EditionFlow& e = GetParam();
  TmuxSession s;
  copyShipped(s, {e.formText, e.formFields});
  selectPlainPrinter(s);
  ASSERT_TRUE(startAtMenu(s, e));
  ASSERT_TRUE(generate(s, e.roles[0].letter));
  ASSERT_TRUE(typeName(s, "Una Turned"));
  s.sendKeys("<F4>");
  ASSERT_TRUE(s.waitForText(kAsk));
  ASSERT_TRUE(printNow(s));
  const std::string printout = s.work().read("LPT1.prn");
  // Checked first so that a missing name below means an empty field and not a missing printout.
  ASSERT_NE(printout.find("Role Cop"), std::string::npos) << printout;
  // Edition 1.0 prints the page as it was opened, with the name still empty.
  EXPECT_EQ(printout.find("Name Una Turned") != std::string::npos, e.printTakesOpenPage)
      << printout;
}

TEST_P(Print, WithoutPrinterSettingsShowsTheMessageAndWritesNothing) {
  const EditionFlow& e = GetParam();
  TmuxSession s;
  copyShipped(s, {e.formText, e.formFields});
  // No printer is selected before this start, unlike in the other two tests.
  ASSERT_TRUE(startAtMenu(s, e));
  ASSERT_TRUE(generate(s, e.roles[0].letter));
  // The whole screen is kept, so the later comparison notices anything the message leaves behind.
  const auto before = s.rows();
  s.sendKeys("<F4>");
  ASSERT_TRUE(answer(s, kAsk, "y"));
  ASSERT_TRUE(s.waitForText("You Have Not Selected A Printer Type"));
  EXPECT_TRUE(s.contains("Can Not Print Korva NPC Character"));
  EXPECT_TRUE(s.contains("Press Any Key To Continue"));
  s.sendKeys("x");
  ASSERT_TRUE(
      s.waitFor([&](const TmuxSession& t) { return t.rows() == before; }, "the sheet as it was"));
  EXPECT_TRUE(cursorAt(s, kRoleField));
  EXPECT_FALSE(std::filesystem::exists(s.work() / "LPT1.prn"));
  // The key that closed the message went nowhere else.
  EXPECT_EQ(s.at(kRoleField.row, kRoleField.col, 12), padded("Cop", 12));
}

// Runs each test once per entry of kFlows, with flowName supplying the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Editions, Print, ::testing::ValuesIn(kFlows), flowName);

}  // namespace

// Both programs in tmux meeting errors: a missing printer form leads to the error
// analysis screen (back to the sheet or the menu, or the end of the program); a printer and a
// data file that take no data give the out-of-paper and disk-full recovery messages, a printer
// port without a reader the device-unavailable one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "flow_support.h"

namespace {

using namespace e2e::flows;
using e2e::TmuxSession;

class Errors : public ::testing::TestWithParam<EditionFlow> {};

const char* const kAsk = "Print Korva NPC Character ?";

// F4 and "Y" on the sheet or the stored list, with the form text file missing: the first screen of
// the error analysis, then Enter and the second screen.
void printIntoTheErrorAnalysis(TmuxSession& s, const EditionFlow& e) {
  s.sendKeys("<F4>");
  ASSERT_TRUE(answer(s, kAsk, "y"));
  ASSERT_TRUE(s.waitForText("Hit return for error analysis"));
  EXPECT_EQ(s.at(1, 1, 24), "An Error Has Occurred.  ");
  EXPECT_EQ(s.at(1, 25, 11), std::string(11, ' ')) << "class 1 ends the first line";
  EXPECT_EQ(s.at(2, 1, 29), "Hit return for error analysis");
  s.sendKeys("1");
  s.settle();
  ASSERT_TRUE(s.contains("Hit return for error analysis")) << "only Enter goes on";
  s.sendKeys("<Enter>");
  ASSERT_TRUE(s.waitForText("Program  E R R O R"));
  const std::string two = std::string("Module two: │") + e.moduleTwo + "│";
  const struct {
    int row, col;
    std::string text;
  } lines[] = {
      {2, 28, "Program  E R R O R"},
      {4, 1, "Module one: │Korva.exe│"},
      {5, 1, two},
      {6, 1, "Error number: │ 53│"},
      {8, 1, "Error class: ( 1 )"},
      {10, 1, "* ERROR * : File not Found"},
      {13, 1, "┌──Explanation"},
      {14, 2, "A device I/O error has occurred."},
      {20, 41, "┌───Advice"},
      {21, 42, "The File Being Requested Can"},
      {22, 42, "not be Found"},
      {21, 1, "1) Resume Character Generator"},
      {22, 1, "2) Drop to shell/DOS prompt"},
  };
  for (const auto& l : lines)
    EXPECT_EQ(s.at(l.row, l.col, cellsIn(l.text)), l.text) << "row " << l.row;
  EXPECT_EQ(s.at(7, 28, 6), "TIME: ");
  EXPECT_EQ(s.at(8, 28, 6), "DATE: ");
  // The whole screen but the time and the date, which change from run to run, and the
  // failing call's source line, whose frame grows with its digits and which changes with the
  // code.
  EXPECT_TRUE(s.matchesGolden(std::string("e2e_error_analysis_") + e.program, true,
                              {{7, 13, 14}, {7, 34, 8}, {8, 34, 10}}));
}

// The recovery message with its four lines; a key other than Esc tries again, and as the fault
// stays the message comes back; Esc gives up and takes it away.
void retryThenGiveUp(TmuxSession& s, const std::vector<std::string>& message) {
  ASSERT_TRUE(s.waitForText(message[0]));
  for (const std::string& line : message) EXPECT_TRUE(s.contains(line)) << line;
  s.sendKeys("x");
  s.settle();
  ASSERT_TRUE(s.contains(message[0]));
  s.sendKeys("<Esc>");
  ASSERT_TRUE(s.waitFor([&](const TmuxSession& t) { return !t.contains(message[0]); },
                        "the message to go"));
}

TEST_P(Errors, MissingPrinterFormShowsTheErrorAnalysisThenResumesOrEnds) {
  const EditionFlow& e = GetParam();
  TmuxSession s;
  copyShipped(s, {e.formFields});
  selectPlainPrinter(s);
  ASSERT_TRUE(startAtMenu(s, e));
  ASSERT_TRUE(generate(s, e.roles[0].letter));
  ASSERT_TRUE(typeName(s, "Eli Error"));
  ASSERT_TRUE(turnThePage(s));

  ASSERT_NO_FATAL_FAILURE(printIntoTheErrorAnalysis(s, e));
  s.sendKeys("3");
  s.settle();
  ASSERT_TRUE(s.contains("1) Resume Character Generator")) << "only 1 and 2 answer";
  s.sendKeys("1");
  ASSERT_TRUE(onPage(s, 1));
  EXPECT_EQ(s.at(kNameField.row, kNameField.col, 25), padded("Eli Error", 25));
  EXPECT_EQ(s.at(kRoleField.row, kRoleField.col, 12), padded("Cop", 12));
  // The printer got the three start sequences (empty for a plain printer) before the form
  // was missed.
  EXPECT_EQ(s.work().read("LPT1.prn"), std::string(21, '\0'));

  ASSERT_NO_FATAL_FAILURE(printIntoTheErrorAnalysis(s, e));
  s.sendKeys("2");
  int status = -1;
  ASSERT_TRUE(s.waitForExit(status));
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(s.terminalSane());
  EXPECT_EQ(s.work().read(e.dataFile), "") << "nothing was stored";
}

TEST_P(Errors, MissingPrinterFormFromTheStoredListResumesAtTheMenu) {
  const EditionFlow& e = GetParam();
  TmuxSession s;
  copyShipped(s, {e.formFields});
  selectPlainPrinter(s);
  ASSERT_TRUE(startAtMenu(s, e));
  ASSERT_TRUE(generate(s, e.roles[0].letter));
  ASSERT_TRUE(typeName(s, "Lis Listed"));
  ASSERT_TRUE(saveAndLeave(s, e));
  const std::string stored = s.work().read(e.dataFile);
  ASSERT_EQ(stored.size(), e.recordLength);

  s.sendKeys(e.retrieveLetter);
  ASSERT_TRUE(s.waitForText("Lis Listed"));
  ASSERT_NO_FATAL_FAILURE(printIntoTheErrorAnalysis(s, e));
  s.sendKeys("1");
  ASSERT_TRUE(atMenu(s, e));
  EXPECT_EQ(s.work().read(e.dataFile), stored);
  // The list opens again as before.
  s.sendKeys(e.retrieveLetter);
  ASSERT_TRUE(s.waitForText("Lis Listed"));
  s.sendKeys("<Esc>");
  ASSERT_TRUE(atMenu(s, e));
}

TEST_P(Errors, PrinterOutOfPaperOffersRetryAndEscAbandonsToTheSheet) {
  const EditionFlow& e = GetParam();
  TmuxSession s;
  copyShipped(s, {e.formText, e.formFields});
  selectPlainPrinter(s);
  ASSERT_TRUE(startAtMenu(s, e, "KORVA_PRINTER=/dev/full"));
  ASSERT_TRUE(generate(s, e.roles[0].letter));
  ASSERT_TRUE(typeName(s, "Pat Paper"));
  ASSERT_TRUE(turnThePage(s));
  s.sendKeys("<F4>");
  ASSERT_TRUE(answer(s, kAsk, "y"));
  ASSERT_NO_FATAL_FAILURE(
      retryThenGiveUp(s, {"The Printer Is Out Of Paper", "Please Correct The Paper Shortage",
                          "And Press Any Key To Continue", "Or Press <ESC> To Stop Printing"}));
  ASSERT_TRUE(onPage(s, 1));
  EXPECT_FALSE(s.contains("Printing Korva NPC Character"));
  EXPECT_EQ(s.at(kNameField.row, kNameField.col, 25), padded("Pat Paper", 25));
  // The character is still there to be saved.
  ASSERT_TRUE(saveAndLeave(s, e));
  const std::string data = s.work().read(e.dataFile);
  ASSERT_EQ(data.size(), e.recordLength);
  EXPECT_EQ(data.substr(0, 26), "Y" + padded("Pat Paper", 25));
}

TEST_P(Errors, PrinterWithoutReaderIsUnavailableAndAnyKeyAbandons) {
  const EditionFlow& e = GetParam();
  TmuxSession s;
  copyShipped(s, {e.formText, e.formFields});
  selectPlainPrinter(s);
  // A named pipe that nobody reads from stands for a printer port with nothing behind it.
  ASSERT_EQ(::mkfifo((s.work() / "port").c_str(), 0600), 0);
  ASSERT_TRUE(startAtMenu(s, e, "KORVA_PRINTER=port"));
  ASSERT_TRUE(generate(s, e.roles[0].letter));
  s.sendKeys("<F4>");
  ASSERT_TRUE(answer(s, kAsk, "y"));
  ASSERT_TRUE(s.waitForText("Device Unavalable"));
  for (const char* line : {"Check LPT1 Port Maping, And That All", "Cables Are Conected.",
                           "Press Any Key To Continue"})
    EXPECT_TRUE(s.contains(line)) << line;
  s.sendKeys("x");
  ASSERT_TRUE(s.waitFor([](const TmuxSession& t) { return !t.contains("Device Unavalable"); },
                        "the message to go"));
  ASSERT_TRUE(onPage(s, 1));
  EXPECT_FALSE(s.contains("Printing Korva NPC Character"));
}

// Holds a lock, shared by every test process, for as long as it lives.
class MachineWideLock {
 public:
  explicit MachineWideLock(const std::string& name)
      : fd_(::open((std::filesystem::temp_directory_path() / name).c_str(),
                   O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~MachineWideLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  MachineWideLock(const MachineWideLock&) = delete;
  MachineWideLock& operator=(const MachineWideLock&) = delete;

 private:
  int fd_;
};

TEST_P(Errors, DiskFullWhileSavingReturnsToTheSheetOrToTheMenu) {
  const EditionFlow& e = GetParam();
  // A data file that takes no data: every write fails as on a full disk. The program locks its
  // data file, and holds the lock while the message waits for a key, so two of these tests at
  // once would meet on /dev/full: they take turns.
  MachineWideLock turn("korva-e2e-dev-full.lock");
  TmuxSession s;
  std::filesystem::create_symlink("/dev/full", s.work() / e.dataFile);
  ASSERT_TRUE(startAtMenu(s, e));
  ASSERT_TRUE(generate(s, e.roles[0].letter));
  ASSERT_TRUE(typeName(s, "Dee Full"));
  const std::vector<std::string> message = {
      "Disk Full or Non-Sharable Drive", "This Disk Is Full, or May Be Read Only.",
      "Press Any Key To Continue.", "Press <ESC> To Stop Saveing."};
  // F2 on the sheet: after giving up the sheet starts again on page 1.
  s.sendKeys("<F2>");
  ASSERT_TRUE(answer(s, "Save Korva NPC Character ?", "y"));
  ASSERT_NO_FATAL_FAILURE(retryThenGiveUp(s, message));
  ASSERT_TRUE(onPage(s, 1));
  EXPECT_EQ(s.at(kNameField.row, kNameField.col, 25), padded("Dee Full", 25));

  // The save on leaving after a change: Esc there gives up to the main menu.
  s.sendKeys("<Down><Down><Down>");
  ASSERT_TRUE(cursorAt(s, kNameField));
  s.sendKeys("B");
  s.sendKeys("<Esc>");
  ASSERT_TRUE(s.waitForText("Save Korva NPC Character ?"));
  EXPECT_TRUE(s.contains("Cop Bee Full"));
  ASSERT_TRUE(answer(s, "Save Korva NPC Character ?", "y"));
  ASSERT_TRUE(s.waitForText(message[0]));
  s.sendKeys("<Esc>");
  ASSERT_TRUE(atMenu(s, e));
  EXPECT_FALSE(s.contains(message[0]));
  s.sendKeys("<Esc>");
  int status = -1;
  ASSERT_TRUE(s.waitForExit(status));
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(s.terminalSane());
}

INSTANTIATE_TEST_SUITE_P(Editions, Errors, ::testing::ValuesIn(kFlows), flowName);

}  // namespace

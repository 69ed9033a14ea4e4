// Notices shown before slow work are on the screen while the work goes on: "Please Wait" before
// a generated sheet, the printing notice while the printer takes nothing, and the loading line
// while a long list is read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "flow_support.h"

namespace {

using namespace e2e::flows;
using e2e::TmuxSession;

class Notices : public ::testing::TestWithParam<EditionFlow> {};

TEST_P(Notices, PleaseWaitReachesTheTerminalBeforeTheGeneratedSheet) {
  const EditionFlow& e = GetParam();
  TmuxSession s;
  ASSERT_TRUE(startAtMenu(s, e));
  s.recordOutput(s.work() / "pane.out");
  ASSERT_TRUE(generate(s, e.roles[0].letter));
  const std::string out = s.work().read("pane.out");
  const size_t wait = out.find("Please Wait");
  ASSERT_NE(wait, std::string::npos) << out;
  EXPECT_NE(out.find("Screen 1 of 2", wait), std::string::npos) << "the sheet after it";
}

TEST_P(Notices, PrintingNoticeStaysWhileThePrinterTakesNothing) {
  const EditionFlow& e = GetParam();
  TmuxSession s;
  copyShipped(s, {e.formText, e.formFields});
  selectPlainPrinter(s);
  // A printer that takes nothing: a pipe already full, its reader never reading.
  const std::string fifo = (s.work() / "printer").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  const int filler = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_GE(filler, 0);
  const std::string block(4096, 'x');
  while (write(filler, block.data(), block.size()) > 0) {
  }
  ASSERT_TRUE(startAtMenu(s, e, "KORVA_PRINTER=" + fifo));
  ASSERT_TRUE(generate(s, e.roles[0].letter));
  s.sendKeys("<F4>");
  ASSERT_TRUE(answer(s, "Print Korva NPC Character ?", "y"));
  ASSERT_TRUE(s.waitForText("Printing Korva NPC Character"));
  EXPECT_TRUE(s.contains("Please Wait"));
  s.signal(SIGTERM);
  int status = 0;
  ASSERT_TRUE(s.waitForExit(status));
  EXPECT_EQ(status, 128 + SIGTERM);
  EXPECT_TRUE(s.terminalSane());
  close(filler);
  close(reader);
}

TEST_P(Notices, LoadingLineReachesTheTerminalForALongList) {
  const EditionFlow& e = GetParam();
  TmuxSession s;
  ASSERT_TRUE(startAtMenu(s, e));
  ASSERT_TRUE(generate(s, e.roles[0].letter));
  ASSERT_TRUE(typeName(s, "Lia Loader"));
  ASSERT_TRUE(saveAndLeave(s, e));
  s.sendKeys("<Esc>");
  int status = -1;
  ASSERT_TRUE(s.waitForExit(status));
  // The one stored character, many times over.
  const std::string one = s.work().read(e.dataFile);
  ASSERT_EQ(one.size(), e.recordLength);
  constexpr int kRecords = 6000;
  std::string many;
  for (int i = 0; i < kRecords; ++i) many += one;
  s.work().write(e.dataFile, many);

  s.recordOutput(s.work() / "pane.out");
  ASSERT_TRUE(startAtMenu(s, e));
  s.sendKeys(e.retrieveLetter);
  ASSERT_TRUE(s.waitFor([](const TmuxSession& t) { return t.at(6, 23, 10) == "Lia Loader"; },
                        "the stored list"));
  const std::string out = s.work().read("pane.out");
  EXPECT_NE(out.find("Loading "), std::string::npos);
  EXPECT_NE(out.find(" of " + std::to_string(kRecords)), std::string::npos);
  s.sendKeys("<Esc>");
  ASSERT_TRUE(atMenu(s, e));
}

// A Korva.cfg cut short (as a write stopped midway left it in earlier versions) is replaced by
// the defaults at start, with a notice that waits for a key before the main menu.
TEST_P(Notices, ADamagedSettingsFileIsReplacedWithTheDefaults) {
  const EditionFlow& e = GetParam();
  TmuxSession s;
  // Half a record: blue background, the rest missing.
  s.work().write("Korva.cfg", std::string(" 15 15 1  0  7 ") + std::string(241, ' '));
  s.start(e2e::programPath(e.program));
  ASSERT_TRUE(s.waitForText("Korva.cfg Was Damaged And Has Been"));
  EXPECT_TRUE(s.contains("Replaced With The Default Settings"));
  EXPECT_TRUE(s.contains("Press Any Key To Continue"));
  EXPECT_FALSE(s.contains(e.title)) << "the menu only after the key";
  const std::string fresh = s.work().read("Korva.cfg");
  ASSERT_EQ(fresh.size(), 512u);
  EXPECT_EQ(fresh, std::string(" 15 15 0  0  7 ") + std::string(512 - 15, ' '));
  s.sendKeys("x");
  ASSERT_TRUE(atMenu(s, e));
  EXPECT_EQ(s.backgrounds()[12 - 1][70 - 1], 0) << "the default black background";
  s.sendKeys("<Esc>");
  int status = -1;
  ASSERT_TRUE(s.waitForExit(status));
  EXPECT_EQ(status, 0);
  // The next start reads the file it made, without a notice.
  s.start(e2e::programPath(e.program));
  ASSERT_TRUE(atMenu(s, e));
  EXPECT_FALSE(s.contains("Korva.cfg Was Damaged"));
}

INSTANTIATE_TEST_SUITE_P(Editions, Notices, ::testing::ValuesIn(kFlows), flowName);

}  // namespace

// Signals sent to a running program on the main menu, on the sheet and under a pop-up: every one
// whose default action ends a program leaves the terminal as it was; a broken pipe or a file
// grown past its limit ends nothing, and a save past the limit reports a full disk.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include "flow_support.h"

namespace {

using namespace e2e::flows;
using e2e::programPath;
using e2e::TmuxSession;

const EditionFlow& edition() {
  return kFlows.front();
}

struct Screen {
  const char* name;
  std::function<::testing::AssertionResult(TmuxSession&)> reach;
};

const Screen kScreens[] = {
    {"menu", [](TmuxSession&) { return ::testing::AssertionSuccess(); }},
    {"sheet", [](TmuxSession& s) { return generate(s, edition().roles[0].letter); }},
    {"popup",
     [](TmuxSession& s) {
       if (auto r = generate(s, edition().roles[0].letter); !r) return r;
       s.sendKeys("<F2>");
       return s.waitForText("Save Korva NPC Character ?");
     }},
};

void PrintTo(const Screen& screen, std::ostream* os) {
  *os << screen.name;
}

class Signals : public ::testing::TestWithParam<Screen> {};

// The signals that end a program unless it catches them, the real-time ones at both ends.
std::vector<int> endingSignals() {
  return {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP,  SIGABRT,      SIGBUS,    SIGFPE,
          SIGUSR1, SIGSEGV, SIGUSR2,   SIGALRM, SIGTERM,  SIGXCPU,      SIGVTALRM, SIGPROF,
          SIGIO,   SIGPWR,  SIGSTKFLT, SIGSYS,  SIGRTMIN, SIGRTMIN + 1, SIGRTMAX};
}

TEST_P(Signals, EndingSignalsLeaveTheTerminalAsItWas) {
  for (int sig : endingSignals()) {
    SCOPED_TRACE(std::to_string(sig) + " " + strsignal(sig));
    TmuxSession s;
    ASSERT_TRUE(startAtMenu(s, edition()));
    ASSERT_TRUE(GetParam().reach(s));
    s.signal(sig);
    int status = 0;
    ASSERT_TRUE(s.waitForExit(status));
    EXPECT_EQ(status, 128 + sig);
    EXPECT_TRUE(s.terminalSane());
  }
}

TEST_P(Signals, BrokenPipeAndFileSizeSignalsEndNothing) {
  for (int sig : {SIGPIPE, SIGXFSZ}) {
    SCOPED_TRACE(strsignal(sig));
    TmuxSession s;
    ASSERT_TRUE(startAtMenu(s, edition()));
    ASSERT_TRUE(GetParam().reach(s));
    const auto before = s.rows();
    s.signal(sig);
    s.settle();
    EXPECT_TRUE(s.running());
    EXPECT_EQ(s.rows(), before);
    s.signal(SIGTERM);
    int status = 0;
    ASSERT_TRUE(s.waitForExit(status));
    EXPECT_EQ(status, 128 + SIGTERM);
    EXPECT_TRUE(s.terminalSane());
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, Signals, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileSizeLimit, ASavePastTheLimitReportsAFullDisk) {
  TmuxSession s;
  selectPlainPrinter(s);  // the settings file is there before the limit applies
  s.start("prlimit --fsize=1024 " + programPath(edition().program));
  ASSERT_TRUE(atMenu(s, edition()));
  ASSERT_TRUE(generate(s, edition().roles[0].letter));
  s.sendKeys("<F2>");
  ASSERT_TRUE(answer(s, "Save Korva NPC Character ?", "y"));
  ASSERT_TRUE(s.waitForText("Disk Full or Non-Sharable Drive"));
  s.sendKeys("<Esc>");
  ASSERT_TRUE(onPage(s, 1));
  s.sendKeys("<Esc>");
  ASSERT_TRUE(atMenu(s, edition()));
  s.sendKeys("<Esc>");
  int status = -1;
  ASSERT_TRUE(s.waitForExit(status));
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(s.terminalSane());
}

}  // namespace

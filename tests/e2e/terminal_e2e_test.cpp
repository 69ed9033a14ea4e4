// The terminal put back on every way out of a running program, and Ctrl+Z with fg.
#include <gtest/gtest.h>

#include <csignal>

#include "tmux_session.h"

namespace {

using e2e::programPath;
using e2e::TmuxSession;

const char* const kTitle = "Korvantis NPC Generator 2.0";

TEST(TerminalE2e, EndingSignalsRestoreTheTerminal) {
  // Ctrl+C and Ctrl+\ come from the keyboard as the terminal sends them; the others are sent.
  const struct {
    int sig;
    const char* typed;  // key notation
  } cases[] = {{SIGINT, "<3>"},
               {SIGQUIT, "<28>"},
               {SIGTERM, nullptr},
               {SIGHUP, nullptr},
               {SIGSEGV, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(strsignal(c.sig));
    TmuxSession s;
    s.start(programPath("Kornpc02"));
    ASSERT_TRUE(s.waitForText(kTitle));
    if (c.typed)
      s.sendKeys(c.typed);
    else
      s.signal(c.sig);
    int status = 0;
    ASSERT_TRUE(s.waitForExit(status));
    EXPECT_EQ(status, 128 + c.sig);
    EXPECT_TRUE(s.terminalSane());
  }
}

TEST(TerminalE2e, CtrlZSuspendsAndFgRedrawsTheScreenIntact) {
  TmuxSession s;
  s.start(programPath("Kornpc02"));
  ASSERT_TRUE(s.waitForText(kTitle));
  s.sendKeys("<Down>");
  ASSERT_TRUE(s.waitFor([](const TmuxSession& t) { return t.at(7, 23, 1) == "►"; }, "pointer"));
  s.sendKeys("<26>");
  ASSERT_TRUE(s.waitForText("Stopped"));
  EXPECT_EQ(s.format("#{alternate_on}"), "0");
  EXPECT_EQ(s.format("#{cursor_flag}"), "1");
  s.sendKeys("fg<Enter>");
  ASSERT_TRUE(s.waitFor(
      [](const TmuxSession& t) {
        return t.at(23, 26, 27) == kTitle && t.at(7, 23, 1) == "►" && t.at(6, 23, 1) == " ";
      },
      "the menu as it was"));
  EXPECT_EQ(s.at(6, 25, 6), "A. Cop");
  // It still takes keys.
  s.sendKeys("<Up>");
  ASSERT_TRUE(s.waitFor([](const TmuxSession& t) { return t.at(6, 23, 1) == "►"; }, "pointer"));
  s.sendKeys("<Esc>");
  int status = -1;
  ASSERT_TRUE(s.waitForExit(status));
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(s.terminalSane());
}

}  // namespace

// The terminal's colours put back to the default before anything is written that is not the
// program's screen: the notice that asks for a larger terminal, and whatever follows the last
// screen once the program leaves (a closing message, the shell's prompt).
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "terminal/pty_fixture.h"
#include "terminal/real_terminal.h"

namespace {

using terminal::RealTerminal;
using testing_support::Pty;

// Every cell yellow on red, so that a colour left on shows in whatever comes next.
platform::Frame colouredFrame() {
  platform::Frame f;
  for (auto& c : f.cells) c = {'#', 0x4E};
  return f;
}

// The colour state the bytes leave behind on xterm-256color: true when the last colour or
// attribute sequence in them is a full reset ("\x1b[0m", "\x1b[m" or "\x1b[0;...m" with
// nothing but attributes after the 0) and no colour was set after it.
bool endsInDefaultColours(const std::string& bytes) {
  bool reset = false;
  for (size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
    const size_t end = bytes.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || bytes[end] != 'm') continue;
    const std::string params = bytes.substr(at + 2, end - at - 2);
    if (params.empty() || params == "0" || params.rfind("0;", 0) == 0)
      reset = true;
    else
      reset = false;
  }
  return reset;
}

}  // namespace

TEST(TerminalColourReset, TheReaderOfTheSequencesSeesAColourLeftOn) {
  EXPECT_FALSE(endsInDefaultColours("\x1b[0m\x1b[93m\x1b[41mtext"));
  EXPECT_FALSE(endsInDefaultColours("plain"));
  EXPECT_TRUE(endsInDefaultColours("\x1b[93m\x1b[41mtext\x1b(B\x1b[m\r\n"));
  EXPECT_TRUE(endsInDefaultColours("\x1b[41m\x1b[0m\x1b[H\x1b[2J"));
}

TEST(TerminalColourReset, TheNoticeForASmallTerminalStartsFromTheDefaultColours) {
  Pty pty(25, 80);
  RealTerminal t({pty.slave(), pty.slave(), "xterm-256color", true});
  t.present(colouredFrame());
  const std::string screen = pty.output();
  ASSERT_FALSE(endsInDefaultColours(screen));
  pty.resize(20, 60);
  raise(SIGWINCH);
  EXPECT_FALSE(t.readKey(false));
  const std::string out = pty.output();
  const size_t notice = out.find("at least 80 columns");
  ASSERT_NE(notice, std::string::npos) << out;
  // The screen is cleared and the notice written in the default colours, not the red the
  // last cell left on.
  const size_t clear = out.rfind("\x1b[2J", notice);
  ASSERT_NE(clear, std::string::npos) << out;
  EXPECT_TRUE(endsInDefaultColours(out.substr(0, clear))) << out.substr(0, clear);
  EXPECT_TRUE(endsInDefaultColours(out.substr(0, notice))) << out.substr(0, notice);
}

TEST(TerminalColourReset, WhatFollowsTheLastScreenOnLeavingIsInTheDefaultColours) {
  for (bool small : {false, true}) {
    SCOPED_TRACE(small ? "behind the notice" : "the screen shown");
    Pty pty(25, 80);
    RealTerminal t({pty.slave(), pty.slave(), "xterm-256color", small});
    t.present(colouredFrame());
    std::string all = pty.output();
    if (small) {
      pty.resize(20, 60);
      raise(SIGWINCH);
      t.readKey(false);
    }
    const std::string shown = pty.output();
    EXPECT_EQ(shown.find("at least 80 columns") != std::string::npos, small);
    t.restore();
    const std::string out = pty.output();
    ASSERT_FALSE(out.empty());
    // Everything the session wrote, as the terminal keeps its colours from one write to the next.
    all += shown + out;
    EXPECT_TRUE(endsInDefaultColours(all)) << out;
  }
}

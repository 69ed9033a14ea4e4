// What the terminfo look-up gives the screen diff for the terminal types it is drawn in: the
// strings that repeat and erase where the type has them, and the multiplexer's ways for tmux and
// screen, and for any type inside one of them.
#define NCURSES_WIDECHAR 1
#include "terminal/terminal_capabilities.h"

#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace {

using terminal::TerminalCapabilities;

// Sets the variables that tell a multiplexer for as long as it lives: `tmux` and `screen`
// the values of TMUX and STY, null to leave one unset.
class Inside {
 public:
  Inside(const char* tmux, const char* screen) {
    for (auto& [name, saved, value] : saved_) {
      const char* now = std::getenv(name);
      saved = now ? std::optional<std::string>(now) : std::nullopt;
      value = name == std::string("TMUX") ? tmux : screen;
      if (value)
        setenv(name, value, 1);
      else
        unsetenv(name);
    }
  }
  ~Inside() {
    for (auto& [name, saved, value] : saved_)
      if (saved)
        setenv(name, saved->c_str(), 1);
      else
        unsetenv(name);
  }

 private:
  struct Variable {
    const char* name;
    std::optional<std::string> saved;
    const char* value;
  };
  Variable saved_[2] = {{"TMUX", {}, nullptr}, {"STY", {}, nullptr}};
};

TerminalCapabilities capabilitiesOf(const char* type) {
  int error = 0;
  if (setupterm(type, STDERR_FILENO, &error) != OK) {
    ADD_FAILURE() << "no terminfo entry for " << type;
    return {};
  }
  TerminalCapabilities caps = terminal::readCapabilities(type);
  del_curterm(cur_term);
  return caps;
}

TEST(TerminalCapabilities, RepeatAndEraseWhereTheTypeHasThem) {
  const struct {
    const char* type;
    bool rep, ech;
    bool multiplexer;
  } cases[] = {
      {"xterm-256color", true, true, false}, {"linux", false, true, false},
      {"vt100", false, false, false},        {"tmux-256color", false, false, true},
      {"screen", false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const Inside outside(nullptr, nullptr);
    const TerminalCapabilities caps = capabilitiesOf(c.type);
    EXPECT_EQ(!caps.rep.empty(), c.rep);
    EXPECT_EQ(!caps.ech.empty(), c.ech);
    EXPECT_FALSE(caps.el.empty());  // every one of them erases to the end of the line
    EXPECT_FALSE(caps.cr.empty());
    EXPECT_TRUE(caps.wrapsLate);
    EXPECT_EQ(caps.keepsRowsToLastWrite, c.multiplexer);
  }
}

TEST(TerminalCapabilities, ATypeInsideTmuxOrScreenIsDrawnAsForAMultiplexer) {
  using Variables = std::pair<const char*, const char*>;  // TMUX, STY
  for (const auto& [tmux, screen] :
       {Variables{"/tmp/tmux-0/default,1,0", nullptr}, Variables{nullptr, "1234.pts-0.host"}}) {
    SCOPED_TRACE(tmux ? "tmux" : "screen");
    TerminalCapabilities caps;
    {
      const Inside inside(tmux, screen);
      caps = capabilitiesOf("xterm-256color");
    }
    EXPECT_FALSE(caps.rep.empty());
    EXPECT_TRUE(caps.keepsRowsToLastWrite);
  }
  // Set but empty is not inside one.
  const Inside empty("", "");
  EXPECT_FALSE(capabilitiesOf("xterm-256color").keepsRowsToLastWrite);
}

}  // namespace

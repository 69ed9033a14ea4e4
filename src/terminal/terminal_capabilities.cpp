// Terminfo look-ups of what the terminal type can do.
#define NCURSES_WIDECHAR 1
#include "terminal/terminal_capabilities.h"

#include <curses.h>

#include <cstdlib>
#include <utility>

#include "terminal/capability_strings.h"

namespace terminal {

namespace {

// A terminal capability string, or "" when the terminal lacks it.
std::string capability(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  // tigetstr fails in two ways: null for a capability the terminal lacks, (char*)-1 for a name
  // that is no string capability. Neither may reach the std::string built below.
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

// tigetflag gives -1 for a name that is no boolean capability, so a plain test for non-zero would
// take that as true.
bool flag(const char* name) {
  return tigetflag(const_cast<char*>(name)) > 0;
}

// A variable set to the empty string counts as unset.
bool setIn(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

}  // namespace

// The look-ups answer for the terminal the library is set up with at the time; `type` only feeds
// the name checks below, so the two must agree.
TerminalCapabilities readCapabilities(const std::string& type) {
  TerminalCapabilities c;
  // Each pair points at a member of `c`, so the loop fills the struct in place. The first entry
  // spells out std::pair because the list's type is deduced from it.
  for (auto [field, name] : {std::pair{&c.cup, "cup"},
                             {&c.hpa, "hpa"},
                             {&c.cuf, "cuf"},
                             {&c.cuf1, "cuf1"},
                             {&c.clear, "clear"},
                             {&c.sgr, "sgr"},
                             {&c.sgr0, "sgr0"},
                             {&c.bold, "bold"},
                             {&c.blink, "blink"},
                             {&c.rev, "rev"},
                             {&c.setaf, "setaf"},
                             {&c.setab, "setab"},
                             {&c.civis, "civis"},
                             {&c.cnorm, "cnorm"},
                             {&c.cvvis, "cvvis"},
                             {&c.cursorStyle, "Ss"},
                             {&c.cursorStyleReset, "Se"},
                             {&c.keypadOff, "rmkx"},
                             {&c.leaveFullScreen, "rmcup"},
                             {&c.rep, "rep"},
                             {&c.ech, "ech"},
                             {&c.el, "el"},
                             {&c.home, "home"},
                             {&c.vpa, "vpa"},
                             {&c.cr, "cr"},
                             {&c.cub1, "cub1"}})
    *field = capability(name);
  // Stays negative when there is no such number (-1 if absent), so test for a minimum rather than
  // for non-zero.
  c.colors = tigetnum(const_cast<char*>("colors"));
  // tmux erases with the current background although its terminal description does not say so.
  c.erasesInColour = flag("bce") || type.rfind("tmux", 0) == 0;
  c.wrapsLate = flag("xenl");
  // rfind at position 0 tests for a prefix: "tmux-256color" matches. The variables catch a session
  // whose type name says something else, such as "xterm-256color".
  const bool multiplexer =
      type.rfind("tmux", 0) == 0 || type.rfind("screen", 0) == 0 || setIn("TMUX") || setIn("STY");
  c.keepsRowsToLastWrite = multiplexer;
  return c;
}

std::string restoreBytes(const TerminalCapabilities& caps) {
  // Must come first, or the terminal could take the resets after it as the rest of the unfinished
  // sequence.
  std::string restore = "\x18";  // cancels an escape sequence cut short
  // The signal handler sends these bytes with plain write(), not tputs, so a padding mark such as
  // $<5> left in would reach the terminal as text. Leaving the full screen comes last, after the
  // other resets; setRestoreBytes keeps only the first 512 bytes, so an overlong string loses its
  // end.
  for (const std::string& s :
       {caps.cursorStyleReset, caps.sgr0, caps.cnorm, caps.keypadOff, caps.leaveFullScreen})
    restore += withoutPadding(s);
  return restore;
}

}  // namespace terminal

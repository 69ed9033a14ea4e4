// What a terminal type can do, looked up in terminfo once when the terminal opens: the
// capability strings frames are drawn with, the number of colours, and the bytes that put the
// terminal back.
#pragma once
#include <string>

namespace terminal {

// Capability strings as terminfo has them, parameters and padding still in; "" where the
// terminal type lacks one. (Every member has an initializer, so a list may name only some.)
struct TerminalCapabilities {
  std::string cup{}, hpa{}, cuf{}, cuf1{}, clear{}, sgr{}, sgr0{}, bold{}, blink{}, rev{};
  std::string setaf{}, setab{}, civis{}, cnorm{}, cvvis{};
  std::string cursorStyle{}, cursorStyleReset{};  // Ss and Se: the cursor's shape and its default
  std::string keypadOff{}, leaveFullScreen{};     // rmkx and rmcup
  std::string rep{}, ech{},
      el{};  // repeat the character, erase characters, erase to the line's end
  std::string home{}, vpa{}, cr{}, cub1{};
  int colors = -1;
  bool erasesInColour = false;  // blanks are erased in the current background
  // After the last column the cursor waits there until the next character (xenl), so a carriage
  // return still finds the row.
  bool wrapsLate = false;
  // A terminal multiplexer keeps a row of its copy of the screen only up to the last cell written
  // in it: erasing alone leaves the rest out (and a row erased whole loses it all).
  bool keepsRowsToLastWrite = false;
};

// The capabilities of the terminal the library has been set up with (`type` names it); a
// program running inside tmux or screen ($TMUX, $STY) is drawn as for a multiplexer.
TerminalCapabilities readCapabilities(const std::string& type);

// The bytes that put the terminal back as a shell expects it, without the terminal library:
// written by the handlers of fatal signals.
std::string restoreBytes(const TerminalCapabilities& caps);

}  // namespace terminal

// What a terminal type can do, looked up in terminfo once when the terminal opens: the
// capability strings frames are drawn with, the number of colours, and the bytes that put the
// terminal back.
#pragma once
#include <string>

namespace platform {

// Capability strings as terminfo has them, parameters and padding still in; "" where the
// terminal type lacks one. (Every member has an initializer, so a list may name only some.)
struct TerminalCapabilities {
  std::string cup{}, hpa{}, cuf{}, cuf1{}, clear{}, sgr{}, sgr0{}, bold{}, blink{}, rev{};
  std::string setaf{}, setab{}, civis{}, cnorm{}, cvvis{};
  std::string cursorStyle{}, cursorStyleReset{};  // Ss and Se: the cursor's shape and its default
  std::string keypadOff{}, leaveFullScreen{};     // rmkx and rmcup
  int colors = -1;
  bool erasesInColour = false;  // blanks are erased in the current background
};

// The capabilities of the terminal the library has been set up with (`type` names it).
TerminalCapabilities readCapabilities(const std::string& type);

// The bytes that put the terminal back as a shell expects it, without the terminal library:
// written by the handlers of fatal signals.
std::string restoreBytes(const TerminalCapabilities& caps);

}  // namespace platform

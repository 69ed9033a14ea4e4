// The terminal backend on a real terminal (ncurses, wide characters): renders the 25x80 cell
// model at the top left of the terminal, decodes keys, follows resizes and suspends, and puts the
// terminal back as it found it on every way out. Rows and columns of frames are counted from 1.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/terminal.h"
#include "terminal/screen_diff.h"

namespace terminal {

struct RealTerminalOptions {
  int inputFd = 0;
  int outputFd = 1;
  std::string type;           // terminal type; empty takes $TERM
  bool handleSignals = true;  // restore on fatal signals, suspend on Ctrl+Z, follow resizes
};

class RealTerminal : public platform::Terminal {
 public:
  // Throws std::runtime_error when the input or output is not a terminal or the terminal type
  // is unknown.
  explicit RealTerminal(RealTerminalOptions options = {});
  ~RealTerminal() override;
  RealTerminal(const RealTerminal&) = delete;
  RealTerminal& operator=(const RealTerminal&) = delete;

  void present(const Frame& frame) override;
  // Throws EndProgram when the terminal has gone away.
  std::optional<std::string> readKey(bool wait) override;
  void beep() override;

  // Leaves full-screen mode with the last screen left on display; later calls do nothing.
  void restore();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Restores the live real terminal, if there is one. While one is live, the platform runs this
// before the process image is replaced (`platform::restoreBeforeExit`).
void restoreTerminal();

}  // namespace terminal

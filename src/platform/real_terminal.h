// The terminal backend on a real terminal (ncurses, wide characters): renders the 25x80 cell
// model at the top left of the terminal, decodes keys, follows resizes and suspends, and puts the
// terminal back as it found it on every way out. Rows and columns of frames are counted from 1.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/terminal.h"

namespace platform {

struct RealTerminalOptions {
  int inputFd = 0;
  int outputFd = 1;
  std::string type;           // terminal type; empty takes $TERM
  bool handleSignals = true;  // restore on fatal signals, suspend on Ctrl+Z, follow resizes
};

// How attribute bytes are shown, chosen from what the terminal offers.
enum class ColorMode {
  Sixteen,  // 16 colours: bright foregrounds are colours 8..15
  Eight,    // 8 colours: bright foregrounds are shown bold
  Mono,     // no colours: backgrounds other than black are shown reversed
};

struct CellStyle {
  short pair = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const CellStyle&) const = default;
};

// The terminal colour number of a colour number 0..15 (the PC order: 1 blue, 4 red, 6 brown).
int terminalColor(int color);
// The colour pair and video attributes that show an attribute byte.
CellStyle cellStyle(unsigned char attribute, ColorMode mode);
// The colour pair of the border colour 0..15.
short borderPair(int border, ColorMode mode);
// The notice shown while the terminal is smaller than 80x25, wrapped to its width.
std::vector<std::string> smallTerminalNotice(int rows, int cols);

class RealTerminal : public Terminal {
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

// Restores the live real terminal, if there is one (before the process image is replaced).
void restoreTerminal();

}  // namespace platform

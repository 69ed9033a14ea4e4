// Shared pieces of the help tests: help files built from small sources, a terminal that keeps
// the screen at every wait for a key, and a file service over a temporary folder.
#pragma once
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "help/help_source.h"
#include "platform/headless_terminal.h"
#include "platform/platform.h"
#include "support/test_support.h"

namespace help_test {

inline std::string built(const std::string& source) {
  return help::buildHelpFile(help::parseHelpSource(source, "fixture"));
}

struct WaitRecorder : platform::HeadlessTerminal {
  std::vector<platform::Frame> waits;
  std::optional<std::string> readKey(bool wait) override {
    if (wait) waits.push_back(last);
    return HeadlessTerminal::readKey(wait);
  }
};

// Text of a recorded frame, `len` cells from (row, col), as UTF-8.
std::string frameText(const platform::Frame& f, int row, int col, int len);

// A console and a file service working in a fresh current directory.
struct Folder {
  testing_support::TempDir dir;
  testing_support::ChangeDir cd{dir.path()};
  platform::FileSystem fs;
  platform::FixedClock clock;
  platform::Platform plat{fs, clock};
  WaitRecorder terminal;
  console::Console con{terminal};

  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir.file(name), std::ios::binary) << bytes;
  }
  void keys(const std::string& notation);
};

}  // namespace help_test

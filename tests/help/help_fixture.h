// Shared pieces of the help tests: help files built from small sources, and a console and a
// file service over a temporary folder.
#pragma once
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "helpfile/help_source.h"
#include "platform/platform.h"
#include "support/fixed_clock.h"
#include "support/headless_terminal.h"
#include "support/test_support.h"

namespace help_test {

inline std::string built(const std::string& source) {
  return helpfile::buildHelpFile(helpfile::parseHelpSource(source, "fixture"));
}

using testing_support::frameText;

// A console and a file service working in a fresh current directory.
struct Folder {
  testing_support::TempDir dir;
  testing_support::ChangeDir cd{dir.path()};
  platform::FileSystem fs;
  testing_support::FixedClock clock;
  platform::Platform plat{fs, clock};
  // Keeps the screen at every wait for a key.
  testing_support::HeadlessTerminal terminal{{.recordWaits = true}};
  console::Console con{terminal};

  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir.file(name), std::ios::binary) << bytes;
  }
  void keys(const std::string& notation) { terminal.keys(notation); }
};

}  // namespace help_test

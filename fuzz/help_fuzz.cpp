// Fuzz target for the help file reader and the help source builder: any bytes as a help file
// (index search, topic lines, drawing with save, prompt and restore on a headless console) and
// as a help source. Not part of the default build; build and run with clang:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc fuzz/help_fuzz.cpp \
//     src/help/help_file.cpp src/help/help_viewer.cpp src/help/help_source.cpp \
//     src/console/console.cpp src/console/boxes.cpp src/platform/cp437.cpp -o help_fuzz
//   ./help_fuzz -max_total_time=60
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "help/help_source.h"
#include "help/help_viewer.h"
#include "platform/headless_terminal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const help::RecordReader read = help::memoryReader(bytes);

  platform::HeadlessTerminal terminal;
  console::Console con(terminal);
  std::string latestKey;
  help::HelpViewer viewer(con, read, latestKey);
  // The key looked for: the file's own first key (found or not), and two that sort at the ends.
  for (std::string topic : {bytes.substr(0, help::kKeyLength), std::string("HELP"),
                            std::string(help::kKeyLength, '\xFF')}) {
    terminal.push({"x"});
    std::string actions = "SDPR";
    const help::Window w = viewer.HelpWindow(actions, topic, 0, 0);
    if (w.top < 1 || w.left < 1 || w.bottom > console::kRows || w.right > console::kCols ||
        w.top > w.bottom || w.left > w.right)
      __builtin_trap();
  }

  try {
    help::buildHelpFile(help::parseHelpSource(bytes, "fuzz"));
  } catch (const help::HelpSourceError&) {
  }
  return 0;
}

// Fuzz target for the help source builder (what helpbuild reads): the input is a help source.
// A source the builder accepts must read back from the built file topic by topic as it was
// parsed, and the viewer must show every topic at its stored position and at each of its other
// positions exactly where the source put it, restoring the screen afterwards. The reader of
// damaged help files is help_window_fuzz's.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "fuzz_support.h"
#include "help/help_viewer.h"
#include "helpfile/help_source.h"
#include "support/headless_terminal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  helpfile::HelpSource source;
  std::string file;
  try {
    source = helpfile::parseHelpSource(fuzzing::asText(data, size), "fuzz");
    file = helpfile::buildHelpFile(source);
  } catch (const helpfile::HelpSourceError&) {
    return 0;
  }
  const helpfile::RecordReader read = helpfile::memoryReader(file);
  testing_support::HeadlessTerminal terminal;
  console::Console con(terminal);
  std::string latestKey;
  help::HelpViewer viewer(con, read, latestKey);
  for (const helpfile::TopicSource& t : source.topics) {
    try {
      fuzzing::check(helpfile::readTopic(read, t.key) == t, "a built topic reads back otherwise");
    } catch (const helpfile::HelpSourceError&) {
      fuzzing::check(false, "a built topic is not found");
    }
    std::vector<std::pair<int, int>> positions{{0, 0}};  // 0: the position the index holds
    positions.insert(positions.end(), t.alsoAt.begin(), t.alsoAt.end());
    for (const auto& [top, left] : positions) {
      const platform::Frame before = con.frame();
      terminal.push({"x"});
      std::string actions = "SDPR";
      std::string topic = t.key;
      const help::Window w = viewer.HelpWindow(actions, topic, top, left);
      const int wantTop = top ? top : t.top, wantLeft = top ? left : t.left;
      fuzzing::check(w.top == wantTop && w.left == wantLeft && w.bottom == wantTop + t.height - 1 &&
                         w.right == wantLeft + t.width - 1,
                     "a topic window is not where its source put it");
      fuzzing::check(con.frame().cells == before.cells, "a topic window left the screen changed");
    }
  }
  return 0;
}

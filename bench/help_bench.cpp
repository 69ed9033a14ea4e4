// Help viewer speed: finding a topic in the index and drawing its window, on a help file of
// 24 full-size topics held in memory.
#include <benchmark/benchmark.h>

#include <string>

#include "console/console.h"
#include "help/help_viewer.h"
#include "helpfile/help_source.h"
#include "support/headless_terminal.h"

namespace {

// Adding 10 keeps the number at two digits, so i from 0 to 23 gives TOPIC10 to TOPIC33, keys of
// equal length.
std::string keyOf(int i) {
  return "TOPIC" + std::to_string(10 + i);
}

// The file is built once, on the first call, and lives until the program ends, so what holds the
// returned reference can outlast the caller.
const std::string& helpFile() {
  static const std::string file = [] {
    std::string source = "@fallback\n@window 4 30\n@at 10 20\nnone\n";
    for (int i = 0; i < 24; ++i) {
      source += "@topic " + keyOf(i) + "\n@window 23 78\n@at 2 2\n";
      for (int line = 0; line < 21; ++line)
        source += "A line of help text\twith a tab, long enough to fill most of a row.\n";
    }
    return helpfile::buildHelpFile(helpfile::parseHelpSource(source, "bench"));
  }();
  return file;
}

void BM_FindEntry(benchmark::State& state) {
  const helpfile::RecordReader read = helpfile::memoryReader(helpFile());
  int i = 0;
  for (auto _ : state) {
    // Making the key text and converting it with topicKey happen inside the timed loop, so their
    // cost is part of the figure.
    benchmark::DoNotOptimize(helpfile::findEntry(read, helpfile::topicKey(keyOf(i))));
    // Going round the 24 topics in turn averages the time over their places in the file; after 23
    // comes 0.
    i = (i + 1) % 24;
  }
}
BENCHMARK(BM_FindEntry);

void BM_SaveDrawRestore(benchmark::State& state) {
  testing_support::HeadlessTerminal terminal;
  console::Console con(terminal);
  std::string latestKey;
  // Declared after the terminal, console and key it is given, so it is destroyed before them.
  help::HelpViewer viewer(con, helpfile::memoryReader(helpFile()), latestKey);
  int i = 0;
  for (auto _ : state) {
    std::string actions = "SDR", topic = keyOf(i);
    benchmark::DoNotOptimize(viewer.HelpWindow(actions, topic, 0, 0));
    i = (i + 1) % 24;
  }
}
BENCHMARK(BM_SaveDrawRestore);

}  // namespace

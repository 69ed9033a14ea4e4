// The PDF writer: 1,000 characters as sheets and as cards, written to memory; the size of the
// file is reported as a counter.
#include <benchmark/benchmark.h>

#include <sstream>

#include "pdf/pdf_writer.h"
#include "roster/batch.h"

namespace {

// Generated on the first call and then shared, with seeds that depend only on the index, so cards
// and sheets are written from the same characters.
const std::vector<formats::Character>& thousand() {
  static const std::vector<formats::Character> all = [] {
    std::vector<formats::Character> made;
    for (std::uint64_t i = 0; i < 1000; ++i)
      made.push_back(roster::generateCharacter(engine::kEdition20, nullptr,
                                               roster::characterSeed(2026, i), true));
    return made;
  }();
  return all;
}

void writeThousand(benchmark::State& state, formats::Layout layout) {
  // Fetched before the loop, so generating the characters is not in the measured time.
  const auto& all = thousand();
  size_t bytes = 0;
  for (auto _ : state) {
    // Each pass starts with an empty stream and a new writer, so the size is that of one file and
    // not a growing sum.
    std::ostringstream out;
    auto writer = pdf::makePdfWriter(out, {layout, &formats::kA4});
    writer->begin();
    for (const formats::Character& c : all) writer->write(c);
    writer->end();
    // Read after end(), when the writer has been told that no more characters follow. str() copies
    // the whole text, and that copy is timed too.
    bytes = out.str().size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["pdf_bytes"] = static_cast<double>(bytes);
}

void BM_ThousandCardsToPdf(benchmark::State& state) {
  writeThousand(state, formats::Layout::Card);
}
void BM_ThousandSheetsToPdf(benchmark::State& state) {
  writeThousand(state, formats::Layout::Sheet);
}
BENCHMARK(BM_ThousandCardsToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThousandSheetsToPdf)->Unit(benchmark::kMillisecond);

}  // namespace

// Terminal backend speed: what showing a frame costs on a pseudo-terminal, from a frame that
// changes nothing to one in which every cell changes.
#include <benchmark/benchmark.h>

#include "platform/pty_fixture.h"
#include "platform/real_terminal.h"

namespace {

// Characters run from 32 to 255 and the second value from 0 to 127, changing every 7 cells. The
// next seed moves both by one, wrapping round: cell 0 is {32, 0} for seed 0 and {33, 1} for seed
// 1, so no cell stays equal.
platform::Frame pattern(int seed) {
  platform::Frame f;
  for (int i = 0; i < platform::kRows * platform::kCols; ++i)
    f.cells[i] = {static_cast<unsigned char>(32 + (i + seed) % 224),
                  static_cast<unsigned char>((i / 7 + seed) % 128)};
  return f;
}

void presentFrames(benchmark::State& state, const platform::Frame& a, const platform::Frame& b) {
  testing_support::Pty pty(25, 80);
  platform::RealTerminal terminal({pty.slave(), pty.slave(), "xterm-256color", false});
  // Showing a before the loop keeps the first full drawing out of the timing; the loop then starts
  // with b and alternates.
  terminal.present(a);
  bool flip = false;
  for (auto _ : state) {
    terminal.present(flip ? a : b);
    flip = !flip;
    pty.discard();
  }
}

void BM_PresentUnchanged(benchmark::State& state) {
  const auto f = pattern(0);
  presentFrames(state, f, f);
}

void BM_PresentOneCellChanged(benchmark::State& state) {
  const auto a = pattern(0);
  auto b = a;
  // Picking the letter by what is there makes sure the cell really differs.
  b.at(12, 40).ch = a.at(12, 40).ch == 'x' ? 'y' : 'x';
  presentFrames(state, a, b);
}

void BM_PresentEveryCellChanged(benchmark::State& state) {
  presentFrames(state, pattern(0), pattern(1));
}

BENCHMARK(BM_PresentUnchanged);
BENCHMARK(BM_PresentOneCellChanged);
BENCHMARK(BM_PresentEveryCellChanged);

}  // namespace

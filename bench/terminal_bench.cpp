// Terminal backend speed: what showing a frame costs on a pseudo-terminal, from a frame that
// changes nothing to one in which every cell changes, and a screen of long runs (boxes, blank
// areas) over a blank one, drawn with repeats and erases.
#include <benchmark/benchmark.h>

#include "terminal/pty_fixture.h"
#include "terminal/real_terminal.h"

namespace {

platform::Frame pattern(int seed) {
  platform::Frame f;
  for (int i = 0; i < platform::kRows * platform::kCols; ++i)
    f.cells[i] = {static_cast<unsigned char>(32 + (i + seed) % 224),
                  static_cast<unsigned char>((i / 7 + seed) % 128)};
  return f;
}

// Double boxes over blanks in two colours, as the menus and pop-ups are drawn.
platform::Frame boxes() {
  platform::Frame f;
  for (auto& c : f.cells) c = {' ', 0x07};
  for (int box = 0; box < 4; ++box) {
    const int top = 1 + box * 6, left = 1 + box * 10, bottom = top + 5, right = 80 - box * 5;
    const unsigned char attr = box % 2 ? 0x1F : 0x0F;
    for (int r = top; r <= bottom; ++r)
      for (int c = left; c <= right; ++c)
        f.at(r, c) = {static_cast<unsigned char>(r == top || r == bottom   ? 0xCD
                                                 : c == left || c == right ? 0xBA
                                                                           : ' '),
                      attr};
  }
  return f;
}

void presentFrames(benchmark::State& state, const platform::Frame& a, const platform::Frame& b) {
  testing_support::Pty pty(25, 80);
  terminal::RealTerminal terminal({pty.slave(), pty.slave(), "xterm-256color", false});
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
  b.at(12, 40).ch = a.at(12, 40).ch == 'x' ? 'y' : 'x';
  presentFrames(state, a, b);
}

void BM_PresentEveryCellChanged(benchmark::State& state) {
  presentFrames(state, pattern(0), pattern(1));
}

void BM_PresentBoxesOverABlankScreen(benchmark::State& state) {
  platform::Frame blank;
  presentFrames(state, blank, boxes());
}

BENCHMARK(BM_PresentUnchanged);
BENCHMARK(BM_PresentOneCellChanged);
BENCHMARK(BM_PresentEveryCellChanged);
BENCHMARK(BM_PresentBoxesOverABlankScreen);

}  // namespace

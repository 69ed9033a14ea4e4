// Whole-character generation per edition with the real reseeding clock, against the cost of
// the clock reads and draws such a character makes, done alone, with the program's clock and
// with raw clock reads.
#include <benchmark/benchmark.h>

#include <ctime>

#include "editions/record_layout.h"
#include "generation/generator.h"
#include "support/fixed_clock.h"

using namespace generation;

namespace {

// The real source, counting what passes through it.
class CountingSource : public RandomSource {
 public:
  void mix(double t) override {
    ++mixes;
    real.mix(t);
  }
  double uniform() override {
    ++draws;
    return real.uniform();
  }
  long mixes = 0, draws = 0;

 private:
  MixingSource real{1};
};

const editions::RecordLayout& layoutOf(const GenerationEdition& e) {
  return e.currentValues ? editions::kLayout20 : editions::kLayout10;
}

std::string letterAt(const GenerationEdition& e, size_t i) {
  return std::string(1, e.roles[i % (e.roles.size() - 1)].letter);  // the last is retrieve
}

void generate(Generator& g, size_t i, editions::WorkingRecord& record) {
  generateCharacter(g, letterAt(g.edition, i), nullptr, record, layoutOf(g.edition));
}

void BM_Character(benchmark::State& state, const GenerationEdition* e) {
  Generator g(*e, platform::systemClock());
  editions::WorkingRecord record;
  size_t i = 0;
  for (auto _ : state) {
    generate(g, i++, record);
    benchmark::DoNotOptimize(record);
  }
  state.SetItemsProcessed(state.iterations());
}

// As many clock reads with mixing, and draws, as an average character of the edition makes.
template <typename Read>
void readsAndDraws(benchmark::State& state, const GenerationEdition* e, Read read) {
  CountingSource counting;
  testing_support::FixedClock fixed;
  Generator probe(*e, counting, fixed);
  editions::WorkingRecord record;
  constexpr int kProbe = 20000;
  for (int i = 0; i < kProbe; ++i) generate(probe, static_cast<size_t>(i), record);
  const long mixes = counting.mixes / kProbe, draws = counting.draws / kProbe;

  MixingSource source(2);
  for (auto _ : state) {
    for (long m = 0; m < mixes; ++m) source.mix(read());
    for (long d = 0; d < draws; ++d) benchmark::DoNotOptimize(source.below(100));
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["clockReads"] = static_cast<double>(mixes);
  state.counters["draws"] = static_cast<double>(draws);
}

// With the clock the program uses.
void BM_ReadsAndDrawsOfOneCharacter(benchmark::State& state, const GenerationEdition* e) {
  platform::Clock& clock = platform::systemClock();
  readsAndDraws(state, e, [&] { return clock.secondsSinceMidnight(); });
}

// With raw clock reads: the time since the epoch, in hundredths, and no local time.
void BM_RawReadsAndDrawsOfOneCharacter(benchmark::State& state, const GenerationEdition* e) {
  readsAndDraws(state, e, [] {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<double>(ts.tv_sec % 86400) +
           static_cast<double>(ts.tv_nsec / 10000000) / 100;
  });
}

}  // namespace

BENCHMARK_CAPTURE(BM_Character, edition20, &kGeneration20);
BENCHMARK_CAPTURE(BM_Character, edition10, &kGeneration10);
BENCHMARK_CAPTURE(BM_ReadsAndDrawsOfOneCharacter, edition20, &kGeneration20);
BENCHMARK_CAPTURE(BM_ReadsAndDrawsOfOneCharacter, edition10, &kGeneration10);
BENCHMARK_CAPTURE(BM_RawReadsAndDrawsOfOneCharacter, edition20, &kGeneration20);
BENCHMARK_CAPTURE(BM_RawReadsAndDrawsOfOneCharacter, edition10, &kGeneration10);

// Benchmarks of the companion tool: 100,000 characters generated without output and as JSON
// into a file, and the export (JSON, HTML) and import (with the flush to disk) of 9998 stored
// characters.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "batch.h"
#include "commands.h"

namespace {

constexpr int kMany = 100000;
constexpr int kStored = 9998;

std::filesystem::path benchDir() {
  const char* base = getenv("KORVA_BENCH_DIR");
  std::string tmpl = std::string(base ? base : "/tmp") + "/korvanpc-bench-XXXXXX";
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
  return tmpl;
}

// A folder with a data file of 9998 generated characters and their JSON export.
struct Stored {
  std::filesystem::path dir = benchDir();
  std::string dataFile = (dir / "Kornpc02.dat").string();
  std::string json = (dir / "all.json").string();
  Stored() {
    std::ostringstream out, err;
    korvanpc::GenerateOptions o;
    o.count = kStored;
    o.seed = 1;
    o.save = dataFile;
    o.out.format = "json";
    o.out.output = json;
    korvanpc::generateCommand(o, out, err);
  }
  ~Stored() { std::filesystem::remove_all(dir); }
};

Stored& stored() {
  static Stored s;
  return s;
}

void BM_GenerateWithoutOutput(benchmark::State& state) {
  const auto& edition = korvanpc::toolEdition20();
  for (auto _ : state)
    for (int i = 0; i < kMany; ++i)
      benchmark::DoNotOptimize(
          korvanpc::generateCharacter(edition, nullptr, korvanpc::characterSeed(9, i), true));
}
BENCHMARK(BM_GenerateWithoutOutput)->Unit(benchmark::kMillisecond);

void BM_GenerateJsonToFile(benchmark::State& state) {
  const std::filesystem::path dir = benchDir();
  korvanpc::GenerateOptions o;
  o.count = kMany;
  o.seed = 9;
  o.out.format = "json";
  o.out.output = (dir / "many.json").string();
  std::ostringstream out, err;
  for (auto _ : state) {
    // A new file each time: the deletion of the previous 137 MB is not part of generating.
    state.PauseTiming();
    std::filesystem::remove(o.out.output);
    state.ResumeTiming();
    korvanpc::generateCommand(o, out, err);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GenerateJsonToFile)->Unit(benchmark::kMillisecond);

void BM_Export(benchmark::State& state, const char* format) {
  Stored& s = stored();
  korvanpc::FileOptions f{"", s.dataFile};
  korvanpc::OutputOptions o;
  o.format = format;
  o.output = (s.dir / (std::string("export.") + format)).string();
  std::ostringstream out;
  for (auto _ : state) korvanpc::exportCommand(f, {}, o, out);
}
BENCHMARK_CAPTURE(BM_Export, Json, "json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, Html, "html")->Unit(benchmark::kMillisecond);

void BM_ImportWithFlush(benchmark::State& state) {
  Stored& s = stored();
  const std::string target = (s.dir / "import" / "Kornpc02.dat").string();
  std::filesystem::create_directories(s.dir / "import");
  std::ostringstream err;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(target);
    state.ResumeTiming();
    korvanpc::importCommand({"", target}, s.json, false, err);
  }
}
BENCHMARK(BM_ImportWithFlush)->Unit(benchmark::kMillisecond);

}  // namespace

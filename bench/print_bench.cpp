// Print engine speed: one printout of a page-sized form (60 lines with line drawing, three
// field marks and a printer code each) to a capturing printer.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "platform/platform.h"
#include "print/print_engine.h"
#include "support/capture_printer.h"
#include "support/fixed_clock.h"

namespace {

// Writes a form and its variable text to a temporary folder, then times PrintNpc on them with a
// printer that gathers the output in memory. Preparing and removing the folder stay outside the
// timed loop.
void BM_PrintPage(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / "korva_print_bench";
  std::filesystem::create_directories(dir);
  std::string frm, var;
  for (int i = 0; i < 60; ++i) {
    frm += "\xB3 \xE9 Label \xE7          \xB3 \xE7          \xC5 \xE7/////////// \xB3\r\n";
    var += " 26 0 0   27    N1 28    XX";
  }
  // The unnamed stream closes at the end of the statement, so the file is complete before printing
  // starts.
  std::ofstream(dir / "Bench.FRM", std::ios::binary) << frm;
  std::ofstream(dir / "Bench.VAR", std::ios::binary) << var;
  testing_support::FixedClock clock;
  platform::Platform plat{platform::realFileSystem(), clock};
  testing_support::CapturePrinter printer;
  print::PrintContext ctx{plat.files, printer, print::kPrint20};
  print::PrinterSettings settings;
  settings.printerCodes[1] = "\x1b@";
  // Split in two because E is a hex digit: in one literal the escape would run on as 1bE.
  settings.printerCodes[2] =
      "\x1b"
      "E";
  settings.printerDoubleStrike = "Y";
  editions::WorkingRecord record;
  // Fields 26 to 28 are the numbers named in the variable text.
  record[26] = "Kerenzikov Boosterware                ";
  record[27] = "  1500";
  record[28] = "Linear Frame Sigma";
  const std::string base = (dir / "Bench").string();
  for (auto _ : state) {
    printer.received.clear();
    print::PrintNpc(ctx, record, settings, base);
    benchmark::DoNotOptimize(printer.received.data());
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrintPage);

}  // namespace

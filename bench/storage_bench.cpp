// Benchmarks of the data file with 9998 stored characters: bringing up the retrieve list
// (loading and sorting, or kept from the last time), a deletion with its compaction and flushes,
// saves, and for comparison a plain read of the file and the list built by reading every record
// separately and bubble-sorting the entries. The programs' own waits, end to end on a terminal,
// are measured by program_latency.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "dialogues/dialogues.h"
#include "editions/field_table.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "storage/data_file.h"
#include "support/fixed_clock.h"
#include "support/headless_terminal.h"

namespace {

constexpr int kStored = 9998;

// A data directory (under KORVA_BENCH_DIR, default /tmp) with a full data file.
struct Setup {
  std::filesystem::path dir;
  testing_support::HeadlessTerminal terminal;
  console::Console con{terminal};
  testing_support::FixedClock clock;
  platform::Platform plat;
  console::ColorSet colors;
  console::MessageLines messages;
  editions::WorkingRecord record;
  storage::DataFile data{plat.files, editions::kLayout20, storage::kStorage20, "D:\\"};
  dialogues::Dialogues dialogues{
      con,  colors, console::PopupStyle::region(1, 10, 10), messages, storage::kStorage20,
      data, nullptr};

  Setup() : dir(makeDir()), plat(platform::realFileSystem(), clock, {{'D', dir.string()}}) {
    fill();
  }
  ~Setup() { std::filesystem::remove_all(dir); }

  static std::filesystem::path makeDir() {
    const char* base = getenv("KORVA_BENCH_DIR");
    std::string tmpl = std::string(base ? base : "/tmp") + "/korva-bench-XXXXXX";
    return mkdtemp(tmpl.data());
  }

  // Records with pseudo-random roles and names, so that the sort has work to do.
  void fill() {
    const auto& layout = editions::kLayout20;
    const char* roles[] = {"Cop", "Corporate", "Fixer", "Nomad", "Solo", "Techie", "Rocker"};
    std::string bytes;
    unsigned seed = 12345;
    for (int i = 0; i < kStored; ++i) {
      std::string r(layout.recordLength, ' ');
      seed = seed * 1103515245u + 12345u;
      const std::string role = roles[(seed >> 16) % 7];
      std::string name = "NPC " + std::to_string((seed >> 8) % 100000);
      r[static_cast<size_t>(layout.fields[editions::kStoredFlagField].offset)] = 'Y';
      r.replace(layout.fields[editions::kNameField].offset, name.size(), name);
      r.replace(layout.fields[editions::kRoleField].offset, role.size(), role);
      bytes += r;
    }
    std::ofstream(dir / "Kornpc02.dat", std::ios::binary) << bytes;
    // On disk before the measurement, as a data file of an earlier session is.
    const int fd = ::open((dir / "Kornpc02.dat").c_str(), O_RDONLY);
    ::fsync(fd);
    ::close(fd);
    dialogues.blankWorkingRecord(record);
  }

  // Another name for one character, written in place, so that the list must be read and
  // sorted anew.
  void changeOne() {
    const std::string name = "Changed " + std::to_string(++changes);
    const int fd = ::open((dir / "Kornpc02.dat").c_str(), O_WRONLY);
    const auto& f = editions::kLayout20.fields[editions::kNameField];
    if (::pwrite(fd, name.data(), name.size(),
                 static_cast<off_t>(changes * 7919 % kStored) * editions::kLayout20.recordLength +
                     f.offset) < 0)
      std::abort();
    ::close(fd);
  }
  int changes = 0;
  // Waits until the data file's last change is old enough for a list read from it to be kept.
  static void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(3200)); }
};

// For comparison: the data file read in blocks of 1 MiB into one buffer, as plainly as it goes.
void BM_ReadTheDataFile(benchmark::State& state) {
  Setup s;
  const std::string path = (s.dir / "Kornpc02.dat").string();
  std::vector<char> buf(1 << 20);
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    for (off_t at = 0;;) {
      const ssize_t n = ::pread(fd, buf.data(), buf.size(), at);
      if (n <= 0) break;
      at += n;
    }
    ::close(fd);
    benchmark::DoNotOptimize(buf.data());
  }
}
BENCHMARK(BM_ReadTheDataFile)->Unit(benchmark::kMillisecond);

// The retrieve list up and left again (Esc), the file read and the list sorted each time: a
// name changed before every opening.
void BM_RetrieveListUp(benchmark::State& state) {
  Setup s;
  for (auto _ : state) {
    state.PauseTiming();
    s.changeOne();
    state.ResumeTiming();
    s.terminal.keys("<Esc>");
    s.dialogues.retrieve(s.record);
  }
}
BENCHMARK(BM_RetrieveListUp)->Unit(benchmark::kMillisecond);

// The same on a file unchanged since the list was last read, its last change some seconds old.
void BM_RetrieveListUpAgain(benchmark::State& state) {
  Setup s;
  s.settle();
  s.terminal.keys("<Esc>");
  s.dialogues.retrieve(s.record);
  for (auto _ : state) {
    s.terminal.keys("<Esc>");
    s.dialogues.retrieve(s.record);
  }
}
BENCHMARK(BM_RetrieveListUpAgain)->Unit(benchmark::kMillisecond);

// The list alone, without the screen: the file read each time.
void BM_LoadList(benchmark::State& state) {
  Setup s;
  storage::StoredList list;
  std::vector<int> order;
  for (auto _ : state) {
    list.stamp = {};
    s.data.loadList(list, storage::kHighestRecord, [](int) {});
    storage::sortList(list, order);
  }
}
BENCHMARK(BM_LoadList)->Unit(benchmark::kMillisecond);

// A deletion from the list: the list up (read, the file being new), F3 on its first entry, Y,
// and the list back up (then Esc), with the compaction, its flushes and the backup.
void BM_DeleteFromTheList(benchmark::State& state) {
  Setup s;
  for (auto _ : state) {
    state.PauseTiming();
    s.fill();
    s.terminal.keys("<Esc>");
    s.dialogues.retrieve(s.record);
    s.terminal.keys("<F3>y<Esc>");
    state.ResumeTiming();
    s.dialogues.retrieve(s.record);
  }
}
BENCHMARK(BM_DeleteFromTheList)->Unit(benchmark::kMillisecond);

// The deletion alone, from the sheet: the compaction with its flushes and the backup.
void BM_DeleteWithCompaction(benchmark::State& state) {
  Setup s;
  for (auto _ : state) {
    state.PauseTiming();
    s.fill();
    s.dialogues.position().recordNumber = 5000;
    s.data.read(s.dialogues.position(), s.record);
    state.ResumeTiming();
    s.data.remove(s.dialogues.position());
  }
}
BENCHMARK(BM_DeleteWithCompaction)->Unit(benchmark::kMillisecond);

// A save of one character, flushed to disk with its journal: over a stored one, and as a new
// one after the last (the file cut back again between runs).
void BM_SaveOverAStoredOne(benchmark::State& state) {
  Setup s;
  storage::Position& pos = s.dialogues.position();
  pos.recordNumber = 5000;
  s.data.read(pos, s.record);
  int n = 0;
  for (auto _ : state) {
    s.record[editions::kNameField] = "Saved " + std::to_string(++n);
    s.data.write(pos, s.record);
  }
}
BENCHMARK(BM_SaveOverAStoredOne)->Unit(benchmark::kMicrosecond);

void BM_SaveANewOne(benchmark::State& state) {
  Setup s;
  storage::Position& pos = s.dialogues.position();
  const auto path = s.dir / "Kornpc02.dat";
  // Room for one more: half the records.
  const auto half = std::filesystem::file_size(path) / 2 / 2048 * 2048;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::resize_file(path, half);
    s.dialogues.blankWorkingRecord(s.record);
    s.record[editions::kStoredFlagField] = "Y";
    s.record[editions::kNameField] = "Newcomer";
    state.ResumeTiming();
    s.data.write(pos, s.record);
  }
}
BENCHMARK(BM_SaveANewOne)->Unit(benchmark::kMicrosecond);

// Every record read by its own open, read and close, then the bubble sort with its
// recordCount + 2 passes over the recordCount + 3 entries.
void BM_LiteralLoadAndBubbleSort(benchmark::State& state) {
  Setup s;
  for (auto _ : state) {
    const int count = s.dialogues.position().recordCount;
    std::vector<std::string> entryList(count + 3);
    for (int i = 1; i <= count; ++i) {
      s.dialogues.position().recordNumber = i;
      s.data.read(s.dialogues.position(), s.record);
      std::string number = std::to_string(i);
      number.resize(5, ' ');
      entryList[i - 1] =
          number + s.record[editions::kRoleField] + "     " + s.record[editions::kNameField];
    }
    for (int pass = 0; pass <= count + 1; ++pass)
      for (int k = 0; k <= count + 1; ++k)
        if (!entryList[k + 1].empty() && entryList[k].compare(5, 42, entryList[k + 1], 5, 42) > 0)
          std::swap(entryList[k], entryList[k + 1]);
    benchmark::DoNotOptimize(entryList.data());
  }
}
BENCHMARK(BM_LiteralLoadAndBubbleSort)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

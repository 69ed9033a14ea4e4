// Benchmarks of the sheet subsystem: showing a sheet page, keystrokes that flow text through the
// note lines, and paging through a long list in the picker.
#include <benchmark/benchmark.h>

#include "platform/keys.h"
#include "sheet/field_editor.h"
#include "sheet/list_picker.h"
#include "sheet/sheet.h"
#include "support/headless_terminal.h"

namespace {

const sheet::EditorColors kColors{15, 1, 0, 7};

editions::WorkingRecord fullRecord() {
  editions::WorkingRecord record;
  for (int f = 2; f <= 80; ++f)
    record[static_cast<size_t>(f)] =
        std::string(static_cast<size_t>(std::max(editions::kLayout20.width(f), 1)), 'x');
  for (int f = 6; f <= 24; ++f) record[static_cast<size_t>(f)] = " 7";
  return record;
}

// Frame, fields and the first field entry of page 1, ended at once by Esc.
void ShowPage1(benchmark::State& state) {
  testing_support::HeadlessTerminal terminal;
  console::Console con(terminal);
  const editions::WorkingRecord record = fullRecord();
  for (auto _ : state) {
    terminal.push({keys::KeyEsc});
    sheet::drawSheetFrame(con, sheet::kSheet20, 1);
    const auto form = sheet::sheetForm(record, sheet::kSheet20.page1);
    benchmark::DoNotOptimize(sheet::runFieldEditor(con, kColors, form, ";<=>", {}));
  }
}
BENCHMARK(ShowPage1);

// Inserting at the start of the first of ten full note lines moves a character down all of them.
void InsertThroughNoteLines(benchmark::State& state) {
  testing_support::HeadlessTerminal terminal;
  console::Console con(terminal);
  const editions::WorkingRecord record = fullRecord();
  const auto form = sheet::sheetForm(record, sheet::kSheet20.page2);
  const int keysPerRun = 200;
  for (auto _ : state) {
    std::vector<std::string> script(5, keys::KeyDown);
    script.push_back(keys::KeyInsert);
    for (int i = 0; i < keysPerRun; ++i) script.push_back("y");
    script.push_back(keys::KeyEsc);
    terminal.push(script);
    benchmark::DoNotOptimize(sheet::runFieldEditor(con, kColors, form, ";<=>", {}));
  }
  state.SetItemsProcessed(state.iterations() * keysPerRun);
}
BENCHMARK(InsertThroughNoteLines);

// PgDn through the largest list of stored characters.
void PickerPagingLongList(benchmark::State& state) {
  testing_support::HeadlessTerminal terminal;
  console::Console con(terminal);
  std::vector<std::string> entries(9998, std::string(42, 'n'));
  const int keysPerRun = 500;
  for (auto _ : state) {
    std::vector<std::string> script(keysPerRun, keys::KeyPgDn);
    script.push_back(keys::KeyEnter);
    terminal.push(script);
    benchmark::DoNotOptimize(sheet::pickFromList(con, entries, 0, 5, 5, 13, 0x1E, 0x70));
  }
  state.SetItemsProcessed(state.iterations() * keysPerRun);
}
BENCHMARK(PickerPagingLongList);

}  // namespace

// list, export and print of stored characters.
#include "roster/reading.h"

#include <filesystem>
#include <ostream>

#include "config/reader.h"
#include "formats/json_entry.h"
#include "platform/files.h"
#include "print/print_edition.h"
#include "print/print_engine.h"
#include "text/strings.h"

namespace roster {
// Answers requests on stored characters along one path: choose the data file, open a Store on it,
// let selectStored pick the records, then read the chosen ones again by number. The plain list
// needs only what the selection returns, while the JSON list and the export decode each character
// in full through forEachChosen, and printing takes the record's fields directly. Lists ask
// selectStored for list order; export and print keep the order in which the records were named
// unless a sort is given.
std::vector<Chosen> listStored(const FileRequest& f, const Selection& s, Notice notice) {
  const ChosenFile file = chooseFile(f, true);
  Store store(file.path, file.edition, std::move(notice));
  return selectStored(store, file, s, true);
}

void listStoredJson(const FileRequest& f, const Selection& s, std::ostream& out, Notice notice) {
  const ChosenFile file = chooseFile(f, true);
  Store store(file.path, file.edition, std::move(notice));
  store.keepScannedBytes();
  const std::vector<Chosen> chosen = selectStored(store, file, s, true);
  // Still true at the end when nothing was written, which then gives "[]" instead of a closing
  // bracket.
  bool first = true;
  forEachChosen(store, file, chosen, [&](const Chosen& listed, const formats::Character& c) {
    out << (first ? "[\n " : ",\n ") << "{\"record\": " << listed.ref.record
        << ", \"role\": " << formats::json_entry::quoted(text::trimBlanks(c.role))
        << ", \"name\": " << formats::json_entry::quoted(text::trimBlanks(c.name))
        << ", \"seed\": " << (c.seed ? std::to_string(*c.seed) : "null") << ", \"notes\": [";
    first = false;
    // The notes up to the last line that holds anything.
    size_t lines = c.notes.size();
    while (lines > 0 && text::trimBlanks(c.notes[lines - 1]).empty()) --lines;
    // Empty lines between used ones are kept as "", so a note's place in the array is its line.
    for (size_t k = 0; k < lines; ++k)
      out << (k ? ", " : "") << formats::json_entry::quoted(text::trimBlanks(c.notes[k]));
    out << "]}";
  });
  out << (first ? "[]\n" : "\n]\n");
}

void exportStored(const FileRequest& f, const Selection& s, const OutputRequest& o,
                  std::ostream& standard, const ProgressStart& progressStart, Notice notice) {
  // The format, the folder and the selection are settled before Output is made, so a request
  // refused for any of these does not touch the output file.
  const formats::Format format = formatFor(o);
  checkOutputFolder(o);
  const ChosenFile file = chooseFile(f, true);
  Store store(file.path, file.edition, std::move(notice));
  store.keepScannedBytes();
  const std::vector<Chosen> chosen = selectStored(store, file, s, false);
  Output output(o.output, standard);
  // The writer writes to the stream that `output` owns or refers to, so it is declared after it
  // and destroyed before it.
  auto writer = writerFor(format, output.stream(), o);
  const auto progress =
      startProgress(progressStart, "export", static_cast<long long>(chosen.size()), o, format);
  writer->begin();
  // Each character goes to the writer as it is read.
  forEachChosen(store, file, chosen, [&](const Chosen&, const formats::Character& c) {
    writer->write(c);
    progress->step();
  });
  // end() comes before commit(): the writer must have written its last bytes when the file takes
  // the place of the old one.
  writer->end();
  output.commit();
}

size_t printStored(const FileRequest& f, const Selection& s, Notice notice) {
  const ChosenFile file = chooseFile(f, true);
  Store store(file.path, file.edition, std::move(notice));
  const std::vector<Chosen> chosen = selectStored(store, file, s, false);
  const std::string configFile(config::kFileName);
  // The path is relative, so the configuration is the one in the current folder.
  if (!std::filesystem::exists(configFile))
    throw Error(configFile +
                " is missing in this folder; set up the printer with korvacfg --preset");
  platform::Platform& plat = store.platform();
  const config::Values values = config::readConfiguration(plat.files).values;
  const print::PrinterSettings settings{values.printerCodes, values.printerGraphics,
                                        values.printerDoubleStrike};
  if (!print::printerSelected(settings))
    throw Error("no printer type is selected in " + configFile +
                "; set one with korvacfg --preset");
  const std::string form(file.edition.printFormName);
  // Printer forms absent from this folder come from the installed ones, as for the programs.
  plat.files.setShippedFiles(platform::installedShareFolder(), {form + ".FRM", form + ".VAR"});
  print::PrintContext context{plat.files, *plat.printer, file.edition.print};
  StoredReader reader(store.dataFile(), file.edition.format);
  std::vector<int> numbers;
  // Printing follows the order of the selection, not that of the file.
  for (const Chosen& c : chosen) numbers.push_back(c.ref.record);
  store.readRecords(numbers, [&](int, std::string_view bytes) {
    // A copy, because fields() returns the reader's own record, which the next call overwrites.
    editions::WorkingRecord record = reader.fields(bytes);
    print::PrintNpc(context, record, settings, form);
  });
  return chosen.size();
}

}  // namespace roster

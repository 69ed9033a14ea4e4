// list, export and print of stored characters.
#include "roster/reading.h"

#include <filesystem>
#include <ostream>

#include "config/reader.h"
#include "platform/files.h"
#include "print/print_edition.h"
#include "print/print_engine.h"

namespace roster {
namespace {

std::string trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string jsonText(std::string_view text) {
  std::string q = "\"";
  for (char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      q += '\\';
      q += ch;
    } else if (byte < 0x20 || byte == 0x7F) {
      static constexpr char kHex[] = "0123456789abcdef";
      q += "\\u00";
      q += kHex[byte >> 4];
      q += kHex[byte & 15];
    } else {
      q += ch;
    }
  }
  return q + "\"";
}

}  // namespace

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
  bool first = true;
  forEachChosen(store, file, chosen, [&](const Chosen& listed, const formats::Character& c) {
    out << (first ? "[\n " : ",\n ") << "{\"record\": " << listed.ref.record
        << ", \"role\": " << jsonText(trimmed(c.role))
        << ", \"name\": " << jsonText(trimmed(c.name))
        << ", \"seed\": " << (c.seed ? std::to_string(*c.seed) : "null") << ", \"notes\": [";
    first = false;
    // The notes up to the last line that holds anything.
    size_t lines = c.notes.size();
    while (lines > 0 && trimmed(c.notes[lines - 1]).empty()) --lines;
    for (size_t k = 0; k < lines; ++k) out << (k ? ", " : "") << jsonText(trimmed(c.notes[k]));
    out << "]}";
  });
  out << (first ? "[]\n" : "\n]\n");
}

void exportStored(const FileRequest& f, const Selection& s, const OutputRequest& o,
                  std::ostream& standard, const ProgressStart& progressStart, Notice notice) {
  const formats::Format format = formatFor(o);
  checkOutputFolder(o);
  const ChosenFile file = chooseFile(f, true);
  Store store(file.path, file.edition, std::move(notice));
  store.keepScannedBytes();
  const std::vector<Chosen> chosen = selectStored(store, file, s, false);
  Output output(o.output, standard);
  auto writer = writerFor(format, output.stream(), o);
  const auto progress =
      startProgress(progressStart, "export", static_cast<long long>(chosen.size()), o, format);
  writer->begin();
  // Each character goes to the writer as it is read.
  forEachChosen(store, file, chosen, [&](const Chosen&, const formats::Character& c) {
    writer->write(c);
    progress->step();
  });
  writer->end();
  output.commit();
}

size_t printStored(const FileRequest& f, const Selection& s, Notice notice) {
  const ChosenFile file = chooseFile(f, true);
  Store store(file.path, file.edition, std::move(notice));
  const std::vector<Chosen> chosen = selectStored(store, file, s, false);
  const std::string configFile(config::kFileName);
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
  for (const Chosen& c : chosen) numbers.push_back(c.ref.record);
  store.readRecords(numbers, [&](int, std::string_view bytes) {
    editions::WorkingRecord record = reader.fields(bytes);
    print::PrintNpc(context, record, settings, form);
  });
  return chosen.size();
}

}  // namespace roster

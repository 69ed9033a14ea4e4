// generate, list, export, import and print.
#include "commands.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <unistd.h>

#include "batch.h"
#include "config/reader.h"
#include "data_store.h"
#include "formats/groups.h"
#include "formats/writer.h"
#include "pdf/pdf_writer.h"
#include "platform/file_replacement.h"
#include "platform/files.h"
#include "print/print_edition.h"
#include "print/print_engine.h"
#include "text/utf8.h"

namespace korvanpc {
namespace {

constexpr long long kMostCharacters = 1000000;

// What a failed write of an output file says: a file size limit in plain words, anything else
// as "cannot write".
ToolError writeFailure(const platform::FileWriteError& e) {
  if (e.error() == EFBIG) return ToolError(e.path() + ": file size limit reached");
  return ToolError("cannot write " + e.path());
}

// The output file, or standard output. A file is replaced only by a complete new version (see
// platform::FileReplacement): a failed or interrupted command leaves the old file or none, and
// no temporary. A device or pipe (/dev/null, /dev/stdout) is written directly.
class Output {
 public:
  Output(const std::string& path, std::ostream& standard) : path_(path), standard_(standard) {
    if (path_.empty()) return;
    try {
      file_.emplace(path_);
    } catch (const platform::FileWriteError& e) {
      throw writeFailure(e);
    }
  }
  std::ostream& stream() { return file_ ? file_->stream() : standard_; }
  // Everything written has reached its file (on the disk) or standard output; throws if any of
  // it did not.
  void finish() {
    if (!file_) {
      standard_.flush();
      if (!standard_) throw ToolError("cannot write standard output");
      return;
    }
    try {
      file_->finish();
    } catch (const platform::FileWriteError& e) {
      throw writeFailure(e);
    }
  }
  // Puts a finished file in place of the old one.
  void commit() {
    finish();
    if (!file_) return;
    try {
      file_->commit();
    } catch (const platform::FileWriteError& e) {
      throw writeFailure(e);
    }
  }

 private:
  std::string path_;
  std::ostream& standard_;
  std::optional<platform::FileReplacement> file_;
};

formats::Format formatOf(const std::string& name) {
  auto f = formats::formatNamed(name);
  if (!f)
    throw ToolError("unknown format \"" + name +
                    "\"; the formats are text, markdown, json, csv, html, pdf");
  return *f;
}

// The layout and paper of the page formats; the paper by default as the system's paper size.
formats::WriterOptions writerOptions(const OutputOptions& o) {
  formats::WriterOptions options;
  const auto layout = formats::layoutNamed(o.layout.empty() ? "sheet" : o.layout);
  if (!layout) throw ToolError("unknown layout \"" + o.layout + "\"; the layouts are sheet, card");
  options.layout = *layout;
  options.paper = o.paper.empty() ? &formats::systemPaper() : formats::paperNamed(o.paper);
  if (!options.paper) throw ToolError("unknown paper \"" + o.paper + "\"; the papers are a4, letter");
  return options;
}

// A PDF is no text for a terminal.
void refusePdfToTerminal(formats::Format format, const OutputOptions& o) {
  if (format == formats::Format::Pdf && o.output.empty() && isatty(STDOUT_FILENO))
    throw ToolError("a PDF is not shown on a terminal; write it to a file with --output FILE.pdf");
}

// The writer of any format, PDF included.
std::unique_ptr<formats::Writer> writerFor(formats::Format format, std::ostream& out,
                                           const OutputOptions& o) {
  if (format == formats::Format::Pdf) return pdf::makePdfWriter(out, writerOptions(o));
  return formats::makeWriter(format, out, writerOptions(o));
}

void writeEvery(formats::Format format, std::ostream& out,
                const std::vector<formats::Character>& all, const OutputOptions& o) {
  auto writer = writerFor(format, out, o);
  writer->begin();
  for (const formats::Character& c : all) writer->write(c);
  writer->end();
}

const ToolEdition& editionOrFail(const std::string& version) {
  const ToolEdition* e = editionNamed(version);
  if (!e) throw ToolError("unknown edition \"" + version + "\"; the editions are 2.0 and 1.0");
  return *e;
}

// The edition's data file in the current folder, in whatever letter case it exists.
std::string dataFileHere(const ToolEdition& e) {
  const std::string wanted = text::lowerCase(e.storage.dataFile);
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(".", ec))
    if (text::lowerCase(entry.path().filename().string()) == wanted)
      return entry.path().filename().string();
  return std::string(e.storage.dataFile);
}

struct ChosenFile {
  const ToolEdition& edition;
  std::string path;
};

ChosenFile chooseFile(const std::string& editionOption, const std::string& dataFile) {
  if (dataFile.empty()) {
    const ToolEdition& e = editionOrFail(editionOption.empty() ? "2.0" : editionOption);
    return {e, dataFileHere(e)};
  }
  const ToolEdition* byName = editionOfFile(dataFile);
  if (!editionOption.empty()) {
    const ToolEdition& e = editionOrFail(editionOption);
    if (byName && byName != &e)
      throw ToolError(dataFile + " is the data file of edition " +
                      std::string(byName->format.version) + ", not " + editionOption);
    return {e, dataFile};
  }
  if (!byName)
    throw ToolError("cannot tell the edition of " + dataFile +
                    "; name it Kornpc02.dat or Kornpc01.dat, or give --edition");
  return {*byName, dataFile};
}

const generation::RoleEntry& roleOrFail(const ToolEdition& e, const std::string& text) {
  const generation::RoleEntry* r = findRole(e, text);
  if (!r)
    throw ToolError("unknown role \"" + text + "\"; the roles of edition " +
                    std::string(e.format.version) + " are " + roleNames(e));
  return *r;
}

struct Stored {
  int record;
  formats::Character character;
  std::string key;  // the stored list's: role field, five blanks, name field
  std::shared_ptr<const editions::WorkingRecord> fields;  // as stored, when asked for
};

// The characters a command works on, from one reading of the file, every record decoded.
std::vector<Stored> selectStored(const ChosenFile& file, const SelectOptions& s, bool listOrder,
                                 bool keepFields = false) {
  if (!s.role.empty()) roleOrFail(file.edition, s.role);
  DataStore store(file.path, file.edition);
  if (!store.exists() && !s.records.empty()) throw ToolError(file.path + " does not exist");
  std::vector<Stored> all;
  const int count = store.forEachRecord([&](int n, const editions::WorkingRecord& fields) {
    try {
      all.push_back(
          {n, formats::fromRecord(fields, file.edition.format), storage::listKey(fields), {}});
    } catch (const formats::FormatError& e) {
      throw ToolError(file.path + " is not a data file of edition " +
                      std::string(file.edition.format.version) + ": record " + std::to_string(n) +
                      ": " + e.what());
    }
    if (keepFields) all.back().fields = std::make_shared<const editions::WorkingRecord>(fields);
  });
  for (int n : s.records)
    if (n < 1 || n > count)
      throw ToolError("record " + std::to_string(n) + " does not exist in " + file.path +
                      " (it holds " + std::to_string(count) + " characters)");
  std::vector<Stored> chosen;
  if (!s.records.empty()) {
    for (int n : s.records) chosen.push_back(all[static_cast<size_t>(n - 1)]);
  } else {
    const std::string role =
        s.role.empty() ? "" : text::lowerCase(roleOrFail(file.edition, s.role).name);
    const std::string part = text::lowerCase(s.name);
    for (Stored& c : all) {
      if (!role.empty() && text::lowerCase(c.character.role) != role) continue;
      if (!part.empty() && text::lowerCase(c.character.name).find(part) == std::string::npos)
        continue;
      chosen.push_back(std::move(c));
    }
  }
  const std::string sort = s.sort.empty() ? (listOrder ? "role" : "record") : s.sort;
  if (sort == "role") {
    // The retrieve list's order.
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const Stored& a, const Stored& b) { return a.key < b.key; });
  } else if (sort == "name") {
    std::stable_sort(chosen.begin(), chosen.end(), [](const Stored& a, const Stored& b) {
      return a.character.name < b.character.name;
    });
  }
  return chosen;
}

std::vector<editions::WorkingRecord> recordsOf(const std::vector<formats::Character>& all) {
  std::vector<editions::WorkingRecord> records(all.size());
  for (size_t i = 0; i < all.size(); ++i) formats::toRecord(all[i], records[i]);
  return records;
}

std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ToolError("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

int generateCommand(const GenerateOptions& o, std::ostream& out, std::ostream& err) {
  const ToolEdition& edition = editionOrFail(o.edition);
  if (o.count < 1 || o.count > kMostCharacters)
    throw ToolError("--count must be 1 to " + std::to_string(kMostCharacters) + ", not " +
                    std::to_string(o.count));
  std::vector<const generation::RoleEntry*> roles;
  for (const std::string& r : o.roles) roles.push_back(&roleOrFail(edition, r));
  const formats::Format format = formatOf(o.out.format);
  refusePdfToTerminal(format, o.out);
  std::optional<ChosenFile> saveTo;
  std::optional<DataStore> store;
  if (o.save) {
    saveTo.emplace(chooseFile(o.edition, *o.save));
    if (&saveTo->edition != &edition)
      throw ToolError(*o.save + " is not a data file of edition " + o.edition);
    // The file is checked (its size, its lock, its room) before anything is rolled.
    store.emplace(saveTo->path, edition);
    store->checkRoom(o.count);
  }

  std::uint64_t seed = 0;
  if (o.seed) {
    seed = *o.seed;
  } else {
    seed = freshSeed();
    err << "seed " << seed << "\n";
  }
  auto make = [&](long long i) {
    const generation::RoleEntry* role =
        roles.empty() ? nullptr : roles[static_cast<size_t>(i) % roles.size()];
    return generateCharacter(edition, role, characterSeed(seed, static_cast<std::uint64_t>(i)),
                             !o.noNames);
  };

  Output output(o.out.output, out);
  if (!saveTo) {
    auto writer = writerFor(format, output.stream(), o.out);
    writer->begin();
    for (long long i = 0; i < o.count; ++i) writer->write(make(i));
    writer->end();
    output.commit();
    return 0;
  }
  std::vector<formats::Character> all;
  for (long long i = 0; i < o.count; ++i) all.push_back(make(i));
  if (o.out.output.empty()) {
    // What reaches standard output cannot be taken back: the characters are stored first, so
    // that a refused save shows nothing.
    store->append(recordsOf(all));
    writeEvery(format, output.stream(), all, o.out);
    try {
      output.commit();
    } catch (const ToolError& e) {
      throw ToolError(std::string(e.what()) + "; the " + std::to_string(all.size()) +
                      " characters were saved in " + saveTo->path);
    }
  } else {
    // The file is complete before anything is stored and put in place after, so a failure of
    // either leaves both as they were.
    writeEvery(format, output.stream(), all, o.out);
    output.finish();
    store->append(recordsOf(all));
    output.commit();
  }
  return 0;
}

int listCommand(const FileOptions& f, const SelectOptions& s, std::ostream& out) {
  const ChosenFile file = chooseFile(f.edition, f.dataFile.empty() ? "" : f.dataFile);
  for (const Stored& c : selectStored(file, s, true))
    out << std::setw(6) << c.record << "  " << c.character.role
        << std::string(12 - std::min<size_t>(12, formats::codePoints(c.character.role)), ' ')
        << "  " << c.character.name << "\n";
  return 0;
}

int exportCommand(const FileOptions& f, const SelectOptions& s, const OutputOptions& o,
                  std::ostream& out) {
  const formats::Format format = formatOf(o.format);
  refusePdfToTerminal(format, o);
  const ChosenFile file = chooseFile(f.edition, f.dataFile);
  const std::vector<Stored> chosen = selectStored(file, s, false);
  Output output(o.output, out);
  auto writer = writerFor(format, output.stream(), o);
  writer->begin();
  for (const Stored& c : chosen) writer->write(c.character);
  writer->end();
  output.commit();
  return 0;
}

int importCommand(const FileOptions& f, const std::string& jsonFile, std::ostream& err) {
  const ChosenFile file = chooseFile(f.edition, f.dataFile);
  std::vector<formats::Character> all;
  std::vector<editions::WorkingRecord> records;
  try {
    all = formats::readJson(readWholeFile(jsonFile), &file.edition.format, &records);
  } catch (const formats::FormatError& e) {
    throw ToolError(jsonFile + ": " + e.what());
  }
  DataStore store(file.path, file.edition);
  store.count();  // refuses a file that is not whole records of the edition
  const int first = store.append(records);
  err << "imported " << all.size() << " characters into " << file.path << " as records " << first
      << " to " << first + static_cast<int>(all.size()) - 1 << "\n";
  return 0;
}

int printCommand(const FileOptions& f, const SelectOptions& s, std::ostream& err) {
  const ChosenFile file = chooseFile(f.edition, f.dataFile);
  const std::vector<Stored> chosen = selectStored(file, s, false, true);
  const std::string configFile(config::kFileName);
  if (!std::filesystem::exists(configFile))
    throw ToolError(configFile +
                    " is missing in this folder; set up the printer with korvacfg --preset");
  DataStore store(file.path, file.edition);
  platform::Platform& plat = store.platform();
  const config::Values values = config::readConfiguration(plat.files).values;
  const print::PrinterSettings settings{values.printerCodes, values.printerGraphics,
                                        values.printerDoubleStrike};
  if (!print::printerSelected(settings))
    throw ToolError("no printer type is selected in " + configFile +
                    "; set one with korvacfg --preset");
  const std::string form(file.edition.printFormName);
  // Printer forms absent from this folder come from the installed ones, as for the programs.
  plat.files.setShippedFiles(platform::installedShareFolder(), {form + ".FRM", form + ".VAR"});
  print::PrintContext context{plat.files, *plat.printer, file.edition.print};
  // Each stored record is printed as the program prints it after retrieving it.
  for (const Stored& c : chosen) {
    editions::WorkingRecord record = *c.fields;
    print::PrintNpc(context, record, settings, form);
  }
  err << "printed " << chosen.size() << " characters\n";
  return 0;
}

}  // namespace korvanpc

// generate, list, export, import and print.
#include "commands.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>
#include <unordered_map>

#include "batch.h"
#include "config/reader.h"
#include "data_store.h"
#include "formats/groups.h"
#include "formats/writer.h"
#include "import_json.h"
#include "pdf/pdf_writer.h"
#include "platform/file_replacement.h"
#include "platform/files.h"
#include "print/print_edition.h"
#include "print/print_engine.h"
#include "progress.h"
#include "roster_commands.h"
#include "stored_records.h"
#include "text/utf8.h"

namespace korvanpc {
namespace {

constexpr long long kMostCharacters = 1000000;
// Runs of this many characters or more are rolled on several threads, at most this many.
constexpr long long kThreadsFrom = 2048;
constexpr unsigned kMostThreads = 16;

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

// The format a file name's ending stands for ("gang.md": markdown), or "" for none.
std::string formatOfName(const std::string& path) {
  const std::string ending = text::lowerCase(std::filesystem::path(path).extension().string());
  static const std::pair<const char*, const char*> endings[] = {
      {".txt", "text"}, {".md", "markdown"}, {".markdown", "markdown"}, {".json", "json"},
      {".csv", "csv"},  {".html", "html"},   {".htm", "html"},          {".pdf", "pdf"}};
  for (const auto& [end, format] : endings)
    if (ending == end && formats::formatNamed(format)) return format;
  return "";
}

// --format, or the format the output file's name gives, or text; the two must agree.
formats::Format formatFor(const OutputOptions& o) {
  const std::string byName = formatOfName(o.output);
  if (o.format.empty()) return formatOf(byName.empty() ? "text" : byName);
  if (!byName.empty() && byName != o.format)
    throw ToolError("--format " + o.format + " does not match --output " + o.output +
                    ", the name of a " + byName + " file");
  return formatOf(o.format);
}

// The layout and paper of the page formats; the paper by default as the system's paper size.
formats::WriterOptions writerOptions(const OutputOptions& o) {
  formats::WriterOptions options;
  const auto layout = formats::layoutNamed(o.layout.empty() ? "sheet" : o.layout);
  if (!layout)
    throw ToolError("unknown layout \"" + o.layout +
                    "\"; the layouts are sheet, card, mini, roster");
  options.layout = *layout;
  options.notes = !o.noNotes;
  options.paper = o.paper.empty() ? &formats::systemPaper() : formats::paperNamed(o.paper);
  if (!options.paper)
    throw ToolError("unknown paper \"" + o.paper + "\"; the papers are a4, letter");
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

// The path of a data file as the programs find it: the name as given when it exists, else an
// existing file in the same folder whose name differs only in letter case.
std::string existingSpelling(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return path;
  const std::filesystem::path p(path);
  const std::string wanted = text::lowerCase(p.filename().string());
  const std::filesystem::path folder = p.parent_path();
  for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec))
    if (text::lowerCase(entry.path().filename().string()) == wanted)
      return (folder / entry.path().filename()).string();
  return path;
}

// The folder of the data drive that "Korva.cfg" in this folder sets, as the programs map it
// through KORVA_DRIVE_<LETTER>; "" without a file or a drive (the data file is then here).
std::string dataDriveFolder() {
  const std::string cfg = existingSpelling(std::string(config::kFileName));
  std::ifstream in(cfg, std::ios::binary);
  if (!in) return "";
  std::string record((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const bool hasColours = static_cast<long long>(record.size()) >= config::kColourBytes;
  record.resize(std::max<size_t>(record.size(), config::kRecordLength), ' ');
  const std::string drive = config::decode(record, hasColours).dataPath;
  if (drive.empty()) return "";
  const std::string letter = drive.substr(0, 1);
  const std::string variable = "KORVA_DRIVE_" + letter;
  const platform::DriveMap drives = platform::drivesFromEnvironment();
  const auto it = drives.find(letter[0]);
  if (it == drives.end())
    throw ToolError("the data drive " + letter + " of " + cfg + " has no folder: set " + variable +
                    " to the folder of the data files (or korvacfg --drive none)");
  std::error_code ec;
  if (!std::filesystem::is_directory(it->second, ec))
    throw ToolError("the data drive " + letter + " of " + cfg + " is " + variable + "=" +
                    it->second + ", a folder that does not exist");
  return it->second;
}

// The edition's data file on the data drive, or in this folder.
std::string defaultDataFile(const ToolEdition& e) {
  const std::string folder = dataDriveFolder();
  const std::string name(e.storage.dataFile);
  return existingSpelling(folder.empty() ? name : (std::filesystem::path(folder) / name).string());
}

struct ChosenFile {
  const ToolEdition& edition;
  std::string path;
};

// A data file given (positional or --data), or the edition's own. `mustExist`: a command that
// only reads refuses a file that is not there.
ChosenFile chooseFile(const std::string& editionOption, const std::string& given,
                      const std::string& dataOption = "", bool mustExist = false) {
  if (!given.empty() && !dataOption.empty() && given != dataOption)
    throw ToolError("two data files given, " + given + " and --data " + dataOption + "; give one");
  const std::string dataFile = given.empty() ? dataOption : given;
  auto chosen = [&]() -> ChosenFile {
    if (dataFile.empty()) {
      const ToolEdition& e = editionOrFail(editionOption.empty() ? "2.0" : editionOption);
      return {e, defaultDataFile(e)};
    }
    const ToolEdition* byName = editionOfFile(dataFile);
    if (!editionOption.empty()) {
      const ToolEdition& e = editionOrFail(editionOption);
      if (byName && byName != &e)
        throw ToolError(dataFile + " is the data file of edition " +
                        std::string(byName->format.version) + ", not " + editionOption);
      return {e, existingSpelling(dataFile)};
    }
    if (!byName)
      throw ToolError("cannot tell the edition of " + dataFile +
                      "; name it Kornpc02.dat or Kornpc01.dat, or give --edition");
    return {*byName, existingSpelling(dataFile)};
  }();
  std::error_code ec;
  if (mustExist && !std::filesystem::exists(chosen.path, ec))
    throw ToolError(chosen.path + " does not exist");
  return chosen;
}

// A stored character a command has chosen, as far as choosing and ordering need it.
struct Stored {
  int record;
  std::string key;   // the stored list's: role field, five blanks, name field (sort by role)
  std::string role;  // role and name as the formats read them (list; name: sort by name)
  std::string name;
};

std::string notADataFile(const ChosenFile& file, int record, const formats::FormatError& e) {
  return file.path + " is not a data file of edition " + std::string(file.edition.format.version) +
         ": record " + std::to_string(record) + ": " + e.what();
}

// The characters a command works on, from one reading of the file under its lock: every record
// is checked as the formats read it, but only what the selectors, the order and a list need is
// kept (the whole character is read for --search alone).
std::vector<Stored> selectStored(DataStore& store, const ChosenFile& file, const SelectOptions& s,
                                 bool listOrder) {
  RecordReader reader(file.edition.format);
  const std::string role = s.role.empty() ? "" : wantedRole(file.edition, s.role);
  const std::string part = text::lowerCase(s.name);
  const std::string sort = s.sort.empty() ? (listOrder ? "role" : "record") : s.sort;
  const bool keepKey = sort == "role", keepName = listOrder || sort == "name";
  std::vector<Stored> all;
  // Whether each record passes the selectors.
  std::vector<bool> passes;
  const int count = store.scanRecords([&](int n, std::string_view bytes) {
    try {
      reader.check(bytes);
      Stored c{n, {}, {}, {}};
      if (keepKey) c.key = storage::listKey(reader.roleField(bytes), reader.nameField(bytes));
      if (listOrder || !role.empty()) c.role = reader.role(bytes);
      if (keepName || !part.empty()) c.name = reader.name(bytes);
      bool pass = role.empty() || foldedRole(c.role) == role;
      pass = pass && (part.empty() || text::lowerCase(c.name).find(part) != std::string::npos);
      pass = pass && (s.search.empty() || matchesSearch(reader.character(bytes), s.search));
      if (!listOrder) c.role.clear();
      if (!keepName) c.name.clear();
      all.push_back(std::move(c));
      passes.push_back(pass);
    } catch (const formats::FormatError& e) {
      throw ToolError(notADataFile(file, n, e));
    }
  });
  // Records and ranges in the order given, each once; without any, every record.
  std::vector<int> numbers;
  std::vector<bool> named(static_cast<size_t>(count) + 1);
  for (const std::string& r : s.records) {
    const auto range = recordRange(r);
    if (!range) throw ToolError("\"" + r + "\" is not a record number or range (3, 5-8)");
    if (range->first > range->second) throw ToolError("the range " + r + " is empty");
    for (int n = range->first; n <= range->second; ++n) {
      if (n < 1 || n > count)
        throw ToolError("record " + std::to_string(n) + " does not exist in " + file.path +
                        " (it holds " + std::to_string(count) + " characters)");
      if (!named[static_cast<size_t>(n)]) numbers.push_back(n);
      named[static_cast<size_t>(n)] = true;
    }
  }
  if (s.records.empty())
    for (int n = 1; n <= count; ++n) numbers.push_back(n);
  // The selectors narrow what the records name.
  std::vector<Stored> chosen;
  for (int n : numbers)
    if (passes[static_cast<size_t>(n - 1)])
      chosen.push_back(std::move(all[static_cast<size_t>(n - 1)]));
  if (chosen.empty() && (!s.role.empty() || !s.name.empty() || !s.search.empty()))
    throw ToolError("no stored character in " + file.path + " matches " +
                    selectorWords({}, s.role, s.name, s.search));
  if (sort == "role") {
    // The retrieve list's order.
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const Stored& a, const Stored& b) { return a.key < b.key; });
  } else if (sort == "name") {
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const Stored& a, const Stored& b) { return a.name < b.name; });
  } else if (s.sort == "record") {
    // Asked for: record order even where the records were named in another.
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const Stored& a, const Stored& b) { return a.record < b.record; });
  }
  return chosen;
}

std::vector<int> recordNumbers(const std::vector<Stored>& chosen) {
  std::vector<int> numbers;
  numbers.reserve(chosen.size());
  for (const Stored& c : chosen) numbers.push_back(c.record);
  return numbers;
}

// Each chosen character read again, whole, and handed over one at a time.
void forEachChosen(DataStore& store, const ChosenFile& file, const std::vector<Stored>& chosen,
                   const std::function<void(int, const formats::Character&)>& each) {
  RecordReader reader(file.edition.format);
  store.readRecords(recordNumbers(chosen), [&](int n, std::string_view bytes) {
    const formats::Character* c = nullptr;
    try {
      c = &reader.character(bytes);
    } catch (const formats::FormatError& e) {
      throw ToolError(notADataFile(file, n, e));
    }
    each(n, *c);
  });
}

std::vector<editions::WorkingRecord> recordsOf(const std::vector<formats::Character>& all) {
  std::vector<editions::WorkingRecord> records(all.size());
  for (size_t i = 0; i < all.size(); ++i) formats::toRecord(all[i], records[i]);
  return records;
}

// Every value of a character in one text, for finding the same character twice.
std::string valuesKey(const formats::Character& c) {
  std::string key;
  formats::forEachValue(c, [&](const editions::FieldEntry&, int field, const auto& value) {
    if (field == 0) return;
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, formats::Number>)
      key += value ? std::to_string(*value) : "-";
    else
      key += value;
    key += '\x1f';
  });
  return key;
}

// Refuses characters the data file already holds (unless they are allowed), naming their
// records: an export imported twice, a seed saved twice.
void checkDuplicates(const ChosenFile& file, const std::vector<editions::WorkingRecord>& records,
                     bool allowed, const std::string& verb) {
  if (allowed) return;
  std::unordered_map<std::string, int> adding;
  for (const editions::WorkingRecord& r : records)
    adding.emplace(valuesKey(formats::fromRecord(r, file.edition.format)), 0);
  std::vector<int> same;
  DataStore store(file.path, file.edition);
  store.forEachRecord([&](int n, const editions::WorkingRecord& fields) {
    try {
      if (adding.contains(valuesKey(formats::fromRecord(fields, file.edition.format))))
        same.push_back(n);
    } catch (const formats::FormatError&) {
      // A record that does not decode is reported by the command's own reading.
    }
  });
  if (same.empty()) return;
  std::string list;
  for (size_t i = 0; i < same.size() && i < 20; ++i)
    list += (i ? ", " : "") + std::to_string(same[i]);
  if (same.size() > 20) list += " and " + std::to_string(same.size() - 20) + " more";
  throw ToolError(file.path + " already holds " +
                  (same.size() == 1 ? "this character" : "these characters") + ", as record" +
                  (same.size() == 1 ? " " : "s ") + list + "; give --allow-duplicates to " + verb +
                  " them again");
}

// "records 48 to 67" or "record 48".
std::string recordsText(int first, size_t count) {
  if (count == 1) return "record " + std::to_string(first);
  return "records " + std::to_string(first) + " to " +
         std::to_string(first + static_cast<int>(count) - 1);
}

}  // namespace

std::string foldedRole(std::string_view role) {
  std::string out;
  for (char ch : text::lowerCase(std::string(role)))
    if (ch != ' ') out += ch;
  return out;
}

std::string wantedRole(const ToolEdition& e, const std::string& text) {
  if (const generation::RoleEntry* r = findRole(e, text)) return foldedRole(r->name);
  return foldedRole(text);
}

bool allDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::optional<std::pair<int, int>> recordRange(std::string_view text) {
  const size_t dash = text.find('-');
  const std::string_view first = text.substr(0, dash);
  const std::string_view last = dash == std::string_view::npos ? first : text.substr(dash + 1);
  if (!allDigits(first) || !allDigits(last) || first.size() > 5 || last.size() > 5)
    return std::nullopt;
  return std::pair{std::stoi(std::string(first)), std::stoi(std::string(last))};
}

int generateCommand(const GenerateOptions& o, std::ostream& out, std::ostream& err) {
  const ToolEdition& edition = editionOrFail(o.edition);
  if (o.count < 1 || o.count > kMostCharacters)
    throw ToolError("--count must be 1 to " + std::to_string(kMostCharacters) + ", not " +
                    std::to_string(o.count));
  // Counts per role (--role solo=3), fixed fields (--set) and notes: roster_commands.h.
  const RolePlan plan = planRoles(edition, o.roles, o.count);
  const long long count = plan.total;
  if (count > kMostCharacters)
    throw ToolError("the counts per role come to " + std::to_string(count) + "; at most " +
                    std::to_string(kMostCharacters) + " characters are rolled at once");
  const std::vector<Pin> pins = parsePins(o.pins, edition.format);
  const formats::Format format = formatFor(o.out);
  refusePdfToTerminal(format, o.out);
  std::optional<ChosenFile> saveTo;
  std::optional<DataStore> store;
  if (o.save) {
    if (const std::string kind = formatOfName(*o.save); !kind.empty())
      throw ToolError("--save " + *o.save + " names a " + kind +
                      " file, not a data file; write it with --output " + *o.save +
                      " (--save alone stores the characters in the data file)");
    saveTo.emplace(chooseFile(o.edition, *o.save, o.data));
    if (&saveTo->edition != &edition)
      throw ToolError(saveTo->path + " is not a data file of edition " + o.edition);
    // The file is checked (its size, its lock, its room) before anything is rolled.
    store.emplace(saveTo->path, edition);
    store->checkRoom(count);
  }

  std::uint64_t seed = 0;
  if (o.seed) {
    seed = *o.seed;
  } else {
    seed = freshSeed();
    err << "seed " << seed << "\n";
  }
  Batch batch(edition, seed, !o.noNames);
  // Without --set or --note there is nothing to finish.
  const bool finish = !pins.empty() || !o.notes.empty();
  auto make = [&](long long i, formats::Character& c) {
    batch.next(plan.roleAt(i), c);
    if (finish) finishGenerated(c, pins, o.notes);
  };

  Output output(o.out.output, out);
  if (!saveTo) {
    auto writer = writerFor(format, output.stream(), o.out);
    Progress progress("generate", count, o.out.quiet, format == formats::Format::Pdf);
    writer->begin();
    const unsigned cores = std::thread::hardware_concurrency();
    if (writer->makesPieces() && count >= kThreadsFrom && cores > 2) {
      // The planning and the taking of the texts have a core each; the rest roll and write.
      batch.writeOnThreads(
          count, 0, [&](long long i) { return plan.roleAt(i); },
          [&](formats::Character& c) {
            if (finish) finishGenerated(c, pins, o.notes);
          },
          *writer, [&] { progress.step(); }, std::min(cores - 2, kMostThreads));
    } else {
      // Each character is written before the next is rolled into the same storage.
      formats::Character c;
      for (long long i = 0; i < count; ++i) {
        make(i, c);
        writer->write(c);
        progress.step();
      }
    }
    writer->end();
    output.commit();
    return 0;
  }
  std::vector<formats::Character> all;
  {
    Progress progress("generate", count, o.out.quiet, format == formats::Format::Pdf);
    for (long long i = 0; i < count; ++i) {
      make(i, all.emplace_back());
      progress.step();
    }
  }
  const std::vector<editions::WorkingRecord> records = recordsOf(all);
  checkDuplicates(*saveTo, records, o.allowDuplicates, "save");
  int first = 0;
  if (o.out.output.empty()) {
    // What reaches standard output cannot be taken back: the characters are stored first, so
    // that a refused save shows nothing.
    first = store->append(records);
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
    first = store->append(records);
    output.commit();
  }
  err << "saved " << all.size() << (all.size() == 1 ? " character as " : " characters as ")
      << recordsText(first, all.size()) << " of " << saveTo->path << "\n";
  return 0;
}

int listCommand(const FileOptions& f, const SelectOptions& s, std::ostream& out) {
  const ChosenFile file = chooseFile(f.edition, f.dataFile, f.dataOption, true);
  DataStore store(file.path, file.edition);
  const std::vector<Stored> chosen = selectStored(store, file, s, true);
  if (s.listFormat == "json") {
    ListJson listed(out);
    forEachChosen(store, file, chosen,
                  [&](int n, const formats::Character& c) { listed.write(n, c); });
    listed.end();
    return 0;
  }
  std::string line;
  for (const Stored& c : chosen) {
    char number[16];
    std::snprintf(number, sizeof number, "%6d  ", c.record);
    line = number;
    line += c.role;
    line.append(12 - std::min<size_t>(12, formats::codePoints(c.role)), ' ');
    line += "  ";
    line += c.name;
    line += '\n';
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
  }
  return 0;
}

int exportCommand(const FileOptions& f, const SelectOptions& s, const OutputOptions& o,
                  std::ostream& out) {
  const formats::Format format = formatFor(o);
  refusePdfToTerminal(format, o);
  const ChosenFile file = chooseFile(f.edition, f.dataFile, f.dataOption, true);
  DataStore store(file.path, file.edition);
  const std::vector<Stored> chosen = selectStored(store, file, s, false);
  Output output(o.output, out);
  auto writer = writerFor(format, output.stream(), o);
  Progress progress("export", static_cast<long long>(chosen.size()), o.quiet,
                    format == formats::Format::Pdf);
  writer->begin();
  // Each character goes to the writer as it is read.
  forEachChosen(store, file, chosen, [&](int, const formats::Character& c) {
    writer->write(c);
    progress.step();
  });
  writer->end();
  output.commit();
  return 0;
}

int importCommand(const FileOptions& f, const std::string& jsonFile, bool allowDuplicates,
                  std::ostream& err) {
  const ChosenFile file = chooseFile(f.edition, f.dataFile, f.dataOption);
  return importJson(file.path, file.edition, jsonFile, allowDuplicates, err);
}

int printCommand(const FileOptions& f, const SelectOptions& s, std::ostream& err) {
  const ChosenFile file = chooseFile(f.edition, f.dataFile, f.dataOption, true);
  DataStore store(file.path, file.edition);
  const std::vector<Stored> chosen = selectStored(store, file, s, false);
  const std::string configFile(config::kFileName);
  if (!std::filesystem::exists(configFile))
    throw ToolError(configFile +
                    " is missing in this folder; set up the printer with korvacfg --preset");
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
  RecordReader reader(file.edition.format);
  store.readRecords(recordNumbers(chosen), [&](int, std::string_view bytes) {
    editions::WorkingRecord record = reader.fields(bytes);
    print::PrintNpc(context, record, settings, form);
  });
  err << "printed " << chosen.size() << " characters\n";
  return 0;
}

DataFileChoice chooseDataFile(const FileOptions& f, bool mustExist) {
  const ChosenFile file = chooseFile(f.edition, f.dataFile, f.dataOption, mustExist);
  return {&file.edition, file.path};
}

}  // namespace korvanpc

// Every write operation of the system, stopped just before each of its calls that change a file
// of its folder (and once after the last): the data-file operations of both editions through
// the storage driver and korvanpc, Korva.cfg as the programs make it at start and as korvacfg
// changes it, and the output files of korvanpc, korvacfg, helpbuild, exportschema and formbuild.
// After a stop the next program finds the data file old or new byte for byte, a backup that is
// an earlier data file on an inode of its own, and no file left over; an output file is old or
// new until the command, run again, completes it, and a printer form pair is one the print
// engine prints as the old or new pair or refuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "crash/sweep.h"
#include "editions/record_layout.h"
#include "print/form_pair.h"
#include "storage/storage_edition.h"
#include "support/test_support.h"

namespace {

using crash::Operation;
using crash::Snapshot;
using crash::fs::path;

struct Edition {
  const char* version;
  const editions::RecordLayout& layout;
  const storage::StorageEdition& files;
};
const Edition kEdition20{"2.0", editions::kLayout20, storage::kStorage20};
const Edition kEdition10{"1.0", editions::kLayout10, storage::kStorage10};

const std::string kSource = std::string(KORVA_TEST_DATA) + "/../data/";

// A stored character: flag "Y", name and role, every other byte blank.
std::string character(const editions::RecordLayout& layout, const std::string& name) {
  std::string r(static_cast<size_t>(layout.recordLength), ' ');
  for (const auto& [field, text] : {std::pair<int, std::string>{1, "Y"}, {2, name}, {3, "Solo"}}) {
    const editions::FieldPosition& f = layout.fields[field];
    r.replace(static_cast<size_t>(f.offset), text.size(), text);
  }
  return r;
}

std::string characters(const editions::RecordLayout& layout, int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) bytes += character(layout, "NPC " + std::to_string(i));
  return bytes;
}

void writeFile(const path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// The starting folder: copies of the template's files.
std::function<void(const path&)> copyOf(const path& folder) {
  return [folder](const path& to) {
    for (const auto& entry : crash::fs::directory_iterator(folder))
      crash::fs::copy_file(entry.path(), to / entry.path().filename());
  };
}

std::optional<std::string> fileIn(const Snapshot& s, const std::string& name) {
  const auto it = s.find(name);
  return it == s.end() ? std::nullopt : std::optional<std::string>(it->second);
}

std::string sizeOf(const std::optional<std::string>& bytes) {
  return bytes ? std::to_string(bytes->size()) + " bytes" : "absent";
}

void addStrays(std::vector<std::string>& faults, const Snapshot& now, const Snapshot& before,
               const Snapshot& after) {
  for (const std::string& name : crash::strayFiles(now, before, after))
    faults.push_back("left over: " + name);
}

crash::Outcome runDriver(const Edition& e, const path& folder,
                         const std::vector<std::string>& args) {
  std::vector<std::string> argv{KORVA_CRASH_DRIVER, folder.string(), "--edition", e.version};
  argv.insert(argv.end(), args.begin(), args.end());
  return crash::run(argv, folder);
}

// The program after a stopped data-file operation: it opens the file, and the data file, the
// backup and the folder must then be as a complete operation or none would leave them; a
// further save must leave the backup alone.
std::vector<std::string> checkDataFile(const Edition& e, const path& folder, const Snapshot& before,
                                       const Snapshot& after) {
  std::vector<std::string> faults;
  const std::string dataName(e.files.dataFile), backupName(e.files.backupFile);
  if (const crash::Outcome open = runDriver(e, folder, {"open"}); !open.exited())
    faults.push_back("the next open failed: " + open.describe());
  const Snapshot now = crash::snapshot(folder);
  const auto data = fileIn(now, dataName);
  const auto oldData = fileIn(before, dataName), newData = fileIn(after, dataName);
  if (data != oldData && data != newData)
    faults.push_back("the data file (" + sizeOf(data) + ") is neither the old one (" +
                     sizeOf(oldData) + ") nor the new one (" + sizeOf(newData) + ")");
  addStrays(faults, now, before, after);

  const auto backup = fileIn(now, backupName);
  if (!backup) return faults;
  // The data files of the test before the operation: the one it started from and the one its
  // starting backup was made of.
  if (backup != oldData && backup != fileIn(before, backupName))
    faults.push_back("the backup (" + sizeOf(backup) + ") is no earlier data file");
  const auto backupInode = crash::inodeOf(folder / backupName);
  if (backupInode && backupInode == crash::inodeOf(folder / dataName))
    faults.push_back("the backup shares the data file's inode");
  if (const crash::Outcome save = runDriver(e, folder, {"save", "0", "Further"}); !save.exited())
    faults.push_back("a further save failed: " + save.describe());
  if (fileIn(crash::snapshot(folder), backupName) != backup)
    faults.push_back("a further save changed the backup");
  return faults;
}

// The program after a stopped output command: the same command run to its end. Every file the
// complete command changes is old (absent when it was) or new before it, and new after it.
std::function<std::vector<std::string>(const path&, const Snapshot&, const Snapshot&)> checkOutput(
    std::function<std::vector<std::string>(const path&)> command) {
  return [command](const path& folder, const Snapshot& before, const Snapshot& after) {
    std::vector<std::string> faults;
    const Snapshot now = crash::snapshot(folder);
    std::set<std::string> names;
    for (const Snapshot* s : {&before, &after})
      for (const auto& [name, bytes] : *s) names.insert(name);
    for (const std::string& name : names) {
      const auto old = fileIn(before, name), fresh = fileIn(after, name), seen = fileIn(now, name);
      if (old != fresh && seen != old && seen != fresh)
        faults.push_back(name + " (" + sizeOf(seen) + ") is neither old (" + sizeOf(old) +
                         ") nor new (" + sizeOf(fresh) + ")");
    }
    if (const crash::Outcome again = crash::run(command(folder), folder); !again.exited())
      faults.push_back("the command run again failed: " + again.describe());
    const Snapshot done = crash::snapshot(folder);
    for (const std::string& name : names)
      if (fileIn(done, name) != fileIn(after, name))
        faults.push_back(name + " is not the new one after the command ran again");
    addStrays(faults, done, before, after);
    return faults;
  };
}

void sweepAndReport(const std::string& name, const Operation& op) {
  const crash::SweepResult r = crash::sweep(op);
  const std::string text = crash::report(name, r);
  std::printf("%s", text.c_str());
  ::testing::Test::RecordProperty("stop_points", static_cast<int>(r.stopPoints));
  ASSERT_EQ(r.setupFault, "");
  EXPECT_GT(r.stopPoints, 0);
  // The complete run changed something: otherwise there is nothing to check.
  EXPECT_NE(r.before, r.after);
  for (const auto* failures : {&r.failures, &r.tornFailures})
    for (const auto& [n, faults] : *failures) {
      std::string all;
      for (const std::string& f : faults) all += "\n  " + f;
      ADD_FAILURE() << name << ", stopped "
                    << (failures == &r.failures ? "before" : "in the middle of") << " call " << n
                    << " of " << r.stopPoints << ":" << all;
    }
}

// The data file of five characters, and the backup of an earlier file of four.
void dataFixture(const Edition& e, const path& folder) {
  writeFile(folder / e.files.dataFile, characters(e.layout, 5));
  writeFile(folder / e.files.backupFile, characters(e.layout, 4));
}

// ---- Data-file operations through the storage driver ----

struct DriverCase {
  const char* name;
  const Edition* edition;
  std::vector<std::string> args;
};

std::string caseName(const char* name, const Edition& e) {
  return std::string(name) + (e.version == std::string("2.0") ? "20" : "10");
}

std::vector<DriverCase> driverCases() {
  std::vector<DriverCase> cases;
  for (const Edition* e : {&kEdition20, &kEdition10}) {
    cases.push_back({"SaveNew", e, {"save", "0", "New NPC"}});
    // A change at both ends of the record, so that half of its write is neither.
    cases.push_back({"SaveOver", e, {"save", "3", "Renamed NPC", "A note at the end"}});
    cases.push_back({"DeleteFirst", e, {"delete", "1"}});
    cases.push_back({"DeleteMiddle", e, {"delete", "3"}});
    cases.push_back({"DeleteLast", e, {"delete", "5"}});
  }
  return cases;
}

void PrintTo(const DriverCase& c, std::ostream* os) {
  *os << caseName(c.name, *c.edition);
}

class CrashDataFile : public ::testing::TestWithParam<DriverCase> {};

TEST_P(CrashDataFile, EveryStopLeavesTheOldOrTheNewFile) {
  const DriverCase& c = GetParam();
  const Edition& e = *c.edition;
  testing_support::TempDir start;
  dataFixture(e, start.path());
  Operation op;
  op.setUp = copyOf(start.path());
  op.command = [&](const path& folder) {
    std::vector<std::string> argv{KORVA_CRASH_DRIVER, folder.string(), "--edition", e.version};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    return argv;
  };
  op.check = [&](const path& folder, const Snapshot& before, const Snapshot& after) {
    return checkDataFile(e, folder, before, after);
  };
  sweepAndReport(caseName(c.name, e), op);
}

INSTANTIATE_TEST_SUITE_P(Driver, CrashDataFile, ::testing::ValuesIn(driverCases()),
                         [](const ::testing::TestParamInfo<DriverCase>& info) {
                           return caseName(info.param.name, *info.param.edition);
                         });

// ---- Data-file operations of korvanpc ----

struct ToolCase {
  const char* name;
  const Edition* edition;
};

void PrintTo(const ToolCase& c, std::ostream* os) {
  *os << caseName(c.name, *c.edition);
}

class CrashKorvanpc : public ::testing::TestWithParam<ToolCase> {};

TEST_P(CrashKorvanpc, EveryStopLeavesTheOldOrTheNewFile) {
  const ToolCase& c = GetParam();
  const Edition& e = *c.edition;
  const bool import = c.name == std::string("Import");
  testing_support::TempDir start, scratch;
  dataFixture(e, start.path());
  if (import) {
    // Three characters exported from a scratch data file of the edition.
    const path scratchData = scratch.path() / e.files.dataFile;
    ASSERT_TRUE(crash::run({KORVA_KORVANPC, "generate", "--save", scratchData.string(), "--count",
                            "3", "--seed", "11", "--edition", e.version},
                           scratch.path())
                    .exited());
    const crash::Outcome exported =
        crash::run({KORVA_KORVANPC, "export", scratchData.string(), "--format", "json", "--output",
                    (start.path() / "FILE.json").string()},
                   scratch.path());
    ASSERT_TRUE(exported.exited()) << exported.describe();
  }
  Operation op;
  op.setUp = copyOf(start.path());
  op.command = [&](const path& folder) -> std::vector<std::string> {
    const std::string data = (folder / e.files.dataFile).string();
    const std::string name = c.name;
    if (import) return {KORVA_KORVANPC, "import", data, (folder / "FILE.json").string()};
    if (name == "Delete") return {KORVA_KORVANPC, "delete", data, "2", "4", "--yes"};
    if (name == "Edit")
      return {KORVA_KORVANPC, "edit", data, "3", "--set", "name=Edited NPC", "--note", "a note"};
    if (name == "Reroll")
      return {KORVA_KORVANPC, "reroll", data, "1", "3", "--section", "skills", "--seed", "5"};
    return {KORVA_KORVANPC, "generate", "--save", data,        "--count",
            "30",           "--seed",   "7",      "--edition", e.version};
  };
  op.check = [&](const path& folder, const Snapshot& before, const Snapshot& after) {
    // A list, which only reads, comes first: it too puts right what the stop left, so that it
    // never shows a half-written character.
    std::vector<std::string> faults;
    const std::string dataName(e.files.dataFile);
    const std::string data = (folder / dataName).string();
    if (const crash::Outcome list = crash::run({KORVA_KORVANPC, "list", data}, folder);
        !list.exited())
      faults.push_back("the list after the stop failed: " + list.describe());
    const auto listed = fileIn(crash::snapshot(folder), dataName);
    if (listed != fileIn(before, dataName) && listed != fileIn(after, dataName))
      faults.push_back("the list read a data file (" + sizeOf(listed) +
                       ") that is neither the old one nor the new one");
    for (std::string& f : checkDataFile(e, folder, before, after)) faults.push_back(std::move(f));
    return faults;
  };
  sweepAndReport(caseName(c.name, e), op);
}

INSTANTIATE_TEST_SUITE_P(
    Tool, CrashKorvanpc,
    ::testing::Values(ToolCase{"Generate", &kEdition20}, ToolCase{"Generate", &kEdition10},
                      ToolCase{"Import", &kEdition20}, ToolCase{"Import", &kEdition10},
                      ToolCase{"Delete", &kEdition20}, ToolCase{"Delete", &kEdition10},
                      ToolCase{"Edit", &kEdition20}, ToolCase{"Edit", &kEdition10},
                      ToolCase{"Reroll", &kEdition20}, ToolCase{"Reroll", &kEdition10}),
    [](const ::testing::TestParamInfo<ToolCase>& info) {
      return caseName(info.param.name, *info.param.edition);
    });

// ---- Output files ----

// What the folder holds after a stop, before the command runs again: a line per fault.
using StopCheck = std::function<std::vector<std::string>(
    const Snapshot& now, const Snapshot& before, const Snapshot& after)>;

struct OutputCase {
  const char* name;
  // Prepares the starting folder (with the tools, so that an older output is a real one).
  std::function<void(const path&)> prepare;
  std::function<std::vector<std::string>(const path&)> command;
  StopCheck stopCheck = nullptr;
};

std::vector<std::string> generateJson(const path& folder, const char* count, const char* seed) {
  return {KORVA_KORVANPC, "generate", "--count", count,      "--seed",
          seed,           "--format", "json",    "--output", (folder / "OUT.json").string()};
}

void runToEnd(const std::vector<std::string>& argv, const path& folder) {
  const crash::Outcome o = crash::run(argv, folder);
  ASSERT_TRUE(o.exited()) << argv[0] << ": " << o.describe();
}

// An export of the stored characters of a data file made from `seed`, in a format to a file.
std::vector<std::string> exportTo(const path& folder, const char* format, const char* file) {
  return {KORVA_KORVANPC,
          "export",
          (folder / "Kornpc02.dat").string(),
          "--format",
          format,
          "--output",
          (folder / file).string()};
}

void storedGang(const path& folder, const char* seed) {
  runToEnd({KORVA_KORVANPC, "generate", "--save", (folder / "Kornpc02.dat").string(), "--count",
            "6", "--seed", seed},
           folder);
}

std::vector<std::string> korvacfg(const path& folder, const char* graphics) {
  return {KORVA_KORVACFG, "--file", (folder / "Korva.cfg").string(), "--graphics", graphics};
}

std::vector<std::string> helpbuild(const path& folder, const char* edition) {
  return {KORVA_HELPBUILD, kSource + "help/korva" + edition + ".txt",
          (folder / "KORVA02.HL").string()};
}

std::vector<std::string> exportschema(const path& folder, const char* edition) {
  return {KORVA_EXPORTSCHEMA, edition, (folder / "schema.json").string()};
}

std::vector<std::string> formbuild(const path& folder, const char* edition, const char* form) {
  return {KORVA_FORMBUILD, "--edition", edition, kSource + "forms/" + form + ".form",
          (folder / "Korva02").string()};
}

// A program's start in the folder, which creates Korva.cfg or replaces a damaged one.
std::function<std::vector<std::string>(const path&)> programStart(const Edition& e) {
  return [&e](const path& f) {
    return std::vector<std::string>{KORVA_CRASH_DRIVER, f.string(), "--edition", e.version,
                                    "config"};
  };
}

// What a write of the record stopped midway left: its first half.
void tornConfiguration(const path& folder) {
  writeFile(folder / "Korva.cfg", std::string(" 15 15 0  0  7 ") + std::string(241, ' '));
}

// The printer form pair after a stop: the print engine prints with the form text only beside a
// field list that is of the same pair, old or new; any other field list beside it must be one it
// refuses (a fingerprint of another form text). A lone field list is never printed with, as its
// form text is missing.
std::vector<std::string> formPairCheck(const Snapshot& now, const Snapshot& before,
                                       const Snapshot& after) {
  const auto frm = fileIn(now, "Korva02.FRM"), var = fileIn(now, "Korva02.VAR");
  if (!frm) return {};
  if (!var) return {"a form text (" + sizeOf(frm) + ") without its field list"};
  for (const Snapshot* pair : {&before, &after})
    if (frm == fileIn(*pair, "Korva02.FRM") && var == fileIn(*pair, "Korva02.VAR")) return {};
  std::string_view records;
  if (print::checkFormPair(*frm, *var, records) == print::FormPair::Mixed) return {};
  return {"the form text (" + sizeOf(frm) + ") and field list (" + sizeOf(var) +
          ") are of different pairs, and the print engine would print with them"};
}

// An older pair from before field lists had fingerprints: the one built, its fingerprint cut.
void unmarkedPair(const path& folder) {
  runToEnd(formbuild(folder, "1.0", "Korva01"), folder);
  const path var = folder / "Korva02.VAR";
  crash::fs::resize_file(var, crash::fs::file_size(var) - print::kFingerprintLength);
}

const auto kNothing = [](const path&) {};

std::vector<OutputCase> outputCases() {
  return {
      {"GenerateJsonAbsent", kNothing, [](const path& f) { return generateJson(f, "50", "3"); }},
      {"GenerateJsonOverOld", [](const path& f) { runToEnd(generateJson(f, "5", "9"), f); },
       [](const path& f) { return generateJson(f, "50", "3"); }},
      {"KorvacfgChange", [](const path& f) { runToEnd(korvacfg(f, "N"), f); },
       [](const path& f) { return korvacfg(f, "Y"); }},
      {"KorvacfgOverDamaged", tornConfiguration, [](const path& f) { return korvacfg(f, "Y"); }},
      {"ProgramConfigAbsent20", kNothing, programStart(kEdition20)},
      {"ProgramConfigDamaged20", tornConfiguration, programStart(kEdition20)},
      {"ProgramConfigAbsent10", kNothing, programStart(kEdition10)},
      {"ProgramConfigDamaged10", tornConfiguration, programStart(kEdition10)},
      {"HelpbuildAbsent", kNothing, [](const path& f) { return helpbuild(f, "02"); }},
      {"HelpbuildOverOld", [](const path& f) { runToEnd(helpbuild(f, "01"), f); },
       [](const path& f) { return helpbuild(f, "02"); }},
      {"ExportschemaOverOld", [](const path& f) { runToEnd(exportschema(f, "1.0"), f); },
       [](const path& f) { return exportschema(f, "2.0"); }},
      {"FormbuildAbsent", kNothing, [](const path& f) { return formbuild(f, "2.0", "Korva02"); },
       formPairCheck},
      {"FormbuildOverOld", [](const path& f) { runToEnd(formbuild(f, "1.0", "Korva01"), f); },
       [](const path& f) { return formbuild(f, "2.0", "Korva02"); }, formPairCheck},
      {"FormbuildOverUnmarked", unmarkedPair,
       [](const path& f) { return formbuild(f, "2.0", "Korva02"); }, formPairCheck},
      {"ExportMarkdownOverOld",
       [](const path& f) {
         storedGang(f, "4");
         runToEnd(exportTo(f, "markdown", "OUT.md"), f);
         storedGang(f, "5");
       },
       [](const path& f) { return exportTo(f, "markdown", "OUT.md"); }},
      {"ExportCsvAbsent", [](const path& f) { storedGang(f, "4"); },
       [](const path& f) { return exportTo(f, "csv", "OUT.csv"); }},
      {"ExportHtmlOverOld",
       [](const path& f) {
         storedGang(f, "4");
         runToEnd(exportTo(f, "html", "OUT.html"), f);
         storedGang(f, "5");
       },
       [](const path& f) { return exportTo(f, "html", "OUT.html"); }},
  };
}

void PrintTo(const OutputCase& c, std::ostream* os) {
  *os << c.name;
}

class CrashOutputFile : public ::testing::TestWithParam<OutputCase> {};

TEST_P(CrashOutputFile, EveryStopLeavesTheOldOrTheNewFile) {
  const OutputCase& c = GetParam();
  testing_support::TempDir start;
  ASSERT_NO_FATAL_FAILURE(c.prepare(start.path()));
  Operation op;
  op.setUp = copyOf(start.path());
  op.command = c.command;
  op.check = [check = checkOutput(c.command), stopCheck = c.stopCheck](
                 const path& folder, const Snapshot& before, const Snapshot& after) {
    std::vector<std::string> faults;
    if (stopCheck) faults = stopCheck(crash::snapshot(folder), before, after);
    for (std::string& f : check(folder, before, after)) faults.push_back(std::move(f));
    return faults;
  };
  sweepAndReport(c.name, op);
}

INSTANTIATE_TEST_SUITE_P(Output, CrashOutputFile, ::testing::ValuesIn(outputCases()),
                         [](const ::testing::TestParamInfo<OutputCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

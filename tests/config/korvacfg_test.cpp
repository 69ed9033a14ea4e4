// The settings tool: its presets, code lists, and the tool run on files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "config/config_fixture.h"
#include "config/record.h"
#include "korvacfg/presets.h"
#include "korvacfg/settings_text.h"
#include "platform/platform.h"
#include "print/print_engine.h"
#include "support/capture_printer.h"
#include "support/fixed_clock.h"
#include "support/test_support.h"

using namespace std::string_literals;
using config_testing::changedRanges;
using config_testing::noise;

// Checks the settings tool at two levels. The Korvacfg tests call its functions directly: a preset
// or hand-set fields go into a config::Changes, config::applyChanges writes them into a record and
// gives back an empty text on success, and the record is then compared, decoded, printed from or
// described. The KorvacfgTool tests run the built program through the shell on files in temporary
// folders and look at its exit status, its output and the bytes left on disk. Starting from random
// bytes makes a change outside the expected fields show up in changedRanges.
TEST(Korvacfg, PresetsSetTheTenSequencesAndBothSwitches) {
  const std::string original = noise(config::kRecordLength);
  for (const auto& preset : korvacfg::printerPresets()) {
    std::string record = original;
    config::Changes changes;
    korvacfg::applyPreset(preset, changes);
    ASSERT_EQ(config::applyChanges(record, changes), "");
    for (auto [first, last] : changedRanges(original, record)) {
      // Ten sequences of seven three-digit codes take 10 * 21 = 210 bytes from offset 42, so they
      // end at 251, and the two switches stand at 252 and 253. The ranges are half open, which is
      // why last may be 254 itself.
      EXPECT_GE(first, 42u) << preset.name;
      EXPECT_LE(last, 254u) << preset.name;
    }
    // A printout with the preset is not refused by the printer check, and starts with the
    // sequences 1, 3 and 6 of the preset.
    testing_support::TempDir dir;
    // The form is named just "F" below, so the current folder has to be the one holding F.FRM and
    // F.VAR while PrintNpc runs.
    testing_support::ChangeDir cd(dir.path());
    std::ofstream(dir.file("F.FRM")) << "x\r\n";
    std::ofstream(dir.file("F.VAR"));
    const config::Values values = config::decode(record);
    print::PrinterSettings settings{values.printerCodes, values.printerGraphics,
                                    values.printerDoubleStrike};
    testing_support::FixedClock clock;
    platform::Platform plat{platform::realFileSystem(), clock};
    testing_support::CapturePrinter printer;
    print::PrintContext ctx{plat.files, printer, print::kPrint20};
    editions::WorkingRecord wr;
    EXPECT_EQ(print::PrintNpc(ctx, wr, settings, "F"), print::PrintOutcome::Printed) << preset.name;
    // The codes are compared as whole strings, zero bytes included, and the form's own line has to
    // follow them unchanged. The index is the sequence number itself, counted from 1.
    EXPECT_EQ(printer.received, settings.printerCodes[1] + settings.printerCodes[3] +
                                    settings.printerCodes[6] + "x\r\n")
        << preset.name;
  }
  const auto* escp = korvacfg::findPreset("escp");
  // An assertion that ends the test, because the pointer is dereferenced a few lines down.
  ASSERT_NE(escp, nullptr);
  std::string record = config::freshRecord();
  config::Changes changes;
  korvacfg::applyPreset(*escp, changes);
  config::applyChanges(record, changes);
  // Sequence 1 as stored: the codes 27 and 64 as 027 and 064, then five unused codes as 000, which
  // makes 21 digits.
  EXPECT_EQ(record.substr(42, 21), "027064000000000000000");
  // The line drawing switch comes first and double strike second, so this preset turns the first
  // on and the second off.
  EXPECT_EQ(record.substr(252, 2), "YN");
  EXPECT_EQ(korvacfg::findPreset("plain")->graphics, false);
}

TEST(Korvacfg, CodeLists) {
  // The refused texts cover a code above 255, an empty item at either end, a wrong separator, a
  // fourth digit and a leading blank. An empty text is accepted and means a sequence without
  // codes.
  struct Case {
    std::string text;
    bool ok;
    std::vector<int> codes;
  } cases[] = {{"", true, {}},       {"27", true, {27}},  {"27,69,0", true, {27, 69, 0}},
               {"256", false, {}},   {"27,", false, {}},  {",27", false, {}},
               {"27;69", false, {}}, {"1234", false, {}}, {" 27", false, {}}};
  for (const auto& c : cases) {
    // Starts with a code that no case expects, so that a parser that appends to the list, or
    // leaves it alone for the empty text, fails the comparison. What a refused text leaves in the
    // list is not checked.
    std::vector<int> codes{99};
    EXPECT_EQ(korvacfg::parseCodes(c.text, codes), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(codes, c.codes) << c.text;
    }
  }
}

TEST(Korvacfg, SaysWhichSettingsChanged) {
  config::Changes escp;
  korvacfg::applyPreset(*korvacfg::findPreset("escp"), escp);
  std::string escpRecord = config::freshRecord();
  ASSERT_EQ(config::applyChanges(escpRecord, escp), "");
  // The changes are applied to a copy of `before`, and `lines` is what changedSettings has to
  // report between the two records.
  struct Case {
    const char* what;
    std::string before;
    config::Changes changes;
    std::vector<std::string> lines;
  };
  // The table is filled in steps because the changes of most cases are set field by field after
  // the rest of the case is in place.
  std::vector<Case> cases(6);
  cases[0] = {"a sequence", config::freshRecord(), {}, {"sequence 2: 27,69"}};
  cases[0].changes.codes[2] = std::vector<int>{27, 69};
  // The record with the escp preset holds 27,64 in sequence 1. Emptying it has to be reported, and
  // a sequence without codes is written as a single 0.
  cases[1] = {"a sequence emptied", escpRecord, {}, {"sequence 1: 0"}};
  cases[1].changes.codes[1] = std::vector<int>{};
  cases[2] = {"colours, one as it was",
              config::freshRecord(),
              {},
              {"text colour: 14", "accent colour: 11", "background colour: 1",
               "pop-up background colour: 3"}};
  // The order is text, accent, background, pop-up text and pop-up background. The fourth value, 0,
  // is what a fresh record already holds, so four lines are expected for five colours.
  cases[2].changes.colours = std::array<int, 5>{14, 11, 1, 0, 3};
  cases[3] = {"drive and switches",
              config::freshRecord(),
              {},
              {"data drive: D:", "line drawing printed by the printer: Y", "double strike: Y"}};
  cases[3].changes.drive = 'D';
  cases[3].changes.graphics = true;
  cases[3].changes.doubleStrike = true;
  cases[4] = {
      "the plain preset on a new file", config::freshRecord(), {}, {"sequence 7: 84,69,88,84"}};
  // The preset sets the other sequences and the switches too, but on a fresh record these end up
  // as they were, so sequence 7 is the one line reported.
  korvacfg::applyPreset(*korvacfg::findPreset("plain"), cases[4].changes);
  // Applying a preset to a record that already holds it must report nothing.
  cases[5] = {"the same preset again", escpRecord, escp, {}};
  for (const auto& c : cases) {
    std::string after = c.before;
    ASSERT_EQ(config::applyChanges(after, c.changes), "") << c.what;
    // The report comes from comparing the two records and not from the list of changes, which is
    // how a setting given its old value drops out.
    EXPECT_EQ(korvacfg::changedSettings(c.before, after), c.lines) << c.what;
  }
}

TEST(Korvacfg, ShowSaysWhatEachSequenceIsFor) {
  std::string record = config::freshRecord();
  config::Changes changes;
  // The preset and the fields set by hand share one Changes, so a single applyChanges call writes
  // both.
  korvacfg::applyPreset(*korvacfg::findPreset("pcl"), changes);
  changes.drive = 'D';
  // Text colour 30 is 14 (yellow) plus 16 for blinking; it has to be shown as the number stored,
  // not reduced to 14.
  changes.colours = std::array<int, 5>{30, 14, 1, 15, 4};
  ASSERT_EQ(config::applyChanges(record, changes), "");
  EXPECT_EQ(korvacfg::describeConfig(record),
            "text colour: 30\n"
            "accent colour: 14\n"
            "background colour: 1\n"
            "pop-up text colour: 15\n"
            "pop-up background colour: 4\n"
            "data drive: D:\n"
            "sequence 1: 27,69                 sent at the start of every printout\n"
            "sequence 2: 27,40,115,51,66       bold on in the shipped forms\n"
            "sequence 3: 27,40,49,48,85        sent at the start of every printout\n"
            "sequence 4: 27,40,115,49,55,72    not used by the shipped forms\n"
            "sequence 5: 27,40,115,48,66       bold off in the shipped forms\n"
            "sequence 6: 27,40,115,49,48,72    sent at the start of every printout\n"
            "sequence 7: 0                     never sent\n"
            "sequence 8: 0                     never sent\n"
            "sequence 9: 0                     never sent\n"
            "sequence 10: 0                    never sent\n"
            "line drawing printed by the printer: Y\n"
            "double strike: N\n"
            "Each sequence holds seven codes; codes not shown are 0. The sequences sent at the "
            "start\n"
            "of a printout go out whole, their zero codes as zero bytes; in a form line a "
            "sequence's\n"
            "zero codes print as blanks. Printing is refused until some sequence holds a code\n"
            "other than 0.\n");
  // A file too short for the colour fields shows the colours the programs then use.
  EXPECT_EQ(korvacfg::describeConfig("").substr(0, 16), "text colour: 15\n");
}

TEST(Korvacfg, HelpNamesTheColoursAndTheirNumbers) {
  const std::string usage(korvacfg::kUsage);
  for (const char* part : {"text, accent, background, pop-up text, pop-up", "0 black", "1 blue",
                           "7 light grey", "8 dark grey", "14 yellow", "15 white",
                           "add 16 to blink", "Sequences 1, 3 and 6 are sent at the start"})
    EXPECT_NE(usage.find(part), std::string::npos) << part;
}

TEST(KorvacfgTool, KeepsEveryOtherByteOfAnExistingFile) {
  testing_support::TempDir dir;
  const std::string path = dir.file("Korva.cfg");
  const std::string original = noise(700);  // one record and part of a second
  // The temporary stream is closed at the end of this statement, so the bytes are in the file
  // before the tool starts. The later files written this way rely on the same thing.
  std::ofstream(path, std::ios::binary) << original;
  const std::string tool = std::string(KORVA_BUILD_DIR) + "/run/korvacfg";
  // The path is quoted for the shell, and standard output is thrown away because this step is
  // about the bytes of the file. A failure ends the test, since the checks below need the changed
  // file.
  ASSERT_EQ(
      std::system((tool + " --file '" + path + "' --preset pcl --drive c > /dev/null").c_str()), 0);
  const std::string after = testing_support::readFile(path);
  ASSERT_EQ(after.size(), original.size());
  // The drive letter at offset 15 is the first byte allowed to differ, so the colour fields in
  // front of it must be untouched.
  EXPECT_EQ(changedRanges(original, after).front().first, 15u);
  for (auto [first, last] : changedRanges(original, after)) {
    // A changed range is either exactly the drive byte or lies within the sequences and switches
    // at 42 to 253. The rest of the record and the part of a second one behind it must keep their
    // bytes.
    bool drive = first == 15 && last == 16;
    EXPECT_TRUE(drive || (first >= 42 && last <= 254)) << first << ".." << last;
  }
  // The drive was given as a small c and is stored as a capital.
  EXPECT_EQ(after[15], 'C');
  EXPECT_EQ(after.substr(42, 21), "027069000000000000000");
  EXPECT_EQ(after.substr(252, 2), "YN");

  // A refused change writes nothing; a missing file is created with the defaults.
  EXPECT_NE(std::system((tool + " --file '" + path + "' --code 3=300 2> /dev/null").c_str()), 0);
  // Code 300 does not fit in a byte. The whole file is compared, so a partly written change would
  // show up as well.
  EXPECT_EQ(testing_support::readFile(path), after);
  const std::string fresh = dir.file("new.cfg"), said = dir.file("said.txt");
  ASSERT_EQ(std::system((tool + " --file '" + fresh + "' --preset plain > '" + said + "'").c_str()),
            0);
  EXPECT_EQ(testing_support::readFile(said),
            "created " + fresh + " with the default colours\nsequence 7: 84,69,88,84\n");
  std::string made = testing_support::readFile(fresh);
  ASSERT_EQ(made.size(), 512u);
  // Five colour fields of three characters, 15, 15, 0, 0 and 7, followed by a blank at offset 15
  // where a drive letter would stand.
  EXPECT_EQ(made.substr(0, 16), " 15 15 0  0  7  ");
  // The s suffix keeps the three zero bytes; as a plain C string the expected text would end after
  // "TEXT" and the comparison would fail.
  EXPECT_EQ(config::decode(made).printerCodes[7], "TEXT\0\0\0"s);

  // A damaged file (shorter than its record), which the programs replace by the defaults, starts
  // from them when another field changes, and says so.
  const std::string shortFile = dir.file("short.cfg");
  std::ofstream(shortFile, std::ios::binary) << "x 3";
  ASSERT_EQ(std::system((tool + " --file '" + shortFile + "' --drive D > '" + said + "'").c_str()),
            0);
  EXPECT_EQ(testing_support::readFile(said),
            shortFile +
                " is damaged (3 bytes, shorter than its record): the changes start from the "
                "default settings\ndata drive: D:\n");
  // The three damaged bytes are replaced by a complete file of 512 bytes, not patched in place.
  EXPECT_EQ(testing_support::readFile(shortFile).size(), 512u);
  const config::Values shortValues = config::decode(testing_support::readFile(shortFile));
  EXPECT_EQ(shortValues.colours, config::kDefaultColours);
  EXPECT_EQ(shortValues.dataPath, "D:\\");
}

namespace {

// The regular files of a folder with their bytes.
std::map<std::string, std::string> filesOf(const std::string& folder) {
  std::map<std::string, std::string> files;
  // Subfolders are neither listed nor entered, so the folder SUB does not appear in the result.
  // The map keeps the names sorted.
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file())
      files[entry.path().filename().string()] = testing_support::readFile(entry.path().string());
  return files;
}

std::string firstLine(const std::string& text) {
  // Without a line end, find gives npos and substr returns the whole text.
  return text.substr(0, text.find('\n'));
}

}  // namespace

// The tool's command lines, each in a folder holding a Korva.cfg of the default settings and a
// folder SUB: the status, the first line on standard output and on standard error (a prefix of
// it), and the files it changed.
TEST(KorvacfgTool, CommandLines) {
  const std::string kFresh = config::freshRecord();
  // Half of a 512-byte file, for the cases that start from a damaged Korva.cfg.
  const std::string kTorn = kFresh.substr(0, 256);
  struct Case {
    std::string args;
    int status;
    std::string out, err;
    std::vector<std::string> changed;
    std::string start = "";  // Korva.cfg before, when not the default one
  } cases[] = {
      {"--bogus", 2, "", "korvacfg: unknown option '--bogus' (see korvacfg --help)", {}},
      {"-x --show", 2, "", "korvacfg: unknown option '-x'", {}},
      {"--preset", 2, "", "korvacfg: --preset needs a value (see korvacfg --help)", {}},
      {"--show extra", 2, "", "korvacfg: unexpected argument 'extra'", {}},
      {"-- --show", 2, "", "korvacfg: unexpected argument '--show'", {}},
      {"--help", 0, "usage: korvacfg [--file PATH]", "", {}},
      {"-h --bogus", 0, "usage: korvacfg [--file PATH]", "", {}},
      {"--version", 0, "korvacfg ", "", {}},
      {"--show", 0, "text colour: 15", "", {}},
      {"--list-presets", 0, "escp\t", "", {}},
      {"--file SUB", 2, "", "korvacfg: cannot read SUB: it is a folder, not a settings file", {}},
      {"--file SUB --graphics Y", 2, "", "korvacfg: cannot read SUB: it is a folder", {}},
      {"--file /proc/self/mem --show", 2, "", "korvacfg: cannot read /proc/self/mem: ", {}},
      {"--file SUB/ --show", 2, "", "korvacfg: cannot read SUB/: it is a folder", {}},
      {"--file missing.cfg", 2, "", "korvacfg: missing.cfg does not exist", {}},
      {"--graphics Y", 0, "line drawing printed by the printer: Y", "", {"Korva.cfg"}},
      // A file named after a change still takes it.
      {"--graphics Y --file new.cfg",
       0,
       "created new.cfg with the default colours",
       "",
       {"new.cfg"}},
      {"--drive D -- ", 0, "data drive: D:", "", {"Korva.cfg"}},
      {"--show",
       0,
       "Korva.cfg is damaged (256 bytes, shorter than its record): the programs replace it",
       "",
       {},
       kTorn},
      {"--drive D",
       0,
       "Korva.cfg is damaged (256 bytes, shorter than its record): the changes start from",
       "",
       {"Korva.cfg"},
       kTorn},
      // Output that cannot be written is a failure, also where the change itself was made.
      {"--show >/dev/full", 1, "", "korvacfg: cannot write standard output", {}},
      {"--list-presets >/dev/full", 1, "", "korvacfg: cannot write standard output", {}},
      {"--help >/dev/full", 1, "", "korvacfg: cannot write standard output", {}},
      {"--version >/dev/full", 1, "", "korvacfg: cannot write standard output", {}},
      {"--graphics Y >/dev/full", 1, "", "korvacfg: cannot write standard output", {"Korva.cfg"}},
  };
  const std::string tool = std::string(KORVA_BUILD_DIR) + "/run/korvacfg";
  for (const Case& c : cases) {
    SCOPED_TRACE("korvacfg " + c.args);
    // Two folders, so that the files catching the tool's output are not counted among the files it
    // changed.
    testing_support::TempDir work, said;
    std::filesystem::create_directory(work.file("SUB"));
    std::ofstream(work.file("Korva.cfg"), std::ios::binary) << (c.start.empty() ? kFresh : c.start);
    const auto before = filesOf(work.path().string());
    const std::string out = said.file("out"), err = said.file("err");
    // " >FILE" at the end of a case sends standard output there instead.
    std::string args = c.args, stdoutTo = out;
    // For "--show >/dev/full" the arguments become "--show" and standard output goes to /dev/full,
    // where writes fail for lack of space. The file `out` is not created in that case.
    if (const size_t at = args.find(" >"); at != std::string::npos) {
      stdoutTo = args.substr(at + 2);
      args.resize(at);
    }
    // The cd comes first so that names such as SUB and missing.cfg are looked up in the case's own
    // folder. The arguments stay unquoted because the shell has to split them into words.
    const int status = std::system(("cd '" + work.path().string() + "' && " + tool + " " + args +
                                    " >'" + stdoutTo + "' 2>'" + err + "'")
                                       .c_str());
    // WEXITSTATUS has a meaning only after a normal exit, so this is checked first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    // The line is cut to the length of the expected prefix. An empty expectation would therefore
    // match whatever was written, which is why the two checks below demand empty output in those
    // cases.
    EXPECT_EQ(firstLine(testing_support::readFile(out)).substr(0, c.out.size()), c.out);
    EXPECT_EQ(firstLine(testing_support::readFile(err)).substr(0, c.err.size()), c.err);
    if (c.out.empty()) {
      EXPECT_EQ(testing_support::readFile(out), "");
    }
    if (c.err.empty()) {
      EXPECT_EQ(testing_support::readFile(err), "");
    }
    std::vector<std::string> changed;
    const auto after = filesOf(work.path().string());
    for (const auto& [name, bytes] : after)
      if (!before.contains(name) || before.at(name) != bytes) changed.push_back(name);
    // `changed` follows the sorted order of the map, so a case that expects several files has to
    // list them by name.
    EXPECT_EQ(changed, c.changed);
  }
}

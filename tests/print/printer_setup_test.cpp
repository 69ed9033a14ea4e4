// The settings tool: presets and field edits of "Korva.cfg" that keep every other byte.
#include "print/printer_setup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>

#include "platform/platform.h"
#include "print/print_engine.h"
#include "support/test_support.h"

using namespace std::string_literals;

namespace {

// The no-printer message over the printing notice, as edition 2.0 draws it.
const console::PopupStyle kRegionPopup = console::PopupStyle::region(2, 13, 13);

// The fixed seed gives the same bytes on each run, so a failure can be repeated. Noise also shows
// a stray write that a blank record could hide, such as a blank written over a blank.
std::string noise(size_t n) {
  std::mt19937 rng(7);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

// The bytes that differ between two records, as [first, last) ranges merged when adjacent.
std::vector<std::pair<size_t, size_t>> changedRanges(const std::string& a, const std::string& b) {
  // A byte present in only one record counts as different. The end of a range is one past its last
  // byte, so a difference at that index extends it: differences at 3, 4 and 9 give [3, 5) and [9,
  // 10).
  std::vector<std::pair<size_t, size_t>> out;
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    bool same = i < a.size() && i < b.size() && a[i] == b[i];
    if (same) continue;
    if (!out.empty() && out.back().second == i)
      out.back().second = i + 1;
    else
      out.push_back({i, i + 1});
  }
  return out;
}

// Sequence k of the codes field as the program reads it: seven three-digit codes.
std::string sequence(const std::string& record, int k) {
  // Sequences count from 1 and take 21 characters each from offset 42: sequence 2 starts at 63 and
  // sequence 10 ends just before 252. Zero codes are kept as NUL characters, so the result has
  // seven characters. std::stoi throws on a blank code.
  std::string s;
  for (int j = 0; j < 7; ++j)
    s += static_cast<char>(std::stoi(record.substr(42 + 21 * (k - 1) + 3 * j, 3)));
  return s;
}

}  // namespace

TEST(PrinterSetup, EachChangeTouchesOnlyItsField) {
  struct Case {
    const char* what;
    print::ConfigChanges changes;
    size_t offset;
    std::string bytes;
  };
  std::vector<Case> cases(5);
  // Sequence 2 starts at 42 + 21 = 63, and its two codes are filled up to seven with 000.
  cases[0] = {"sequence 2", {}, 63, "027069000000000000000"};
  cases[0].changes.codes[2] = std::vector<int>{27, 69};
  cases[1] = {"graphics", {}, 252, "Y"};
  cases[1].changes.graphics = true;
  cases[2] = {"double strike", {}, 253, "N"};
  cases[2].changes.doubleStrike = false;
  // Each colour takes three characters, a blank first and blanks to fill: 14 is " 14" and 1 is " 1
  // ". Five of them cover offsets 0 to 14, so the drive follows at 15.
  cases[3] = {"colours", {}, 0, " 14 11 1  0  3 "};
  cases[3].changes.colors = std::array<int, 5>{14, 11, 1, 0, 3};
  cases[4] = {"drive", {}, 15, "D"};
  cases[4].changes.drive = 'D';
  const std::string original = noise(print::kConfigRecordLength);
  for (const auto& c : cases) {
    std::string record = original;
    ASSERT_EQ(print::applyChanges(record, c.changes), "") << c.what;
    std::string expected = original;
    expected.replace(c.offset, c.bytes.size(), c.bytes);
    EXPECT_EQ(record, expected) << c.what;
  }
}

TEST(PrinterSetup, PresetsSetTheTenSequencesAndBothSwitches) {
  const std::string original = noise(print::kConfigRecordLength);
  for (const auto& preset : print::printerPresets()) {
    std::string record = original;
    print::ConfigChanges changes;
    print::applyPreset(preset, changes);
    ASSERT_EQ(print::applyChanges(record, changes), "");
    // Ten sequences of 21 characters from 42 reach 252, and the two switches sit at 252 and 253,
    // so 254 is the highest exclusive end. The colours and the drive lie below 42 and must stay as
    // they were.
    for (auto [first, last] : changedRanges(original, record)) {
      EXPECT_GE(first, 42u) << preset.name;
      EXPECT_LE(last, 254u) << preset.name;
    }
    // A printout with the preset is not refused by the printer check, and starts with the
    // sequences 1, 3 and 6 of the preset.
    testing_support::TempDir dir;
    testing_support::ChangeDir cd(dir.path());
    // Both temporaries close at the end of their statements, so the files are complete before the
    // printout starts. F.VAR stays empty, and the one line of F.FRM is all the text expected after
    // the codes.
    std::ofstream(dir.file("F.FRM")) << "x\r\n";
    std::ofstream(dir.file("F.VAR"));
    print::PrinterSettings settings;
    // The codes are read back from the record, not taken from the preset, so the digits that
    // applyChanges wrote are tested too.
    for (int k = 1; k <= 10; ++k) settings.printerCodes[k] = sequence(record, k);
    settings.printerGraphics = record.substr(252, 1);
    settings.printerDoubleStrike = record.substr(253, 1);
    platform::FixedClock clock;
    platform::Platform plat{platform::realFileSystem(), clock};
    testing_support::HeadlessConsole h;
    platform::CapturePrinter printer;
    print::PrintContext ctx{h.con, plat.files, printer, print::kPrint20, kRegionPopup};
    editions::WorkingRecord wr;
    print::PrintNpc(ctx, wr, settings, {}, "F");
    EXPECT_EQ(printer.received, settings.printerCodes[1] + settings.printerCodes[3] +
                                    settings.printerCodes[6] + "x\r\n")
        << preset.name;
  }
  const auto* escp = print::findPreset("escp");
  ASSERT_NE(escp, nullptr);
  std::string record = print::newConfigRecord();
  print::ConfigChanges changes;
  print::applyPreset(*escp, changes);
  print::applyChanges(record, changes);
  EXPECT_EQ(record.substr(42, 21), "027064000000000000000");
  EXPECT_EQ(record.substr(252, 2), "YN");
  EXPECT_EQ(print::findPreset("plain")->graphics, false);
}

TEST(PrinterSetup, NewRecordHasDefaultColoursAndNothingElse) {
  std::string r = print::newConfigRecord();
  ASSERT_EQ(r.size(), 512u);
  EXPECT_EQ(r.substr(0, 15), " 15 15 0  0  7 ");
  EXPECT_EQ(r.find_first_not_of(' ', 15), std::string::npos);
}

TEST(PrinterSetup, BadChangesLeaveTheRecordAlone) {
  struct Case {
    const char* what;
    print::ConfigChanges changes;
  };
  std::vector<Case> cases(5);
  // Each case breaks one limit: eight codes where seven fit, a code above 255, 32 as the first
  // colour, 16 as the third, and a drive in lower case.
  cases[0].changes.codes[1] = std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8};
  cases[1].changes.codes[10] = std::vector<int>{256};
  cases[2].changes.colors = std::array<int, 5>{32, 0, 0, 0, 7};
  cases[3].changes.colors = std::array<int, 5>{15, 15, 16, 0, 7};
  cases[4].changes.drive = 'd';
  // A valid change goes along with each bad one, so writing field by field before finding the
  // error would leave a Y at offset 252 and be caught.
  for (auto& c : cases) c.changes.graphics = true;
  for (const auto& c : cases) {
    std::string record = print::newConfigRecord();
    EXPECT_NE(print::applyChanges(record, c.changes), "");
    EXPECT_EQ(record, print::newConfigRecord());
  }
}

TEST(PrinterSetup, CodeLists) {
  struct Case {
    std::string text;
    bool ok;
    std::vector<int> codes;
  } cases[] = {{"", true, {}},       {"27", true, {27}},  {"27,69,0", true, {27, 69, 0}},
               {"256", false, {}},   {"27,", false, {}},  {",27", false, {}},
               {"27;69", false, {}}, {"1234", false, {}}, {" 27", false, {}}};
  for (const auto& c : cases) {
    // The 99 must be gone after the empty text is accepted, which shows that the list is replaced
    // and not added to.
    std::vector<int> codes{99};
    EXPECT_EQ(print::parseCodes(c.text, codes), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(codes, c.codes) << c.text;
    }
  }
}

TEST(PrinterSetupTool, KeepsEveryOtherByteOfAnExistingFile) {
  testing_support::TempDir dir;
  const std::string path = dir.file("Korva.cfg");
  const std::string original = noise(700);  // one record and part of a second
  std::ofstream(path, std::ios::binary) << original;
  const std::string tool = std::string(KORVA_BUILD_DIR) + "/run/korvacfg";
  // The drive is given in lower case, which applyChanges refuses, so the C expected at offset 15
  // shows that the tool raises it first.
  ASSERT_EQ(
      std::system((tool + " --file '" + path + "' --preset pcl --drive c > /dev/null").c_str()), 0);
  const std::string after = testing_support::readFile(path);
  ASSERT_EQ(after.size(), original.size());
  EXPECT_EQ(changedRanges(original, after).front().first, 15u);
  for (auto [first, last] : changedRanges(original, after)) {
    bool drive = first == 15 && last == 16;
    EXPECT_TRUE(drive || (first >= 42 && last <= 254)) << first << ".." << last;
  }
  EXPECT_EQ(after[15], 'C');
  EXPECT_EQ(after.substr(42, 21), "027069000000000000000");
  EXPECT_EQ(after.substr(252, 2), "YN");

  // A refused change writes nothing; a missing file is created with the defaults.
  EXPECT_NE(std::system((tool + " --file '" + path + "' --code 3=300 2> /dev/null").c_str()), 0);
  EXPECT_EQ(testing_support::readFile(path), after);
  const std::string fresh = dir.file("new.cfg");
  ASSERT_EQ(std::system((tool + " --file '" + fresh + "' --preset plain > /dev/null").c_str()), 0);
  std::string made = testing_support::readFile(fresh);
  ASSERT_EQ(made.size(), 512u);
  EXPECT_EQ(made.substr(0, 16), " 15 15 0  0  7  ");
  // The s suffix keeps the three NULs in the literal; without it the expected string would end
  // after TEXT.
  EXPECT_EQ(sequence(made, 7), "TEXT\0\0\0"s);
}

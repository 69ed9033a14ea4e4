// The configuration record: field edits that keep every other byte, the record of a new file,
// and changes the programs read back as written.
#include "config/record.h"

#include <gtest/gtest.h>

#include "config/changes.h"
#include "config/config_fixture.h"

using namespace std::string_literals;
using config_testing::noise;

// Pins down the record's byte layout and the contract of applyChanges: an empty string means
// success and only the named fields are altered, while a message means that nothing was. Edits are
// checked as raw bytes on a random record, then read back through decode to show that writer and
// reader agree. A fresh record serves as the base for refused changes and for the values of a new
// file.
TEST(ConfigRecord, EachChangeTouchesOnlyItsField) {
  struct Case {
    const char* what;
    config::Changes changes;
    size_t offset;
    std::string bytes;
  };
  std::vector<Case> cases(5);
  // Sequence 2 begins one 21-byte field after sequence 1: 42 + 21 = 63.
  cases[0] = {"sequence 2", {}, 63, "027069000000000000000"};
  cases[0].changes.codes[2] = std::vector<int>{27, 69};
  cases[1] = {"graphics", {}, 252, "Y"};
  cases[1].changes.graphics = true;
  cases[2] = {"double strike", {}, 253, "N"};
  cases[2].changes.doubleStrike = false;
  // A colour takes three bytes, a blank and then the number filled up on the right, so 14 is
  // written " 14" and 1 is written " 1 ".
  cases[3] = {"colours", {}, 0, " 14 11 1  0  3 "};
  cases[3].changes.colours = std::array<int, 5>{14, 11, 1, 0, 3};
  cases[4] = {"drive", {}, 15, "D"};
  cases[4].changes.drive = 'D';
  const std::string original = noise(config::kRecordLength);
  for (const auto& c : cases) {
    std::string record = original;
    ASSERT_EQ(config::applyChanges(record, c.changes), "") << c.what;
    std::string expected = original;
    expected.replace(c.offset, c.bytes.size(), c.bytes);
    EXPECT_EQ(record, expected) << c.what;
  }
}

TEST(ConfigRecord, NewRecordHasDefaultColoursAndNothingElse) {
  std::string r = config::freshRecord();
  ASSERT_EQ(r.size(), 512u);
  EXPECT_EQ(r.substr(0, 15), " 15 15 0  0  7 ");
  EXPECT_EQ(r.find_first_not_of(' ', 15), std::string::npos);
}

TEST(ConfigRecord, BadChangesLeaveTheRecordAlone) {
  struct Case {
    const char* what;
    config::Changes changes;
  };
  std::vector<Case> cases(5);
  // Eight codes are one more than a sequence holds.
  cases[0].changes.codes[1] = std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8};
  cases[1].changes.codes[10] = std::vector<int>{256};
  cases[2].changes.colours = std::array<int, 5>{32, 0, 0, 0, 7};
  // 16 is refused here as the background, though the text colours go up to 31.
  cases[3].changes.colours = std::array<int, 5>{15, 15, 16, 0, 7};
  cases[4].changes.drive = 'd';
  // Each set also carries a valid change, so a version that applied fields before checking them
  // all would leave a Y behind and fail.
  for (auto& c : cases) c.changes.graphics = true;
  for (const auto& c : cases) {
    std::string record = config::freshRecord();
    EXPECT_NE(config::applyChanges(record, c.changes), "");
    EXPECT_EQ(record, config::freshRecord());
  }
}

TEST(ConfigRecord, WrittenChangesReadBackAsTheProgramsTakeThem) {
  struct Case {
    const char* what;
    char drive;
    std::string dataPath;
  } cases[] = {{"a drive letter", 'D', "D:\\"}, {"no drive", ' ', ""}};
  for (const auto& c : cases) {
    config::Changes changes;
    changes.codes[2] = std::vector<int>{27, 69};
    changes.codes[10] = std::vector<int>{1, 2, 3, 4, 5, 6, 255};
    changes.colours = std::array<int, 5>{31, 11, 1, 16, 3};
    changes.graphics = true;
    changes.doubleStrike = false;
    changes.drive = c.drive;
    // Starting from random bytes shows that the values read back come from the changes and not
    // from blanks already there.
    std::string record = noise(config::kRecordLength);
    ASSERT_EQ(config::applyChanges(record, changes), "") << c.what;
    const config::Values v = config::decode(record);
    EXPECT_EQ(v.dataPath, c.dataPath) << c.what;
    EXPECT_EQ(v.colours, (std::array<int, 5>{31, 11, 1, 16, 3})) << c.what;
    EXPECT_EQ(v.printerCodes[2], "\x1b\x45\0\0\0\0\0"s) << c.what;
    EXPECT_EQ(v.printerCodes[10], "\x01\x02\x03\x04\x05\x06\xff"s) << c.what;
    EXPECT_EQ(v.printerGraphics, "Y") << c.what;
    EXPECT_EQ(v.printerDoubleStrike, "N") << c.what;
  }
  const config::Values fresh = config::decode(config::freshRecord());
  EXPECT_EQ(fresh.colours, config::kDefaultColours);
  EXPECT_EQ(fresh.dataPath, "");
  // Sequences are numbered from 1, so the loop runs up to and including kSequences.
  for (int k = 1; k <= config::kSequences; ++k)
    EXPECT_EQ(fresh.printerCodes[k], std::string(7, '\0'));
  EXPECT_NE(fresh.printerGraphics, "Y");
  EXPECT_NE(fresh.printerDoubleStrike, "Y");
}

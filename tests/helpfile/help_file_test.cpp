// Help file reading: index search on small hand-made files, topic lines, tab columns.
#include "helpfile/help_file.h"

#include <gtest/gtest.h>

#include <random>

#include "helpfile/help_source.h"

using namespace helpfile;

namespace {

// An index entry: key, text position, height, width, top - 1, left - 1, colours, frame.
std::string entry(const std::string& key, unsigned position, int height = 5, int width = 30) {
  std::string e = topicKey(key);
  e += static_cast<char>(position & 0xFF);
  e += static_cast<char>(position >> 8);
  e += static_cast<char>(height);
  e += static_cast<char>(width);
  e += static_cast<char>(2);
  e += static_cast<char>(4);
  e += static_cast<char>(0x1F);
  e += static_cast<char>(0x0E);
  return e;
}

// A file of index records holding the keys in order, ten to a record; the first entry's text
// position is `first`, the others get their ordinal number.
std::string indexFile(const std::vector<std::string>& keys, unsigned first) {
  std::string bytes;
  for (size_t i = 0; i < keys.size(); ++i)
    bytes += entry(keys[i], i == 0 ? first : static_cast<unsigned>(100 + i));
  bytes.resize((bytes.size() + kRecordLength - 1) / kRecordLength * kRecordLength, '\0');
  return bytes;
}

std::vector<std::string> numberedKeys(int count) {
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) keys.push_back("K" + std::to_string(100 + i));
  return keys;
}

}  // namespace

TEST(HelpFile, IndexSizeFromFirstTextPosition) {
  struct Case {
    unsigned p;
    int m;
  } cases[] = {{0, 1},  {5, 1},  {6, 2},  {16, 2}, {21, 3},      {24, 3},
               {25, 3}, {26, 4}, {36, 4}, {30, 4}, {65535, 6554}};
  for (auto c : cases) EXPECT_EQ(indexRecords(c.p), c.m) << c.p;
}

TEST(HelpFile, OneRecordIndexFindsEveryKey) {
  const auto keys = numberedKeys(10);
  const RecordReader read = memoryReader(indexFile(keys, 3));
  for (int i = 0; i < 10; ++i) {
    const HelpEntry e = findEntry(read, topicKey(keys[static_cast<size_t>(i)]));
    EXPECT_TRUE(e.found) << i;
    EXPECT_EQ(e.record, 1);
    EXPECT_EQ(e.offset, 16 * i);
  }
}

TEST(HelpFile, SearchEndsOnMissingKeys) {
  // 30 keys K100..K129 in three records; the first text position 21 tells three records.
  const RecordReader read = memoryReader(indexFile(numberedKeys(30), 21));
  struct Case {
    const char* key;
    bool found;
    int record;
    int offset;
  } cases[] = {
      {"A", false, 1, 0},      // before every key
      {"ZZZ", false, 3, 0},    // after every key
      {"K115", true, 2, 80},   // in the middle record
      {"K109", true, 1, 144},  // the tenth key of a record
      {"K120", true, 3, 0},    // the first key of the last record
  };
  for (const auto& c : cases) {
    const HelpEntry e = findEntry(read, topicKey(c.key));
    EXPECT_EQ(e.found, c.found) << c.key;
    EXPECT_EQ(e.record, c.record) << c.key;
    EXPECT_EQ(e.offset, c.offset) << c.key;
  }
  // A key between two records ends on one of them, not found.
  const HelpEntry between = findEntry(read, topicKey("K119A"));
  EXPECT_FALSE(between.found);
  EXPECT_TRUE(between.record == 2 || between.record == 3) << between.record;
}

TEST(HelpFile, EntryFieldsAreDecoded) {
  const HelpEntry e = findEntry(memoryReader(indexFile({"ALPHA", "BETA"}, 3)), topicKey("BETA"));
  EXPECT_EQ(e.textPosition, 101u);
  EXPECT_EQ(e.height, 5);
  EXPECT_EQ(e.width, 30);
  EXPECT_EQ(e.top, 3);
  EXPECT_EQ(e.left, 5);
  EXPECT_EQ(e.textAttribute, 0x1F);
  EXPECT_EQ(e.frameAttribute, 0x1E);
}

TEST(HelpFile, SearchEndsOnDamagedIndexes) {
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(static_cast<size_t>(kRecordLength) * (1 + rng() % 30), '\0');
    for (auto& b : bytes) b = static_cast<char>(rng() % 4 == 0 ? 'A' + rng() % 26 : rng());
    const RecordReader read = memoryReader(bytes);
    const int m = indexRecords(static_cast<unsigned char>(bytes[8]) |
                               (static_cast<unsigned char>(bytes[9]) << 8));
    std::string key(8, ' ');
    for (auto& c : key) c = static_cast<char>('A' + rng() % 26);
    const HelpEntry e = findEntry(read, key);
    ASSERT_GE(e.record, 1) << round;
    ASSERT_LE(e.record, m) << round;
    ASSERT_LE(e.offset, kRecordLength - kKeyLength);
  }
}

TEST(HelpFile, TextLinesStartAtTheirUnitAndCrossRecords) {
  std::string bytes(5 * kRecordLength, 'x');
  // Unit 23: record 3, byte 48.
  const std::string text = std::string("first") + '\0' + "second" + '\0';
  bytes.replace(2 * kRecordLength + 48, text.size(), text);
  // A line from byte 150 of record 3 into record 4.
  const std::string longLine = std::string(20, 'L') + '\0';
  bytes.replace(2 * kRecordLength + 150, longLine.size(), longLine);
  const RecordReader read = memoryReader(bytes);
  EXPECT_EQ(readTopicLines(read, 23, 2),
            (std::vector<std::string>{std::string("first") + '\0', std::string("second") + '\0'}));
  const auto lines = readTopicLines(read, 23, 4);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], std::string(150 - 48 - 13, 'x') + std::string(20, 'L') + '\0');
  // Past the end of the file every line is empty.
  EXPECT_EQ(readTopicLines(read, 900, 2), (std::vector<std::string>{{'\0'}, {'\0'}}));
}

TEST(HelpFile, TabColumns) {
  struct Case {
    std::string text;
    std::vector<std::pair<int, std::string>> want;
  } cases[] = {
      {"plain", {{2, "plain"}}},
      {"abcdef\tX", {{2, "abcdef"}, {10, "X"}}},
      {"abcdefg\tX", {{2, "abcdefg"}, {18, "X"}}},
      {"abcdefghijklmn\tX", {{2, "abcdefghijklmn"}, {18, "X"}}},
      {"abcdefghijklmno\tX", {{2, "abcdefghijklmno"}, {26, "X"}}},
      {"\tX\tY", {{2, ""}, {10, "X"}, {18, "Y"}}},
      {"ab\t", {{10, ""}}},  // nothing follows the tab: the piece before it is not written
  };
  for (const auto& c : cases) {
    std::vector<std::pair<int, std::string>> got;
    for (const Segment& s : tabSegments(c.text, 1000)) got.emplace_back(s.column, s.text);
    EXPECT_EQ(got, c.want) << c.text;
  }
  EXPECT_EQ(tabSegments("a\tb\tc\td", 12).size(), 2u);  // pieces past column 12 are dropped
}

// Several records removed in one compaction with one backup, and refused whole when any of them
// no longer holds what was read.
#include <gtest/gtest.h>

#include <filesystem>

#include "storage/data_file.h"
#include "storage_fixture.h"

using storage_test::App;
using storage_test::character;
using storage_test::readFile;
using storage_test::writeBytes;

namespace {

using storage_test::kEditions;

// Removing records 2 and 4 of five must leave 1, 3 and 5 in their old order, while the backup
// holds all five because it is taken from the file before the compaction.
TEST(RemoveRecords, SeveralGoInOneCompactionWithTheWholeOldFileAsBackup) {
  for (const storage_test::Edition* ed : kEditions) {
    SCOPED_TRACE(ed->version);
    App a(*ed);
    const auto& layout = ed->layout;
    std::vector<std::string> r;
    for (const char* name : {"One", "Two", "Three", "Four", "Five"})
      r.push_back(character(layout, "Cop", name));
    const std::string original = r[0] + r[1] + r[2] + r[3] + r[4];
    writeBytes(a.dataPath(), original);
    // Starting at -1, a value no count can have, proves that the 3 checked below was written by
    // the call.
    int left = -1;
    // Given out of order: the set of records is what counts.
    EXPECT_EQ(a.data.removeRecords({{4, storage::recordHash(r[3])}, {2, storage::recordHash(r[1])}},
                                   left),
              storage::Outcome::Done);
    EXPECT_EQ(left, 3);
    EXPECT_EQ(readFile(a.dataPath()), r[0] + r[2] + r[4]);
    EXPECT_EQ(readFile(a.path(ed->storage.backupFile)), original);
    EXPECT_FALSE(std::filesystem::exists(a.path(ed->storage.tempFile)));
    EXPECT_EQ(a.plat.files.openCount(), 0u);
  }
}

TEST(RemoveRecords, OneRecordThatNoLongerMatchesRemovesNothing) {
  for (const storage_test::Edition* ed : kEditions) {
    SCOPED_TRACE(ed->version);
    const auto& layout = ed->layout;
    const std::string one = character(layout, "Cop", "One");
    const std::string two = character(layout, "Solo", "Two");
    // Each case breaks one condition: record 2 is paired with the hash of record 1, number 3
    // exceeds a file of two records, and 0 lies below the first number, 1. The first two also
    // carry a matching record 1, which must survive with the rest.
    struct Case {
      const char* what;
      std::vector<std::pair<int, std::uint64_t>> expected;
    } cases[] = {
        {"another character in record 2",
         {{1, storage::recordHash(one)}, {2, storage::recordHash(one)}}},
        {"a record past the end", {{1, storage::recordHash(one)}, {3, storage::recordHash(two)}}},
        {"record 0", {{0, storage::recordHash(one)}}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // A new App, with its own directory, for each case keeps a backup made in one from being
      // mistaken for that of another.
      App a(*ed);
      writeBytes(a.dataPath(), one + two);
      int left = -1;
      EXPECT_EQ(a.data.removeRecords(c.expected, left), storage::Outcome::Changed);
      // A refused call leaves the output count untouched, so callers may read it only after Done.
      EXPECT_EQ(left, -1);
      EXPECT_EQ(readFile(a.dataPath()), one + two);
      EXPECT_FALSE(std::filesystem::exists(a.path(ed->storage.backupFile)));
      EXPECT_EQ(a.plat.files.openCount(), 0u);
    }
  }
}

}  // namespace

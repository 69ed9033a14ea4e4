// Compaction at its edges: the lowest byte that counts as content, and a deletion on a file
// system that refuses hard links, whose backup is then a copy of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "storage_fixture.h"

using storage_test::App;
using storage_test::character;
using storage_test::kEdition20;
using storage_test::kEditions;
using storage_test::readFile;
using storage_test::writeBytes;

namespace {

struct stat statOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

}  // namespace

TEST(CompactionEdges, ARecordIsKeptWhenItHoldsOneByteFrom33Up) {
  // A record of zero bytes with one other byte at its end: "!" (33) is the lowest byte that is
  // content, the blank (32) and the control bytes below it are not.
  struct Case {
    char only;
    bool kept;
  } cases[] = {{'!', true}, {'"', true}, {' ', false}, {'\x1f', false}, {'\0', false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.only));
    for (const auto* ed : kEditions) {
      SCOPED_TRACE(ed->version);
      App a(*ed);
      const auto& layout = ed->layout;
      std::string lone(static_cast<size_t>(layout.recordLength), '\0');
      lone.back() = c.only;
      const std::string survivor = character(layout, "Cop", "Survivor");
      writeBytes(a.dataPath(), character(layout, "Solo", "Doomed") + lone + survivor);
      a.dialogues.blankWorkingRecord(a.record);
      a.open(1);
      ASSERT_EQ(a.data.remove(a.pos()), storage::Outcome::Done);
      std::string blanked(static_cast<size_t>(layout.recordLength), ' ');
      blanked.back() = c.only;
      EXPECT_EQ(readFile(a.dataPath()), c.kept ? blanked + survivor : survivor);
      EXPECT_EQ(a.pos().recordCount, c.kept ? 2 : 1);
    }
  }
}

TEST(CompactionEdges, WhereLinksAreRefusedTheBackupIsACopyOfItsOwn) {
  for (const int refusal : {EPERM, ENOTSUP}) {
    SCOPED_TRACE(refusal);
    App a(kEdition20);
    const auto& layout = editions::kLayout20;
    const std::string one = character(layout, "Cop", "One"), two = character(layout, "Punk", "Two"),
                      three = character(layout, "Solo", "Three");
    writeBytes(a.dataPath(), one + two + three);
    const ino_t oldInode = statOf(a.dataPath()).st_ino;
    a.dialogues.blankWorkingRecord(a.record);
    a.open(2);
    a.fs.fail("link", {refusal, 0, -1, ""});
    ASSERT_EQ(a.data.remove(a.pos()), storage::Outcome::Done);
    EXPECT_GE(a.fs.calls("link"), 1);
    EXPECT_EQ(a.trap.seen, std::vector<int>{});
    EXPECT_EQ(readFile(a.dataPath()), one + three);
    EXPECT_EQ(a.pos().recordCount, 2);
    const std::string backup = a.path("Kornpc02.bak");
    EXPECT_EQ(readFile(backup), one + two + three);
    // A file of its own: neither the old data file under a second name nor the new one.
    const struct stat b = statOf(backup), d = statOf(a.dataPath());
    EXPECT_NE(b.st_ino, d.st_ino);
    EXPECT_NE(b.st_ino, oldInode);
    EXPECT_EQ(b.st_nlink, 1u);
    EXPECT_EQ(d.st_nlink, 1u);
    for (const char* leftover : {"Kornpc02.tmp", "Kornpc02.bak.new", "Kornpc02.bak.part"})
      EXPECT_FALSE(std::filesystem::exists(a.path(leftover))) << leftover;
    EXPECT_EQ(a.plat.files.openCount(), 0u);
    // A save now changes the data file only.
    a.open(1);
    a.record[2] = "Changed";
    a.data.write(a.pos(), a.record);
    EXPECT_EQ(readFile(backup), one + two + three);
  }
}

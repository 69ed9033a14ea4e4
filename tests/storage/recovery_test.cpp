// What the next open of the data file makes of what an interrupted operation left behind: a
// write that dies at any of its file calls (the last one perhaps half done) is undone by its
// journal, a deletion stopped anywhere leaves the old or the new file and a backup of its own,
// and leftovers of older versions or of anyone else are put right or left alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <set>

#include "storage_fixture.h"

namespace {

using namespace storage_test;
namespace fs = std::filesystem;

// Dies, as a power cut would, at its n-th call that changes a file: a write then puts only
// half its bytes, and from then on every change fails, so nothing is undone before the next
// program opens the file.
class DyingFileSystem : public platform::FileSystem {
 public:
  explicit DyingFileSystem(int dieAt) : dieAt_(dieAt) {}
  int changes() const { return changes_; }
  bool dead() const { return dead_; }

  int open(const std::string& p, int flags, int mode) override {
    if ((flags & (O_CREAT | O_TRUNC)) && dies()) return -EIO;
    return FileSystem::open(p, flags, mode);
  }
  long pwrite(int fd, const void* buf, size_t n, off_t off) override {
    if (dies()) {
      if (dieAt_ == changes_ && n > 1) FileSystem::pwrite(fd, buf, n / 2, off);
      return -EIO;
    }
    return FileSystem::pwrite(fd, buf, n, off);
  }
  int truncate(int fd, off_t len) override { return dies() ? -EIO : FileSystem::truncate(fd, len); }
  int fsync(int fd) override { return dies() ? -EIO : FileSystem::fsync(fd); }
  int dataSync(int fd) override { return dies() ? -EIO : FileSystem::dataSync(fd); }
  int rename(const std::string& a, const std::string& b) override {
    return dies() ? -EIO : FileSystem::rename(a, b);
  }
  int unlink(const std::string& p) override { return dies() ? -EIO : FileSystem::unlink(p); }
  int link(const std::string& a, const std::string& b) override {
    return dies() ? -EIO : FileSystem::link(a, b);
  }

 private:
  bool dies() {
    if (dead_) return true;
    dead_ = ++changes_ == dieAt_;
    return dead_;
  }
  int dieAt_;
  int changes_ = 0;
  bool dead_ = false;
};

std::set<std::string> namesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

bool sameInode(const std::string& a, const std::string& b) {
  struct stat x {
  }, y{};
  return ::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0 && x.st_ino == y.st_ino;
}

std::string records(const Edition& ed, int n) {
  std::string bytes;
  for (int i = 1; i <= n; ++i) bytes += character(ed.layout, "Solo", "NPC " + std::to_string(i));
  return bytes;
}

// One write operation on a folder holding `start` as data file and "older" as backup.
struct Operation {
  const char* name;
  storage::Outcome (*run)(App&);
};

const Operation kOperations[] = {{"save of a new character",
                                  [](App& a) {
                                    a.dialogues.blankWorkingRecord(a.record);
                                    a.record[1] = "Y";
                                    a.record[2] = "Newcomer";
                                    return a.data.write(a.pos(), a.record);
                                  }},
                                 {"save over a stored one",
                                  [](App& a) {
                                    a.open(2);
                                    a.record[2] = "Renamed";
                                    return a.data.write(a.pos(), a.record);
                                  }},
                                 {"append of many",
                                  [](App& a) {
                                    std::vector<editions::WorkingRecord> many(5);
                                    for (auto& r : many) r[2] = "Imported";
                                    int first = 0;
                                    return a.data.append(many, first);
                                  }},
                                 {"deletion", [](App& a) {
                                    a.open(2);
                                    return a.data.remove(a.pos());
                                  }}};

// Fails its n-th call that changes or flushes a file, once, with EIO; every other call goes
// through, as a disk that has one bad moment.
class FailingOnceFileSystem : public platform::FileSystem {
 public:
  explicit FailingOnceFileSystem(int failAt) : failAt_(failAt) {}
  bool failed() const { return calls_ >= failAt_; }

  int open(const std::string& p, int flags, int mode) override {
    if ((flags & (O_CREAT | O_TRUNC)) && fails()) return -EIO;
    return FileSystem::open(p, flags, mode);
  }
  long pwrite(int fd, const void* buf, size_t n, off_t off) override {
    return fails() ? -EIO : FileSystem::pwrite(fd, buf, n, off);
  }
  int truncate(int fd, off_t len) override {
    return fails() ? -EIO : FileSystem::truncate(fd, len);
  }
  int fsync(int fd) override { return fails() ? -EIO : FileSystem::fsync(fd); }
  int dataSync(int fd) override { return fails() ? -EIO : FileSystem::dataSync(fd); }
  int rename(const std::string& a, const std::string& b) override {
    return fails() ? -EIO : FileSystem::rename(a, b);
  }
  int unlink(const std::string& p) override { return fails() ? -EIO : FileSystem::unlink(p); }
  int link(const std::string& a, const std::string& b) override {
    return fails() ? -EIO : FileSystem::link(a, b);
  }

 private:
  bool fails() { return ++calls_ == failAt_; }
  int failAt_;
  int calls_ = 0;
};

// The tools' bulk append and their save of a character read before, besides.
const Operation kToolOperations[] = {
    {"append in blocks",
     [](App& a) {
       const int length = a.data.layout().recordLength;
       int first = 0;
       return a.data.appendRecords(
           700,
           [&](std::string& bytes, int n) { bytes.append(static_cast<size_t>(n * length), 'b'); },
           first);
     }},
    {"saves of several stored ones at once",
     [](App& a) {
       a.open(1);
       storage::Position first = a.pos();
       editions::WorkingRecord one = a.record;
       one[2] = "First";
       a.open(3);
       storage::Position third = a.pos();
       editions::WorkingRecord three = a.record;
       three[2] = "Third";
       size_t changed = 0;
       return a.data.writeAllIf({{&first, &one, storage::recordHash(first.recordImage)},
                                 {&third, &three, storage::recordHash(third.recordImage)}},
                                changed);
     }},
    {"save over a stored one while it holds what was read", [](App& a) {
       a.open(2);
       const std::uint64_t read = storage::recordHash(a.pos().recordImage);
       a.record[2] = "Renamed";
       return a.data.writeIf(a.pos(), a.record, read);
     }}};

std::vector<Operation> allOperations() {
  std::vector<Operation> all(std::begin(kOperations), std::end(kOperations));
  all.insert(all.end(), std::begin(kToolOperations), std::end(kToolOperations));
  return all;
}

TEST(Recovery, AnOperationDyingAtAnyCallLeavesTheOldOrTheNewFileOnceOpenedAgain) {
  for (const Edition* ed : kEditions) {
    const std::string start = records(*ed, 4);
    const std::string dataName(ed->storage.dataFile), backupName(ed->storage.backupFile);
    for (const Operation& op : allOperations()) {
      SCOPED_TRACE(std::string(ed->version) + " " + op.name);
      std::string finished;
      std::set<std::string> names;
      {
        App a(*ed);
        writeBytes(a.dataPath(), start);
        writeBytes(a.path(backupName), "older");
        op.run(a);
        finished = readFile(a.dataPath());
        names = namesIn(a.dir.path());
      }
      ASSERT_NE(finished, start);
      for (int n = 1;; ++n) {
        SCOPED_TRACE("dying at change " + std::to_string(n));
        DyingFileSystem dying(n);
        App a(*ed, &dying);
        writeBytes(a.dataPath(), start);
        writeBytes(a.path(backupName), "older");
        try {
          op.run(a);
        } catch (const platform::AbandonAction&) {
        }
        if (!dying.dead()) break;
        // The next program opens the file.
        App next(*ed, nullptr, a.dir.path().string() + "/");
        EXPECT_GE(next.data.count(), 0);
        const std::string now = readFile(a.dataPath());
        EXPECT_TRUE(now == start || now == finished) << now.size() << " bytes";
        EXPECT_EQ(namesIn(a.dir.path()), names);
        const std::string backup = readFile(a.path(backupName));
        EXPECT_TRUE(backup == "older" || backup == start);
        EXPECT_FALSE(sameInode(a.path(backupName), a.dataPath()));
      }
    }
  }
}

TEST(Recovery, ADeletionGivenUpBetweenItsRenamesLeavesABackupThatNoSaveChanges) {
  for (const Edition* ed : kEditions) {
    SCOPED_TRACE(ed->version);
    App a(*ed);
    const std::string start = records(*ed, 3);
    writeBytes(a.dataPath(), start);
    writeBytes(a.path(ed->storage.backupFile), "older");
    a.open(1);
    // The compacted copy cannot take the data file's name (Esc at the error message).
    a.fs.fail("rename", {EIO, 0, 1, ".tmp"});
    EXPECT_THROW(a.data.remove(a.pos()), platform::AbandonAction);
    a.fs.heal();
    EXPECT_EQ(readFile(a.dataPath()), start);
    EXPECT_EQ(namesIn(a.dir.path()), (std::set<std::string>{std::string(ed->storage.dataFile),
                                                            std::string(ed->storage.backupFile)}));
    // Saves after it leave the backup as it was.
    const std::string backup = readFile(a.path(ed->storage.backupFile));
    for (int i = 0; i < 2; ++i) {
      a.dialogues.blankWorkingRecord(a.record);
      a.record[1] = "Y";
      a.record[2] = "Later " + std::to_string(i);
      a.data.write(a.pos(), a.record);
    }
    EXPECT_EQ(readFile(a.path(ed->storage.backupFile)), backup);
  }
}

TEST(Recovery, LeftoversArePutRightOrLeftAlone) {
  const Edition& ed = kEdition20;
  const std::string start = records(ed, 2);
  struct Case {
    const char* what;
    void (*leave)(App&, const std::string& start);
    std::set<std::string> namesAfter;
    std::string backupAfter;  // "" for none
  } cases[] = {
      {"a backup that is the data file under a second name (an older version's deletion)",
       [](App& a, const std::string&) {
         fs::create_hard_link(a.dataPath(), a.path("Kornpc02.bak"));
       },
       {"Kornpc02.dat", "Kornpc02.bak"},
       start},
      {"the data file's second name of a deletion stopped before its rename",
       [](App& a, const std::string&) {
         writeBytes(a.path("Kornpc02.bak"), "older");
         fs::create_hard_link(a.dataPath(), a.path("Kornpc02.bak.new"));
         writeBytes(a.path("Kornpc02.tmp"), "half a copy");
       },
       {"Kornpc02.dat", "Kornpc02.bak"},
       "older"},
      {"the replaced file's second name of a deletion stopped after its rename",
       [](App& a, const std::string&) {
         writeBytes(a.path("Kornpc02.bak"), "older");
         writeBytes(a.path("Kornpc02.bak.new"), "the file before the deletion");
       },
       {"Kornpc02.dat", "Kornpc02.bak"},
       "the file before the deletion"},
      {"a copy of a backup being made",
       [](App& a, const std::string&) { writeBytes(a.path("Kornpc02.bak.part"), "half"); },
       {"Kornpc02.dat"},
       ""},
      {"a journal that was never written to its end",
       [](App& a, const std::string&) { writeBytes(a.path("Kornpc02.jnl"), "KORVA JOURNAL 1 8"); },
       {"Kornpc02.dat"},
       ""},
      {"a link planted at the copy's name while the backup is the data file itself",
       [](App& a, const std::string&) {
         fs::create_hard_link(a.dataPath(), a.path("Kornpc02.bak"));
         fs::create_symlink(a.path("elsewhere"), a.path("Kornpc02.bak.part"));
       },
       {"Kornpc02.dat", "Kornpc02.bak"},
       start},
      {"a named pipe planted there",
       [](App& a, const std::string&) {
         fs::create_hard_link(a.dataPath(), a.path("Kornpc02.bak"));
         ASSERT_EQ(::mkfifo(a.path("Kornpc02.bak.part").c_str(), 0600), 0);
       },
       {"Kornpc02.dat", "Kornpc02.bak"},
       start},
      {"links under the side files' names, which are not ours",
       [](App& a, const std::string&) {
         for (const char* name : {"Kornpc02.tmp", "Kornpc02.jnl", "Kornpc02.bak.new"})
           fs::create_symlink(a.dataPath(), a.path(name));
       },
       {"Kornpc02.dat", "Kornpc02.tmp", "Kornpc02.jnl", "Kornpc02.bak.new"},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    App a(ed);
    writeBytes(a.dataPath(), start);
    c.leave(a, start);
    EXPECT_EQ(a.data.count(), 2);
    EXPECT_EQ(readFile(a.dataPath()), start);
    EXPECT_EQ(namesIn(a.dir.path()), c.namesAfter);
    if (!c.backupAfter.empty()) {
      EXPECT_EQ(readFile(a.path("Kornpc02.bak")), c.backupAfter);
      EXPECT_FALSE(sameInode(a.path("Kornpc02.bak"), a.dataPath()));
    }
    EXPECT_TRUE(a.trap.seen.empty());
  }
}

TEST(Recovery, AJournalOfAnotherFileCutsNothing) {
  // A write that died on one data file; that file is then replaced by another (a backup copied
  // over it): the journal must not cut the other file.
  const Edition& ed = kEdition20;
  DyingFileSystem dying(5);
  App a(ed, &dying);
  writeBytes(a.dataPath(), records(ed, 2));
  std::vector<editions::WorkingRecord> many(3);
  int first = 0;
  EXPECT_THROW(a.data.append(many, first), platform::AbandonAction);
  ASSERT_TRUE(fs::exists(a.path("Kornpc02.jnl")));
  // Made beside it and renamed over it, so that it is another file, never the old one's inode
  // used again.
  const std::string other = records(ed, 1) + records(ed, 4);
  writeBytes(a.path("other"), other);
  fs::rename(a.path("other"), a.dataPath());
  App next(ed, nullptr, a.dir.path().string() + "/");
  EXPECT_EQ(next.data.count(), 5);
  EXPECT_EQ(readFile(a.dataPath()), other);
  EXPECT_FALSE(fs::exists(a.path("Kornpc02.jnl")));
}

TEST(Recovery, SavesDeletionsAndAppendsAreOnTheDiskBeforeTheyReturn) {
  // A failing flush is a failed operation: reported, and the data file as it was.
  for (const Operation& op : kOperations) {
    SCOPED_TRACE(op.name);
    const std::string start = records(kEdition20, 4);
    App a(kEdition20);
    writeBytes(a.dataPath(), start);
    op.run(a);
    EXPECT_GT(a.fs.calls("dataSync") + a.fs.calls("fsync"), 0);
    App failing(kEdition20);
    writeBytes(failing.dataPath(), start);
    failing.fs.fail("dataSync", {EIO, 0, -1, ""});
    failing.fs.fail("fsync", {EIO, 0, -1, ""});
    EXPECT_THROW(op.run(failing), platform::AbandonAction);
    EXPECT_EQ(failing.trap.seen.front(), platform::err::DeviceIoError);
    failing.fs.heal();
    EXPECT_EQ(failing.data.count(), 4);
    EXPECT_EQ(readFile(failing.dataPath()), start);
  }
}

TEST(Recovery, TheReportOfAnOperationWithOneFailedCallMatchesTheFileItLeaves) {
  // Before its commit point an operation that fails is undone and reported as failed (the
  // trap); after it the change stands and the outcome says it was not confirmed.
  for (const Operation& op : kOperations) {
    SCOPED_TRACE(op.name);
    const Edition& ed = kEdition20;
    const std::string start = records(ed, 4);
    std::string finished;
    std::set<std::string> names;
    {
      App a(ed);
      writeBytes(a.dataPath(), start);
      writeBytes(a.path("Kornpc02.bak"), "older");
      ASSERT_EQ(op.run(a), storage::Outcome::Done);
      finished = readFile(a.dataPath());
      names = namesIn(a.dir.path());
    }
    int unconfirmed = 0;
    for (int n = 1;; ++n) {
      SCOPED_TRACE("failing call " + std::to_string(n));
      FailingOnceFileSystem failing(n);
      App a(ed, &failing);
      writeBytes(a.dataPath(), start);
      writeBytes(a.path("Kornpc02.bak"), "older");
      std::optional<storage::Outcome> outcome;
      try {
        outcome = op.run(a);
      } catch (const platform::AbandonAction&) {
      }
      if (!failing.failed()) break;
      if (!outcome) {
        EXPECT_FALSE(a.trap.seen.empty());
        EXPECT_EQ(readFile(a.dataPath()), start);
      } else {
        EXPECT_EQ(*outcome, storage::Outcome::Unconfirmed);
        EXPECT_TRUE(a.trap.seen.empty());
        EXPECT_EQ(readFile(a.dataPath()), finished);
        ++unconfirmed;
      }
      App next(ed, nullptr, a.dir.path().string() + "/");
      EXPECT_GE(next.data.count(), 0);
      EXPECT_EQ(readFile(a.dataPath()), outcome ? finished : start);
      const std::set<std::string> before{"Kornpc02.dat", "Kornpc02.bak"};
      EXPECT_EQ(namesIn(a.dir.path()), outcome ? names : before);
      EXPECT_EQ(readFile(a.path("Kornpc02.bak")),
                outcome && std::string(op.name) == "deletion" ? start : "older");
    }
    EXPECT_GT(unconfirmed, 0);
  }
}

}  // namespace

TEST(Recovery, AJournalAsEarlierVersionsWroteItIsUndoneOnlyWhenItsCheckMatches) {
  // A save of record 2 that died after writing half of it, left by an earlier version: its
  // journal holds the file's device and inode, the old length and offset, the FNV-1a of
  // record 1 and record 2's old bytes. The open that follows puts record 2 back, unless record
  // 1 no longer has that fingerprint: the journal is then of another state of the file, and
  // only removed.
  for (const auto* ed : kEditions) {
    for (const bool matches : {true, false}) {
      SCOPED_TRACE(std::string(ed->version) + (matches ? " matching" : " another record 1"));
      App a(*ed);
      const auto& layout = ed->layout;
      const std::string one = character(layout, "Cop", "One"),
                        two = character(layout, "Solo", "Two");
      std::string torn = two;
      torn.replace(0, torn.size() / 2, std::string(torn.size() / 2, 'X'));
      writeBytes(a.dataPath(), one + torn);
      struct stat st {};
      ASSERT_EQ(::stat(a.dataPath().c_str(), &st), 0);
      const std::string checked = matches ? one : character(layout, "Cop", "Other");
      std::uint64_t fnv = 14695981039346656037ULL;
      for (const unsigned char c : checked) fnv = (fnv ^ c) * 1099511628211ULL;
      const std::string head = "KORVA JOURNAL 1 " + std::to_string(st.st_dev) + " " +
                               std::to_string(st.st_ino) + " " + std::to_string(2 * one.size()) +
                               " " + std::to_string(one.size()) + " " + std::to_string(fnv) + " " +
                               std::to_string(two.size()) + "\n";
      writeBytes(a.path(ed->storage.journalFile), head + two);
      EXPECT_EQ(a.data.count(), 2);
      EXPECT_EQ(readFile(a.dataPath()), one + (matches ? two : torn));
      EXPECT_FALSE(fs::exists(a.path(ed->storage.journalFile)));
    }
  }
}

TEST(Recovery, AWriteAbandonedAfterEveryFileWasClosedIsStillUndoneAndLeavesNoJournal) {
  // The programs' trap closes every open file before an abandoned action unwinds.
  for (const auto* ed : kEditions) {
    SCOPED_TRACE(ed->version);
    App a(*ed);
    const std::string start = character(ed->layout, "Cop", "One");
    writeBytes(a.dataPath(), start);
    a.trap.onError = [&](int) { a.plat.files.closeAll(); };
    a.fs.fail("pwrite", {EFBIG, 1, -1, ""});  // the journal is written, the record is not
    a.dialogues.blankWorkingRecord(a.record);
    a.record[1] = "Y";
    a.record[2] = "Too Large";
    EXPECT_THROW(a.data.write(a.pos(), a.record), platform::AbandonAction);
    EXPECT_FALSE(a.trap.seen.empty());
    EXPECT_EQ(readFile(a.dataPath()), start);
    EXPECT_FALSE(fs::exists(a.path(ed->storage.journalFile)));
  }
}

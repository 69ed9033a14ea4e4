// The lock kinds of the data file's operations: a save or a deletion needs the file to itself,
// so it waits out even a reader's shared lock, while reading goes ahead beside one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>

#include "storage_fixture.h"

using storage_test::App;
using storage_test::character;
using storage_test::kEdition20;
using storage_test::readFile;
using storage_test::writeBytes;

TEST(ExclusiveLock, ASaveOrDeletionWaitsOutAnotherCopysSharedLockThenIsASharingConflict) {
  App a(kEdition20);
  const auto& layout = editions::kLayout20;
  const std::string before = character(layout, "Cop", "Held") + character(layout, "Solo", "Second");
  writeBytes(a.dataPath(), before);
  a.plat.files.setLockWait(std::chrono::milliseconds(50));
  // Another copy reading the file: a shared lock on a descriptor of its own.
  const int holder = ::open(a.dataPath().c_str(), O_RDONLY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_SH | LOCK_NB), 0);

  struct Op {
    const char* name;
    bool changes;
    void (*run)(App&);
  } ops[] = {{"read", false, [](App& s) { s.data.read(s.pos(), s.record); }},
             {"count", false, [](App& s) { s.dialogues.blankWorkingRecord(s.record); }},
             {"save", true, [](App& s) { s.data.write(s.pos(), s.record); }},
             {"delete", true, [](App& s) { s.data.remove(s.pos()); }}};
  for (const Op& op : ops) {
    SCOPED_TRACE(op.name);
    a.trap.seen.clear();
    a.pos().recordNumber = 1;
    a.pos().recordImage = before.substr(0, static_cast<size_t>(layout.recordLength));
    for (auto& t : a.record) t.clear();
    a.record[2] = "Overwritten";
    if (op.changes) {
      EXPECT_THROW(op.run(a), platform::AbandonAction);
      EXPECT_EQ(a.trap.seen, std::vector<int>{platform::err::PermissionDenied});
    } else {
      op.run(a);
      EXPECT_EQ(a.trap.seen, std::vector<int>{});
    }
    EXPECT_EQ(readFile(a.dataPath()), before);
    EXPECT_EQ(a.plat.files.openCount(), 0u);
  }
  ::close(holder);
  // Once the reader is gone the save goes ahead.
  a.trap.seen.clear();
  a.pos().recordNumber = 1;
  a.pos().recordImage = before.substr(0, static_cast<size_t>(layout.recordLength));
  a.data.write(a.pos(), a.record);
  EXPECT_EQ(a.trap.seen, std::vector<int>{});
  EXPECT_EQ(readFile(a.dataPath()).substr(static_cast<size_t>(layout.fields[2].offset), 11),
            "Overwritten");
}

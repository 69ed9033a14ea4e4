// The retrieve list kept between openings: an unchanged file is not read again, every kind of
// change is, and times that cannot tell a change are never trusted; a deletion hands back the
// list that reading the compacted file would give; the kept order follows the keys; and the
// fingerprint of a record tells a change of any one byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "storage_fixture.h"

namespace {

using namespace storage_test;

// The real file system, the bytes read from files counted, with the times of open files put
// back by an hour (a file last changed long ago, whose list is kept) or held at one value.
class ClockedFileSystem : public platform::FileSystem {
 public:
  std::optional<long long> frozenNs;
  long long bytesRead = 0;

  long pread(int fd, void* buf, size_t n, off_t off) override {
    const long r = FileSystem::pread(fd, buf, n, off);
    if (r > 0) bytesRead += r;
    return r;
  }
  int status(int fd, platform::FileStatus& st) override {
    const int r = FileSystem::status(fd, st);
    constexpr long long kHour = 3'600'000'000'000LL;
    st.modifiedNs = frozenNs ? *frozenNs : st.modifiedNs - kHour;
    st.changedNs = frozenNs ? *frozenNs : st.changedNs - kHour;
    return r;
  }
};

long long nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A file's times move on a clock tick of a few milliseconds: a change made right after the
// list was read could keep them, which the time the program lets a change settle rules out.
// Tests that put the times back by an hour wait a few ticks instead.
void nextTick() {
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

// Record n's name field rewritten in place: same size, same file.
void renameInPlace(App& a, int n, const std::string& name) {
  const auto& f = a.edition.layout.fields[2];
  std::string v = name;
  v.resize(static_cast<size_t>(f.width), ' ');
  const int fd = ::open(a.dataPath().c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, v.data(), v.size(),
                     static_cast<off_t>(n - 1) * a.edition.layout.recordLength + f.offset),
            static_cast<ssize_t>(v.size()));
  ::close(fd);
}

// What reading the file afresh lists.
storage::StoredList freshList(App& a, int count) {
  storage::StoredList list;
  a.data.loadList(list, count, [](int) {});
  return list;
}

std::vector<std::string> keysOf(const storage::StoredList& list) {
  std::vector<std::string> keys;
  for (int i = 0; i < list.count; ++i) keys.emplace_back(list.key(i));
  return keys;
}

std::string key(const std::string& role, const std::string& name) {
  std::string k = role;
  k.resize(12, ' ');
  std::string n = name;
  n.resize(25, ' ');
  return k + "     " + n;
}

const auto noProgress = [](int) {};

}  // namespace

TEST(KeptList, AnUnchangedFileIsReadOnceAndEveryKindOfChangeIsSeen) {
  struct Case {
    const char* what;
    std::function<void(App&)> change;
  } cases[] = {
      {"a record rewritten in place", [](App& a) { renameInPlace(a, 2, "Changed"); }},
      {"rewritten with its old modification time put back",
       [](App& a) {
         struct stat before {};
         ASSERT_EQ(::stat(a.dataPath().c_str(), &before), 0);
         renameInPlace(a, 2, "Changed");
         const timespec times[2] = {before.st_atim, before.st_mtim};
         ASSERT_EQ(::utimensat(AT_FDCWD, a.dataPath().c_str(), times, 0), 0);
       }},
      {"replaced by a file of the same size",
       [](App& a) {
         std::string bytes = readFile(a.dataPath());
         const auto& layout = a.edition.layout;
         bytes.replace(static_cast<size_t>(layout.recordLength), layout.recordLength,
                       character(layout, "Nomad", "Changed"));
         writeBytes(a.path("copy"), bytes);
         std::filesystem::rename(a.path("copy"), a.dataPath());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClockedFileSystem fs;
    App a(kEdition20, &fs);
    const auto& layout = a.edition.layout;
    writeBytes(a.dataPath(), character(layout, "Cop", "One") + character(layout, "Nomad", "Two") +
                                 character(layout, "Solo", "Three"));
    storage::StoredList list;
    EXPECT_TRUE(a.data.loadList(list, 3, noProgress));
    EXPECT_EQ(fs.bytesRead, 3 * layout.recordLength);
    fs.bytesRead = 0;
    EXPECT_FALSE(a.data.loadList(list, 3, noProgress));
    EXPECT_EQ(fs.bytesRead, 0);
    nextTick();
    c.change(a);
    EXPECT_TRUE(a.data.loadList(list, 3, noProgress));
    EXPECT_EQ(keysOf(list), (std::vector<std::string>{key("Cop", "One"), key("Nomad", "Changed"),
                                                      key("Solo", "Three")}));
    EXPECT_EQ(list.hashes, freshList(a, 3).hashes);
    // Another count is read again too.
    EXPECT_TRUE(a.data.loadList(list, 2, noProgress));
    EXPECT_EQ(list.count, 2);
  }
}

TEST(KeptList, TimesThatCannotTellAChangeAreNeverTrusted) {
  // Times of a moment ago may not move at the next change; a file system without times (0)
  // never tells one.
  struct Case {
    const char* what;
    long long frozen;
  } cases[] = {{"times of a moment ago", nowNs() - 1'000'000'000LL}, {"no times", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClockedFileSystem fs;
    fs.frozenNs = c.frozen;
    App a(kEdition20, &fs);
    const auto& layout = a.edition.layout;
    writeBytes(a.dataPath(), character(layout, "Cop", "One") + character(layout, "Nomad", "Two"));
    storage::StoredList list;
    EXPECT_TRUE(a.data.loadList(list, 2, noProgress));
    renameInPlace(a, 1, "Changed");
    EXPECT_TRUE(a.data.loadList(list, 2, noProgress));
    EXPECT_EQ(std::string(list.key(0)), key("Cop", "Changed"));
  }
}

TEST(KeptList, ADeletionHandsBackTheListThatReadingTheFileAgainGives) {
  // The deleted record has bytes outside its fields (edition 1.0 keeps it, its fields blank);
  // a name with control bytes comes out of the compaction with blanks; a blank record goes.
  for (const auto* ed : kEditions) {
    SCOPED_TRACE(ed->version);
    App a(*ed);
    const auto& layout = ed->layout;
    const std::string blank(static_cast<size_t>(layout.recordLength), ' ');
    writeBytes(a.dataPath(), makeRecord(layout, {{1, "Y"}, {2, "Doomed"}, {3, "Solo"}}, 'x') +
                                 character(layout, "Cop", "Tab\tName\x01") + blank +
                                 character(layout, "Fixer", "Last"));
    a.dialogues.blankWorkingRecord(a.record);
    storage::StoredList before;
    ASSERT_TRUE(a.data.loadList(before, 4, noProgress));
    storage::StoredList after;
    a.pos().recordNumber = 1;
    ASSERT_EQ(a.data.remove(a.pos(), before.hashes[0], after), storage::Outcome::Done);
    const storage::StoredList fresh = freshList(a, a.pos().recordCount);
    EXPECT_EQ(after.count, a.pos().recordCount);
    EXPECT_EQ(keysOf(after), keysOf(fresh));
    EXPECT_EQ(after.hashes, fresh.hashes);
    EXPECT_EQ(std::string(after.key(after.count - 2)), key("Cop", "Tab Name"));
    EXPECT_FALSE(after.stamp.settled);
  }
}

TEST(KeptList, TheOrderFollowsTheKeysWithEqualKeysInFileOrder) {
  auto listOf = [](const std::vector<std::string>& keys) {
    storage::StoredList list;
    list.restart(4, static_cast<int>(keys.size()));
    for (const std::string& k : keys) {
      list.keys += k;
      list.hashes.push_back(0);
      ++list.count;
    }
    return list;
  };
  auto sorted = [](const std::vector<std::string>& keys) {
    std::vector<int> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
      return keys[static_cast<size_t>(x)] < keys[static_cast<size_t>(y)];
    });
    return order;
  };
  // Steps on one kept order: the keys after each, and the entry a deletion took (-1: none).
  struct Step {
    const char* what;
    std::vector<std::string> keys;
    int removed;
  } steps[] = {
      {"first", {"Solo", "Cop ", "Nomd", "Cop ", "\xe9tai", "Cop ", "Adam"}, -1},
      {"the same keys again", {"Solo", "Cop ", "Nomd", "Cop ", "\xe9tai", "Cop ", "Adam"}, -1},
      {"one deleted", {"Solo", "Cop ", "Cop ", "\xe9tai", "Cop ", "Adam"}, 2},
      {"one deleted, another changed", {"Solo", "Cop ", "\xe9tai", "Zed ", "Adam"}, 1},
      {"told of a deletion that left other keys", {"Solo", "Cop ", "Adam", "Zed "}, 2},
      {"read again, changed", {"Adam", "Cop ", "Solo", "Zed "}, -1},
      {"nothing left", {}, 0},
  };
  storage::ListOrder order;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const storage::StoredList list = listOf(s.keys);
    EXPECT_EQ(order.of(list, s.removed), sorted(s.keys));
    std::vector<int> plain;
    storage::sortList(list, plain);
    EXPECT_EQ(plain, sorted(s.keys));
  }
}

TEST(KeptList, ADeletionFromTheListReadsTheFileOnceAndAnUnchangedFileNotAtAll) {
  ClockedFileSystem fs;
  App a(kEdition20, &fs);
  const auto& layout = a.edition.layout;
  const long long length = layout.recordLength;
  writeBytes(a.dataPath(), character(layout, "Solo", "Dee") + character(layout, "Cop", "Ann") +
                               character(layout, "Nomad", "Cy") + character(layout, "Cop", "Bo"));
  a.dialogues.blankWorkingRecord(a.record);
  // Bytes read by each opening of the list, and what it shows.
  struct Pass {
    const char* keys;
    long long read;  // records read
  } passes[] = {
      {"<Esc>", 4},                 // the list read
      {"<Esc>", 0},                 // kept
      {"<Home><F3>y<Esc>", 1 + 4},  // the record checked, the compaction; the list it left shown
      {"<Esc>", 3},                 // another file now
      {"<Esc>", 0},
  };
  for (const Pass& p : passes) {
    SCOPED_TRACE(p.keys);
    fs.bytesRead = 0;
    a.keys(p.keys);
    a.retrieve();
    EXPECT_EQ(fs.bytesRead, p.read * length);
  }
  EXPECT_EQ(readFile(a.dataPath()), character(layout, "Solo", "Dee") +
                                        character(layout, "Nomad", "Cy") +
                                        character(layout, "Cop", "Bo"));
  // The list after the deletion, as shown.
  EXPECT_EQ(a.pos().storedNames[0], key("Cop", "Bo"));
  EXPECT_EQ(a.pos().storedNames[1], key("Nomad", "Cy"));
  EXPECT_EQ(a.pos().storedNames[2], key("Solo", "Dee"));
  EXPECT_EQ(a.pos().storedNames[3], "");
  // Picking from the kept list loads the record that holds the character.
  a.keys("<Home><Down><Enter>");
  a.retrieve();
  EXPECT_EQ(a.retrievedFlag, "Y");
  EXPECT_EQ(a.pos().recordNumber, 2);
  EXPECT_EQ(a.record[2].substr(0, 2), "Cy");
}

TEST(KeptList, TheFingerprintTellsAChangeOfAnyOneByte) {
  for (const size_t size : {size_t{2048}, size_t{1536}, size_t{45}}) {
    SCOPED_TRACE(size);
    std::string record(size, ' ');
    unsigned seed = 7;
    for (char& c : record) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
    const std::uint64_t h = storage::recordHash(record);
    for (size_t i = 0; i < size; ++i) {
      for (const unsigned char flip : {0x01, 0x80, 0xff}) {
        std::string changed = record;
        changed[i] = static_cast<char>(changed[i] ^ flip);
        ASSERT_NE(storage::recordHash(changed), h) << "byte " << i;
      }
    }
    // A record one zero byte longer is another record.
    EXPECT_NE(storage::recordHash(record + std::string(1, '\0')), h);
  }
}

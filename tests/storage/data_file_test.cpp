// The data file: layout round trips, counting, and deletion with compaction.
#include "storage/data_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/cp437.h"
#include "storage_fixture.h"

using namespace cp437::literals;
using storage_test::App;
using storage_test::character;
using storage_test::makeRecord;
using storage_test::readFile;
using storage_test::writeBytes;

namespace {

using storage_test::Edition;
using storage_test::kEdition10;
using storage_test::kEdition20;
using storage_test::kEditions;

// Bytes below 33 as blanks: what compaction makes of a kept record.
std::string compacted(std::string r) {
  // The cast to unsigned char matters where char is signed: byte 0x82 would otherwise compare as
  // -126, fall below 33, and letters from the upper half of the code page would be expected as
  // blanks.
  for (char& c : r)
    if (static_cast<unsigned char>(c) < 33) c = ' ';
  return r;
}

}  // namespace

TEST(DataFile, FieldWidthsFollowTheLayout) {
  const auto w20 = storage::fieldWidths(editions::kLayout20);
  const auto w10 = storage::fieldWidths(editions::kLayout10);
  // A width of 0 marks a field the edition's file does not hold: fields 68 and 80 exist only in
  // layout 2.0, and 81 and 100 exist in neither. Fields are counted from 1, so the field number
  // indexes the result directly.
  struct Case {
    int field, width20, width10;
  } cases[] = {{1, 1, 1},    {2, 25, 25},  {3, 12, 12},  {15, 2, 1},   {26, 38, 32},
               {28, 50, 12}, {29, 15, 12}, {43, 15, 12}, {48, 30, 20}, {58, 75, 75},
               {67, 75, 75}, {68, 22, 0},  {80, 2, 0},   {81, 0, 0},   {100, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(w20[c.field], c.width20) << c.field;
    EXPECT_EQ(w10[c.field], c.width10) << c.field;
  }
}

TEST(DataFile, RoundTripByteForByteInBothEditions) {
  for (const Edition* ed : kEditions) {
    SCOPED_TRACE(ed->version);
    App a(*ed);
    const editions::RecordLayout& layout = ed->layout;
    // Besides clearing the fields, this sets the position to the next free record, which is 1
    // because the data file is still empty. The write below therefore appends.
    a.dialogues.blankWorkingRecord(a.record);
    ASSERT_EQ(a.pos().recordNumber, 1);
    // Every field holds a different text that fills it exactly, with bytes above 127.
    std::string expected(layout.recordLength, ' ');
    for (int k = 1; k <= 100; ++k) {
      const int width = layout.width(k);
      std::string text;
      // Odd fields get a run that stays within 33 to 122 and begins at a different byte from field
      // to field. Field 3, for example, starts at 33 + 3 = 36, then 37, so a shift by one byte
      // shows up. Even fields are filled with byte 130, which must pass through unsigned.
      for (int i = 0; i < width; ++i) text += static_cast<char>(k % 2 ? 33 + (k + i) % 90 : 130);
      // A field of width 0 gets a text on purpose: it must not reach the file, and reading must
      // bring it back as an empty string rather than leave it standing.
      a.record[k] = width > 0 ? text : "not in the file";
      // The expected record starts as blanks and only fields are laid over it, so the comparison
      // also demands that a fresh record has blanks between its fields.
      if (width > 0) expected.replace(layout.fields[k].offset, width, text);
    }
    a.data.write(a.pos(), a.record);
    EXPECT_EQ(readFile(a.dataPath()), expected);

    editions::WorkingRecord before = a.record;
    // Overwriting each entry first proves that read sets the fields itself. Entry 101 lies past
    // the last field, so it has to keep this text.
    for (auto& t : a.record) t = "stale";
    a.data.read(a.pos(), a.record);
    for (int k = 1; k <= 100; ++k)
      EXPECT_EQ(a.record[k], layout.width(k) > 0 ? before[k] : "") << k;
    EXPECT_EQ(a.record[101], "stale");
    EXPECT_TRUE(a.trap.seen.empty());
    EXPECT_EQ(a.plat.files.openCount(), 0u);
  }
}

// On writing, a value is cut at its field's width or filled up with blanks, and reading returns
// the padded text rather than the original one. "Ann" in the 25 wide field 2 comes back with 22
// blanks behind it.
TEST(DataFile, ValuesAreCutAndFilledToTheirWidths) {
  for (const Edition* ed : kEditions) {
    SCOPED_TRACE(ed->version);
    App a(*ed);
    a.dialogues.blankWorkingRecord(a.record);
    a.record[1] = "Y";
    a.record[2] = "Ann";
    a.record[3] = "Corporate Exe";  // 13 characters for a 12-character field
    // The literal is split because a hex escape takes as many hex digits as follow it: written in
    // one piece, the "e" would become part of the escape.
    a.record[58] =
        "Ren\x82"
        "e";
    a.data.write(a.pos(), a.record);
    // No record number has to be set here, because after the append the position still points at
    // the record just written.
    a.data.read(a.pos(), a.record);
    EXPECT_EQ(a.record[2], "Ann" + std::string(22, ' '));
    EXPECT_EQ(a.record[3], "Corporate Ex");
    // Five characters and 70 blanks make up the 75 of field 58.
    EXPECT_EQ(a.record[58],
              "Ren\x82"
              "e" +
                  std::string(70, ' '));
    EXPECT_EQ(a.record[4], " ");
  }
}

TEST(DataFile, RewriteKeepsGapBytesAndOtherRecords) {
  App a(kEdition20);
  const auto& layout = editions::kLayout20;
  // Each record gets its own filler between the fields. Finding 'h' there after the rewrite shows
  // that the write kept the gap bytes of record 2, and neither blanked them nor took those of
  // record 1.
  std::string first = makeRecord(layout, {{1, "Y"}, {2, "Kept"}}, 'g');
  std::string second = makeRecord(layout, {{1, "Y"}, {2, "Old Name"}}, 'h');
  writeBytes(a.dataPath(), first + second);
  a.pos().recordNumber = 2;
  a.data.read(a.pos(), a.record);
  a.record[2] = "New Name";
  a.data.write(a.pos(), a.record);
  EXPECT_EQ(readFile(a.dataPath()), first + makeRecord(layout, {{1, "Y"}, {2, "New Name"}}, 'h'));
}

TEST(DataFile, AppendingCreatesTheFileAndOneRecordEach) {
  App a(kEdition10);
  a.dialogues.blankWorkingRecord(a.record);
  EXPECT_EQ(a.pos().recordCount, 0);
  EXPECT_EQ(readFile(a.dataPath()), "");  // created empty by the first open
  for (int n = 1; n <= 2; ++n) {
    // Blanking again before each save moves the position on to count + 1. Without it the second
    // save would go to the record just written instead of appending.
    a.dialogues.blankWorkingRecord(a.record);
    ASSERT_EQ(a.pos().recordNumber, n);
    a.record[2] = "NPC " + std::to_string(n);
    a.data.write(a.pos(), a.record);
    EXPECT_EQ(readFile(a.dataPath()).size(), 1536u * n);
  }
}

TEST(DataFile, CountRoundsATrailingPartialRecord) {
  // The count is the file size divided by 2048, rounded to the nearest whole number. 2 * 2048 +
  // 1100 is 2.54 records and gives 3, while a tail of 900 gives 2.44 and so 2. A lone 700 bytes is
  // 0.34 and counts as none.
  struct Case {
    size_t bytes;
    int count;
  } cases[] = {{0, 0}, {2048, 1}, {2 * 2048 + 1100, 3}, {2 * 2048 + 900, 2}, {700, 0}};
  for (const Case& c : cases) {
    App a(kEdition20);
    writeBytes(a.dataPath(), std::string(c.bytes, 'x'));
    for (auto& t : a.record) t = "old";
    a.dialogues.blankWorkingRecord(a.record);
    EXPECT_EQ(a.pos().recordCount, c.count) << c.bytes;
    EXPECT_EQ(a.pos().recordNumber, c.count + 1) << c.bytes;
    for (const auto& t : a.record) EXPECT_EQ(t, "");
  }
}

TEST(DataFile, EmptyDataPathMeansTheCurrentDirectory) {
  App a(kEdition20, nullptr, "");
  // With no data path the file name is used without a folder, so the working directory has to be
  // the temporary one for the file to land where the check looks.
  testing_support::ChangeDir cd(a.dir.path());
  a.dialogues.blankWorkingRecord(a.record);
  a.record[2] = "Here";
  a.data.write(a.pos(), a.record);
  EXPECT_EQ(readFile(a.path("Kornpc02.dat")).size(), 2048u);
}

TEST(DataFile, ALockHeldElsewhereIsWaitedForThenASharingConflict) {
  App a(kEdition20);
  writeBytes(a.dataPath(), character(editions::kLayout20, "Cop", "Held"));
  const std::string before = readFile(a.dataPath());
  // The lambdas capture nothing, which lets them convert to plain function pointers. Each one runs
  // a different entry point into the data file, so the waiting is checked for counting, reading,
  // writing and deleting alike.
  struct Op {
    const char* name;
    void (*run)(App&);
  } ops[] = {{"blank", [](App& s) { s.dialogues.blankWorkingRecord(s.record); }},
             {"read", [](App& s) { s.data.read(s.pos(), s.record); }},
             {"write", [](App& s) { s.data.write(s.pos(), s.record); }},
             {"delete", [](App& s) { s.data.remove(s.pos()); }}};
  // Puts the position back on record 1 with the stored bytes as its image. The operations before
  // it have moved the position, and a write or deletion with an image that no longer matches would
  // be refused as changed instead of testing the lock.
  auto prepare = [&] {
    a.trap.seen.clear();
    a.pos().recordNumber = 1;
    a.pos().recordImage = readFile(a.dataPath());
  };
  // Held for a moment, as by another copy saving: the operation waits and then goes ahead.
  for (const Op& op : ops) {
    writeBytes(a.dataPath(), before);
    prepare();
    // flock ties a lock to the open file, not to the process. A second open in this same process
    // therefore conflicts just as one from another program would, and closing the descriptor
    // releases the lock.
    const int fd = ::open(a.dataPath().c_str(), O_RDWR);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    std::thread release([fd] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      ::close(fd);
    });
    // Starts while the lock is held and has to outlast its 100 milliseconds. An empty trap list
    // afterwards means that the wait was not reported as an error.
    op.run(a);
    release.join();
    EXPECT_EQ(a.trap.seen, std::vector<int>{}) << op.name;
    EXPECT_EQ(a.plat.files.openCount(), 0u) << op.name;
  }
  // Held for longer than the wait: a sharing conflict, and nothing changed.
  writeBytes(a.dataPath(), before);
  // The shorter wait lets each of the four conflicts below appear after about 50 milliseconds.
  a.plat.files.setLockWait(std::chrono::milliseconds(50));
  // This holder opens through the same file table as the operations, so it accounts for the one
  // open file expected after each conflict. It keeps its lock until the test ends.
  platform::RandomFile other(a.plat.files, "D:\\Kornpc02.dat", 2048,
                             platform::RandomFile::Lock::Exclusive);
  for (const Op& op : ops) {
    prepare();
    EXPECT_THROW(op.run(a), platform::AbandonAction) << op.name;
    // Exactly one error per operation: the conflict is reported once after the wait has run out,
    // and then the action is given up with an exception.
    EXPECT_EQ(a.trap.seen, std::vector<int>{platform::err::PermissionDenied}) << op.name;
    EXPECT_EQ(a.plat.files.openCount(), 1u) << op.name;  // only the other holder
  }
  EXPECT_EQ(readFile(a.dataPath()), before);
}

TEST(DataFile, AHolderThatKeepsChangingTheFileIsWaitedForLonger) {
  // As a long import writing batch after batch: held for four times the wait.
  App a(kEdition20);
  const auto& layout = editions::kLayout20;
  writeBytes(a.dataPath(), character(layout, "Cop", "Held"));
  // The holder below sleeps 16 times 50 milliseconds, 800 in all and so four times this wait. Its
  // writes come about 50 milliseconds apart, well within the wait, so a holder that makes progress
  // keeps extending it while an idle one runs into the limit.
  a.plat.files.setLockWait(std::chrono::milliseconds(200));
  struct Case {
    bool writes;
    std::vector<int> errors;
  } cases[] = {{true, {}}, {false, {platform::err::PermissionDenied}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.writes ? "writing" : "idle");
    a.trap.seen.clear();
    // O_APPEND puts each imported record at the end of the file; without it the first write would
    // land on the stored character.
    const int fd = ::open(a.dataPath().c_str(), O_RDWR | O_APPEND);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    // The descriptor is captured by value, but the case and the layout by reference, so the thread
    // has to be joined before this round of the loop ends.
    std::thread holder([&, fd] {
      const std::string record = character(layout, "Solo", "Imported");
      for (int i = 0; i < 16; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (c.writes) {
          EXPECT_EQ(::write(fd, record.data(), record.size()), long(record.size()));
        }
      }
      ::close(fd);
    });
    // Stays at -1 when the count is abandoned; it is compared only in the writing case, where the
    // count must succeed.
    int count = -1;
    try {
      count = a.data.count();
    } catch (const platform::AbandonAction&) {
    }
    // The join comes before the checks, since destroying a thread that is still joinable would end
    // the whole program.
    holder.join();
    EXPECT_EQ(a.trap.seen, c.errors);
    if (c.writes) {
      // The one character stored at the start and the 16 imported ones: the count was taken after
      // the holder had finished, not from a size seen while waiting.
      EXPECT_EQ(count, 17);
    }
  }
}

TEST(DataFile, AFileReplacedBetweenOpenAndLockIsOpenedAgain) {
  // Another program's compaction renames its new file over the data file just after this
  // program opened the old one: the write must reach the new file.
  struct Racing : platform::FileSystem {
    std::string replacement, data;
    // The lock call is the moment between open and lock. The rename happens on the first call
    // only, because the replacement is cleared afterwards; the lock on the reopened file then goes
    // through undisturbed.
    int lock(int fd, bool exclusive) override {
      if (!replacement.empty()) rename(replacement, data);
      replacement.clear();
      return FileSystem::lock(fd, exclusive);
    }
  } racing;
  App a(kEdition20, &racing);
  const auto& layout = editions::kLayout20;
  writeBytes(a.dataPath(), character(layout, "Cop", "Old One") + character(layout, "Cop", "Two"));
  const std::string compacted = character(layout, "Cop", "Two");
  writeBytes(a.path("Kornpc02.tmp"), compacted);
  racing.replacement = a.path("Kornpc02.tmp");
  racing.data = a.dataPath();
  // Record 2 is taken in the old file but is the next free one in the replacement, which holds a
  // single character. A write into the old file would be lost with it, leaving only "Two" under
  // the data file's name.
  a.pos().recordNumber = 2;
  a.record[1] = "Y";
  a.record[2] = "New";
  a.record[3] = "Solo";
  a.data.write(a.pos(), a.record);
  EXPECT_EQ(readFile(a.dataPath()), compacted + character(layout, "Solo", "New"));
}

// A second copy of the program on the same data directory.
struct OtherCopy {
  // The second copy has its own file table, position, record and data file, and maps drive D to
  // the same folder. It borrows the clock, console, colours and edition of the first copy, which
  // must therefore outlive it.
  explicit OtherCopy(App& a)
      : plat(platform::realFileSystem(), a.clock, {{'D', a.dir.path().string()}}),
        data(plat.files, a.edition.layout, a.edition.storage, "D:\\"),
        dialogues(a.con, a.colors, a.edition.popup, messages, a.edition.storage, data, nullptr) {}
  storage::Position& pos() { return dialogues.position(); }
  // Members are initialised in the order of declaration: the data file needs the platform's files,
  // and the dialogues need both the messages and the data file. Moving one of these up would hand
  // out a reference to something not yet built.
  platform::Platform plat;
  console::MessageLines messages;
  editions::WorkingRecord record;
  storage::DataFile data;
  dialogues::Dialogues dialogues;
};

// A template because App and OtherCopy are unrelated types that merely offer the same record, data
// and pos(). A failed assertion in here ends only this function, not the calling test, while an
// abandoned action passes through as an exception.
template <typename Copy>
void put(Copy& copy, const std::string& role, const std::string& name) {
  copy.record[1] = "Y";
  copy.record[2] = name;
  copy.record[3] = role;
  ASSERT_EQ(copy.data.write(copy.pos(), copy.record), storage::Outcome::Done);
}

TEST(TwoCopies, NewCharactersSavedByBothAreBothKept) {
  App a(kEdition20);
  OtherCopy b(a);
  a.dialogues.blankWorkingRecord(a.record);
  b.dialogues.blankWorkingRecord(b.record);  // both would take record 1
  put(a, "Cop", "Alpha");
  // Bravo's position still says record 1, which Alpha has taken meanwhile. The save moves on to
  // record 2 by itself instead of overwriting or being refused.
  put(b, "Solo", "Bravo");
  EXPECT_EQ(b.pos().recordNumber, 2);
  put(b, "Solo", "Bravo Again");  // its own record again, not a third one
  // Each copy now saves over its own record, so the file keeps two records whichever copy saves
  // last.
  put(a, "Cop", "Alpha Again");
  const auto& layout = editions::kLayout20;
  EXPECT_EQ(readFile(a.dataPath()),
            character(layout, "Cop", "Alpha Again") + character(layout, "Solo", "Bravo Again"));
}

TEST(TwoCopies, AResaveAfterADeletionElsewhereWritesNothingThenTheCharactersOwnRecord) {
  App a(kEdition10);
  OtherCopy b(a);
  const auto& layout = editions::kLayout10;
  writeBytes(a.dataPath(), character(layout, "Cop", "One") + character(layout, "Cop", "Two") +
                               character(layout, "Cop", "Three"));
  // Remembers "Two" together with its stored bytes. Those bytes, not the number 2, later tell
  // where the character has gone.
  a.open(2);
  b.pos().recordNumber = 1;
  b.data.read(b.pos(), b.record);
  b.data.remove(b.pos());  // "Two" is now record 1, "Three" record 2
  const std::string after = readFile(a.dataPath());
  // At this point the position still says record 2, which now holds "Three". The save finds that
  // the stored bytes differ from the remembered ones, looks up "Two" in record 1 and only moves
  // the position there; the second save is the one that writes.
  a.record[2] = "Two Edited";
  // Neither a duplicate nor "Three" overwritten: nothing, and the record follows "Two".
  EXPECT_EQ(a.data.write(a.pos(), a.record), storage::Outcome::Changed);
  EXPECT_EQ(readFile(a.dataPath()), after);
  EXPECT_EQ(a.pos().recordNumber, 1);
  ASSERT_EQ(a.data.write(a.pos(), a.record), storage::Outcome::Done);
  EXPECT_EQ(readFile(a.dataPath()),
            character(layout, "Cop", "Two Edited") + character(layout, "Cop", "Three"));
}

TEST(TwoCopies, StaleSavesLeaveNoGapAndNoDuplicate) {
  App a(kEdition20);
  OtherCopy b(a);
  const auto& layout = editions::kLayout20;
  const std::string one = character(layout, "Cop", "One"), two = character(layout, "Cop", "Two");
  writeBytes(a.dataPath(), one + two + character(layout, "Cop", "Three"));
  a.dialogues.blankWorkingRecord(a.record);  // a new character for record 4
  a.open(3);
  // An empty image is what marks a character as not yet stored. With the number 4 this recreates
  // the state of a new character that was begun while the file held three.
  a.pos().recordImage.clear();
  a.pos().recordNumber = 4;
  // Record 3 goes first so that number 1 still means "One" afterwards. What remains is "Two"
  // alone, as record 1.
  for (int n : {3, 1}) {  // the other copy deletes two records
    b.pos().recordNumber = n;
    b.data.read(b.pos(), b.record);
    b.data.remove(b.pos());
  }
  // Writing at the remembered number 4 would leave records 2 and 3 as a hole in the file.
  put(a, "Solo", "New");  // the next free record is 2 now, not 4
  EXPECT_EQ(a.pos().recordNumber, 2);
  EXPECT_EQ(readFile(a.dataPath()), two + character(layout, "Solo", "New"));
  // A stored character deleted elsewhere becomes a new one: nothing written, then appended.
  const std::string last = character(layout, "Nomad", "Last");
  // After its own deletion the other copy's position counts as a new character, so "Last" is
  // appended as record 3 and moves to 2 once "New" is deleted.
  put(b, "Nomad", "Last");
  b.pos().recordNumber = 2;
  b.data.read(b.pos(), b.record);
  b.data.remove(b.pos());  // "Last" now holds record 2
  // Unlike a character that merely moved, "New" is no longer found anywhere in the file. The first
  // save therefore reports the change and turns the position into that of a new character, and the
  // second one appends it.
  a.record[2] = "New Again";
  EXPECT_EQ(a.data.write(a.pos(), a.record), storage::Outcome::Changed);
  EXPECT_EQ(readFile(a.dataPath()), two + last);
  ASSERT_EQ(a.data.write(a.pos(), a.record), storage::Outcome::Done);
  EXPECT_EQ(readFile(a.dataPath()), two + last + character(layout, "Solo", "New Again"));
}

TEST(TwoCopies, DeletesAndRetrievesActOnlyOnTheRecordThatStillHoldsTheCharacter) {
  App a(kEdition20);
  OtherCopy b(a);
  const auto& layout = editions::kLayout20;
  writeBytes(a.dataPath(), character(layout, "Fixer", "Tiny Abara") +
                               character(layout, "Corporate", "Vance Holloway"));
  // This copy lists the file (Vance is record 2), the other one deletes Tiny.
  const auto entries = a.data.storedEntries(2, [](int) {});
  b.pos().recordNumber = 1;
  b.data.read(b.pos(), b.record);
  b.data.remove(b.pos());
  const std::string after = readFile(a.dataPath());
  // The list says that Vance is record 2, but the deletion has moved him to 1. The hash from the
  // list no longer matches anything at number 2, so nothing is deleted.
  a.pos().recordNumber = entries[1].recordNumber;
  EXPECT_EQ(a.data.remove(a.pos(), entries[1].hash), storage::Outcome::Changed);
  // Record 1 exists, but it now holds Vance instead of Tiny. Going by the number alone would load
  // the wrong character.
  a.pos().recordNumber = entries[0].recordNumber;
  EXPECT_FALSE(a.data.readIf(a.pos(), a.record, entries[0].hash));
  EXPECT_EQ(readFile(a.dataPath()), after);
  // The same from the sheet: the open record was taken by another character.
  a.open(1);
  b.pos().recordNumber = 1;
  b.data.read(b.pos(), b.record);
  b.data.remove(b.pos());
  writeBytes(a.dataPath(), character(layout, "Cop", "Other"));
  EXPECT_EQ(a.data.remove(a.pos()), storage::Outcome::Changed);
  EXPECT_EQ(readFile(a.dataPath()), character(layout, "Cop", "Other"));
}

TEST(DataFile, AnAbandonedSaveIsRepeatedInItsOwnRecord) {
  // An append that stopped halfway on a full disk, and an overwrite that wrote nothing: the next
  // save of the same character goes to the same record.
  struct HalfWrite : platform::FileSystem {
    bool full = false, half = false;
    // Failures are returned as negative errno values. While the disk is full, the first write of
    // at least a record stores only n / 2 + 100 bytes and later ones store nothing. For a record
    // of 2048 that is 1124 bytes, just over half, so a tail left behind would be rounded up to a
    // further record.
    long pwrite(int fd, const void* buf, size_t n, off_t offset) override {
      // The journal of an append is smaller than a record and gets through.
      if (!full || (!half && n < 2048)) return FileSystem::pwrite(fd, buf, n, offset);
      if (half) return -ENOSPC;
      half = true;
      return FileSystem::pwrite(fd, buf, n / 2 + 100, offset);
    }
  } disk;
  // A character that was not retrieved is appended as record 3, and a retrieved one is written
  // over record 2.
  struct Case {
    bool retrieved;
  } cases[] = {{false}, {true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.retrieved);
    App a(kEdition20, &disk);
    const auto& layout = editions::kLayout20;
    const std::string first = character(layout, "Cop", "First");
    writeBytes(a.dataPath(), first + character(layout, "Fixer", "Second"));
    a.dialogues.blankWorkingRecord(a.record);
    if (c.retrieved) {
      a.pos().recordNumber = 2;
      a.data.read(a.pos(), a.record);
    }
    disk.full = true;
    disk.half = c.retrieved;  // an overwrite in place fails before writing anything
    // The exception comes out of the write inside put, so the assertion on the outcome there is
    // not reached.
    EXPECT_THROW(put(a, "Solo", "Saved"), platform::AbandonAction);
    // Nothing of the given-up write is left in the file.
    EXPECT_EQ(readFile(a.dataPath()), first + character(layout, "Fixer", "Second"));
    disk.full = false;
    // The position is not set again between the two attempts. The failed save must have left it
    // fit for a repeat: still on record 2 after the overwrite, still new after the append.
    put(a, "Solo", "Saved");
    EXPECT_EQ(readFile(a.dataPath()),
              first + (c.retrieved ? "" : character(layout, "Fixer", "Second")) +
                  character(layout, "Solo", "Saved"));
  }
}

TEST(DataFile, AnAppendOfManyIsAllOrNothing) {
  // A disk that takes part of the first write and then no more, or whose flush fails.
  struct Failing : platform::FileSystem {
    bool writes = false, flushes = false, half = false;
    // As soon as one large write has been cut short, smaller ones fail too, so undoing the append
    // cannot depend on writing anything more.
    long pwrite(int fd, const void* buf, size_t n, off_t offset) override {
      // The journal is smaller than a record and gets through.
      if (!writes || (!half && n < 2048)) return FileSystem::pwrite(fd, buf, n, offset);
      if (half) return -ENOSPC;
      half = true;
      return FileSystem::pwrite(fd, buf, n / 2 + 100, offset);
    }
    // Both kinds of flush fail, whichever of them the append uses. The records have been handed
    // over in full by then, and still have to be taken out again.
    int fsync(int fd) override { return flushes ? -EIO : FileSystem::fsync(fd); }
    int dataSync(int fd) override { return flushes ? -EIO : FileSystem::dataSync(fd); }
  };
  const auto& layout = editions::kLayout20;
  const std::string stored = character(layout, "Cop", "First") + character(layout, "Fixer", "Two");
  std::vector<editions::WorkingRecord> three(3);
  for (int i = 0; i < 3; ++i) {
    three[i][1] = "Y";
    three[i][2] = "New " + std::to_string(i + 1);
    three[i][3] = "Solo";
  }
  std::string appended;
  for (const auto& r : three) appended += character(layout, "Solo", r[2]);

  // The outcome is compared only where nothing is thrown, which is why the two failing cases leave
  // it empty. The last case starts with 9996 records, so three more would make 9999, one above the
  // highest; not even the two that would fit are written.
  struct Case {
    const char* what;
    bool writes, flushes;
    std::string before;
    storage::Outcome outcome;  // when nothing is thrown
  } cases[] = {
      {"a healthy disk", false, false, stored, storage::Outcome::Done},
      {"a disk full partway", true, false, stored, {}},
      {"a failed flush", false, true, stored, {}},
      {"past the highest record", false, false,
       std::string(static_cast<size_t>(storage::kHighestRecord - 2) * layout.recordLength, ' '),
       storage::Outcome::Full},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Failing disk;
    App a(kEdition20, &disk);
    writeBytes(a.dataPath(), c.before);
    disk.writes = c.writes;
    disk.flushes = c.flushes;
    int first = 0;
    if (c.writes || c.flushes) {
      EXPECT_THROW(a.data.append(three, first), platform::AbandonAction);
      EXPECT_FALSE(a.trap.seen.empty());
    } else {
      EXPECT_EQ(a.data.append(three, first), c.outcome);
      // The number of the first new record is set even when the append is refused: 3 after the two
      // stored characters, and 9997 in the case that is full.
      EXPECT_EQ(first, static_cast<int>(c.before.size()) / layout.recordLength + 1);
    }
    const bool done = !c.writes && !c.flushes && c.outcome == storage::Outcome::Done;
    // Compared inside EXPECT_TRUE, because a failing EXPECT_EQ would try to print both files,
    // about 20 MB each in the last case.
    EXPECT_TRUE(readFile(a.dataPath()) == c.before + (done ? appended : ""));
    EXPECT_EQ(a.plat.files.openCount(), 0u);
  }
}

TEST(Compaction, DeletingTheMiddleOfThreeRenumbers) {
  for (const Edition* ed : kEditions) {
    SCOPED_TRACE(ed->version);
    App a(*ed);
    const auto& layout = ed->layout;
    const std::string r1 = character(layout, "Cop", "One");
    const std::string r3 = character(layout, "Solo", "Three");
    writeBytes(a.dataPath(), r1 + character(layout, "Fixer", "Two") + r3);
    a.dialogues.blankWorkingRecord(a.record);
    a.open(2);
    a.data.remove(a.pos());
    EXPECT_EQ(a.pos().recordCount, 2);
    EXPECT_EQ(readFile(a.dataPath()), r1 + r3);
    // "Three" has moved up from record 3 to 2, so a number noted before a deletion means another
    // character afterwards.
    a.pos().recordNumber = 2;
    a.data.read(a.pos(), a.record);
    EXPECT_EQ(a.record[2].substr(0, 5), "Three");
    EXPECT_FALSE(std::filesystem::exists(a.path(ed->storage.tempFile)));
    EXPECT_EQ(a.plat.files.openCount(), 0u);
  }
}

TEST(Compaction, BlankAndControlRecordsDisappear) {
  App a(kEdition20);
  const auto& layout = editions::kLayout20;
  const std::string kept = character(layout, "Nomad", "Kept");
  // A mix of bytes 1, 0 and 31 has nothing from 33 up, so compaction treats it like the blank
  // record and the one of zeros. Of the five records only "Kept" is left.
  std::string control(2048, '\x01');
  control[7] = '\0';
  control[9] = '\x1f';
  writeBytes(a.dataPath(), std::string(2048, ' ') + kept + std::string(2048, '\0') + control +
                               character(layout, "Cop", "Deleted"));
  a.dialogues.blankWorkingRecord(a.record);
  a.open(5);
  a.data.remove(a.pos());
  EXPECT_EQ(readFile(a.dataPath()), kept);
  EXPECT_EQ(a.pos().recordCount, 1);
}

TEST(Compaction, BytesAbove127SurviveAndControlBytesBecomeBlanks) {
  App a(kEdition20);
  const auto& layout = editions::kLayout20;
  // "é", box characters and a zero-byte gap in a record that is not deleted.
  std::string keep = makeRecord(layout,
                                {{1, "Y"},
                                 {2,
                                  "Ren\x82"
                                  "e"},
                                 {26, "╔═╗ ░▒▓"_cp}},
                                '\0');
  // The last byte of the record has to survive as well, though it is the highest value there is
  // and would be -1 as a signed char.
  keep[2047] = '\xff';
  writeBytes(a.dataPath(), character(layout, "Cop", "Gone") + keep);
  a.dialogues.blankWorkingRecord(a.record);
  a.open(1);
  a.data.remove(a.pos());
  // The zero bytes in the gap come back as blanks, while 0x82, the box characters and 0xff are
  // unchanged. The fields are read only if the file is right.
  ASSERT_EQ(readFile(a.dataPath()), compacted(keep));
  a.pos().recordNumber = 1;
  a.data.read(a.pos(), a.record);
  EXPECT_EQ(a.record[2],
            "Ren\x82"
            "e" +
                std::string(20, ' '));
  // The seven characters take one byte each in code page 437, so seven bytes hold the whole text.
  EXPECT_EQ(a.record[26].substr(0, 7), "╔═╗ ░▒▓"_cp);
}

TEST(Compaction, EditionsBlankTheDeletedRecordDifferently) {
  // Edition 2.0 blanks the whole record; edition 1.0 only its fields, so a record whose gap
  // holds text stays as a record with empty fields.
  struct Case {
    const Edition* ed;
    bool gapRecordStays;
  } cases[] = {{&kEdition20, false}, {&kEdition10, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ed->version);
    App a(*c.ed);
    const auto& layout = c.ed->layout;
    std::string doomed = character(layout, "Cop", "Doomed");
    // One visible byte outside the fields decides the outcome: if it outlasts the blanking,
    // compaction sees content and keeps the record.
    doomed[layout.recordLength - 1] = 'G';
    const std::string kept = character(layout, "Solo", "Kept");
    writeBytes(a.dataPath(), kept + doomed);
    a.dialogues.blankWorkingRecord(a.record);
    a.open(2);
    a.data.remove(a.pos());
    std::string blanked(layout.recordLength, ' ');
    blanked.back() = 'G';
    EXPECT_EQ(readFile(a.dataPath()), c.gapRecordStays ? kept + blanked : kept);
    EXPECT_EQ(a.pos().recordCount, c.gapRecordStays ? 2 : 1);
  }
}

TEST(Compaction, ALeftoverTemporaryFileBringsNothingBack) {
  App a(kEdition20);
  const auto& layout = editions::kLayout20;
  std::string leftover;
  // Four ghosts are more than the one record that the deletion leaves. Were the old temporary file
  // written over without being emptied, the last three would follow "One" into the data file.
  for (int i = 0; i < 4; ++i) leftover += character(layout, "Rocker", "Ghost " + std::to_string(i));
  writeBytes(a.path("Kornpc02.tmp"), leftover);
  const std::string r1 = character(layout, "Cop", "One");
  writeBytes(a.dataPath(), r1 + character(layout, "Cop", "Two"));
  a.dialogues.blankWorkingRecord(a.record);
  a.open(2);
  a.data.remove(a.pos());
  EXPECT_EQ(readFile(a.dataPath()), r1);
}

TEST(Compaction, ThePreviousFileStaysAsBackupUntilTheNextDeletion) {
  App a(kEdition10);
  const auto& layout = editions::kLayout10;
  // The file ends in seven bytes that make no whole record. The backup must repeat them too, since
  // it is the previous file byte for byte and not a compacted copy.
  const std::string original = character(layout, "Cop", "One") + character(layout, "Punk", "Two") +
                               character(layout, "Solo", "Three") + "partial";
  writeBytes(a.dataPath(), original);
  writeBytes(a.path("Kornpc01.bak"), "older backup");
  a.dialogues.blankWorkingRecord(a.record);
  a.open(1);
  a.data.remove(a.pos());
  EXPECT_EQ(readFile(a.path("Kornpc01.bak")), original);
  // Taken between the two deletions: this state, not the original, has to be in the backup after
  // the second one.
  const std::string second = readFile(a.dataPath());
  a.open(1);
  a.data.remove(a.pos());
  EXPECT_EQ(readFile(a.path("Kornpc01.bak")), second);
  EXPECT_EQ(readFile(a.dataPath()), character(layout, "Solo", "Three"));
}

TEST(Compaction, AFailureBeforeTheRenameLeavesTheDataFileAsItWas) {
  // Each case lets one system call fail once, and the message must be the one for that errno. The
  // first rename is the one that puts the new file in place, so the old data file is still under
  // its name in every case.
  struct Case {
    const char* call;
    int skip;
    int errnoValue;
    int error;
  } cases[] = {
      {"pwrite", 0, ENOSPC, platform::err::DiskFull},  // the first block of the temporary file
      {"pread", 0, EIO, platform::err::DeviceIoError},
      {"fsync", 0, EIO, platform::err::DeviceIoError},
      {"rename", 0, EACCES, platform::err::PermissionDenied},
      {"open", 0, EROFS, platform::err::PermissionDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    App a(kEdition20);
    const auto& layout = editions::kLayout20;
    const std::string original = character(layout, "Cop", "One") + character(layout, "Punk", "Two");
    writeBytes(a.dataPath(), original);
    a.dialogues.blankWorkingRecord(a.record);
    a.open(1);
    // Paths: only the temporary file's open, so the data file itself opens.
    a.fs.fail(c.call, {c.errnoValue, c.skip, 1, std::string(c.call) == "open" ? ".tmp" : ""});
    // The trap's answer here leads to giving up, so the deletion ends in an exception. Count,
    // image and record number must stay as they were, because the next deletion uses the same
    // position without opening the record again.
    EXPECT_THROW(a.data.remove(a.pos()), platform::AbandonAction);
    EXPECT_EQ(a.trap.seen, std::vector<int>{c.error});
    EXPECT_EQ(readFile(a.dataPath()), original);
    EXPECT_EQ(a.pos().recordCount, 2);
    EXPECT_EQ(a.plat.files.openCount(), 0u);
    // The next deletion starts afresh and succeeds.
    a.fs.heal();
    a.data.remove(a.pos());
    EXPECT_EQ(readFile(a.dataPath()), character(layout, "Punk", "Two"));
  }
}

TEST(Compaction, DeletingACharacterThatIsNotStoredTouchesNoFile) {
  App a(kEdition20);
  const std::string r1 = character(editions::kLayout20, "Cop", "One");
  writeBytes(a.dataPath(), r1);
  writeBytes(a.path("Kornpc02.bak"), "the backup of the last real deletion");
  a.dialogues.blankWorkingRecord(a.record);  // recordNumber 2: a character never saved
  // The position says record 2 while the file holds one, so there is nothing to delete. A
  // compaction run anyway would replace the backup of the last real deletion with the current
  // file.
  EXPECT_EQ(a.data.remove(a.pos()), storage::Outcome::Nothing);
  EXPECT_EQ(readFile(a.dataPath()), r1);
  EXPECT_EQ(readFile(a.path("Kornpc02.bak")), "the backup of the last real deletion");
  EXPECT_EQ(a.fs.calls("open"), 1);  // the count of blankWorkingRecord only
  EXPECT_EQ(a.pos().recordCount, 1);
}

TEST(Compaction, PlantedLinksAreReplacedNeverFollowed) {
  App a(kEdition20);
  const auto& layout = editions::kLayout20;
  const std::string one = character(layout, "Cop", "One"), two = character(layout, "Cop", "Two");
  writeBytes(a.dataPath(), one + two);
  testing_support::TempDir elsewhere;
  writeBytes(elsewhere.file("authorized_keys"), "ssh-ed25519 AAAA key\n");
  // The three names that a deletion writes are occupied by symbolic links. Opening such a name for
  // writing would follow the link and change the file behind it, or create the missing target of a
  // dangling one.
  std::filesystem::create_symlink(elsewhere.file("authorized_keys"), a.path("Kornpc02.bak"));
  std::filesystem::create_symlink(elsewhere.file("dangling"), a.path("Kornpc02.tmp"));
  std::filesystem::create_symlink(elsewhere.file("dangling2"), a.path("Kornpc02.bak.new"));
  a.open(1);
  EXPECT_EQ(a.data.remove(a.pos()), storage::Outcome::Done);
  EXPECT_EQ(readFile(elsewhere.file("authorized_keys")), "ssh-ed25519 AAAA key\n");
  EXPECT_FALSE(std::filesystem::exists(elsewhere.file("dangling")));
  EXPECT_FALSE(std::filesystem::exists(elsewhere.file("dangling2")));
  // Had the temporary file been written through its link, the rename would have moved the link
  // itself over the data file's name.
  EXPECT_FALSE(std::filesystem::is_symlink(a.dataPath()));
  EXPECT_FALSE(std::filesystem::is_symlink(a.path("Kornpc02.bak")));
  EXPECT_EQ(readFile(a.dataPath()), two);
  EXPECT_EQ(readFile(a.path("Kornpc02.bak")), one + two);
}

TEST(Compaction, ADataFileLinkedElsewhereOnPurposeStaysALink) {
  App a(kEdition20);
  const auto& layout = editions::kLayout20;
  const std::string one = character(layout, "Cop", "One"), two = character(layout, "Cop", "Two");
  testing_support::TempDir store;
  writeBytes(store.file("npcs.dat"), one + two);
  std::filesystem::create_symlink(store.file("npcs.dat"), a.dataPath());
  // A rename replaces a link and not what it points to, so the new file has to be put in place at
  // the link's target. The backup, in contrast, stays in the data folder.
  a.open(2);
  EXPECT_EQ(a.data.remove(a.pos()), storage::Outcome::Done);
  EXPECT_TRUE(std::filesystem::is_symlink(a.dataPath()));
  EXPECT_EQ(readFile(store.file("npcs.dat")), one);
  EXPECT_EQ(readFile(a.path("Kornpc02.bak")), one + two);
  EXPECT_FALSE(std::filesystem::exists(store.file("Kornpc02.tmp")));
}

TEST(Compaction, TheBackupIsTheOldFileItselfAndTheDataIsWrittenOnce) {
  App a(kEdition20);
  const auto& layout = editions::kLayout20;
  std::string old;
  for (int i = 0; i < 600; ++i) old += character(layout, "Solo", "NPC " + std::to_string(i));
  writeBytes(a.dataPath(), old);
  // Two names with the same inode number are the same file, which tells a hard link from a copy
  // with equal contents.
  const auto inode = [](const std::string& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_ino;
  };
  const auto oldInode = inode(a.dataPath());
  // No count or blanking is needed first: opening the record sets up the position that the
  // deletion works on.
  a.open(300);
  a.data.remove(a.pos());
  EXPECT_EQ(inode(a.path("Kornpc02.bak")), oldInode);
  EXPECT_EQ(readFile(a.path("Kornpc02.bak")), old);
  EXPECT_EQ(readFile(a.dataPath()).size(), old.size() - 2048);
  // The new file, its folder after the rename, and the folder after the backup's rename.
  EXPECT_EQ(a.fs.calls("fsync"), 3);
}

TEST(Compaction, ARetryAfterAFailedFlushWritesTheWholeCopyAgain) {
  const auto& layout = editions::kLayout20;
  std::string old;
  for (int i = 0; i < 1500; ++i) old += character(layout, "Solo", "NPC " + std::to_string(i));
  // The writes of a deletion without a fault, then of one whose first flush fails.
  int writes[2] = {0, 0};
  for (int fault = 0; fault < 2; ++fault) {
    App a(kEdition20);
    writeBytes(a.dataPath(), old);
    a.open(1);
    // The trap now answers a fault with a retry, so the deletion starts over inside the same call
    // instead of throwing.
    a.trap.otherwise = platform::Recovery::Retry;
    // The first flush is that of the new file. After a failed fsync the system may drop the
    // unwritten pages and report success the next time, so flushing again without writing again
    // could leave a damaged file.
    if (fault) a.fs.fail("fsync", {EIO, 0, 1, ""});
    const int before = a.fs.calls("pwrite");
    a.data.remove(a.pos());
    writes[fault] = a.fs.calls("pwrite") - before;
    EXPECT_EQ(a.trap.seen,
              fault ? std::vector<int>{platform::err::DeviceIoError} : std::vector<int>{});
    EXPECT_EQ(readFile(a.dataPath()), old.substr(2048));
  }
  // The copy of about 3 MB must take more than one write, or the doubling below could not tell a
  // full rewrite from a repeat of the last block.
  EXPECT_GT(writes[0], 1);
  EXPECT_EQ(writes[1], 2 * writes[0]);
}

TEST(DataFile, TheEdgesOfTheHighestRecordAndOfAChangedRecord) {
  const auto& layout = editions::kLayout20;
  const auto length = static_cast<size_t>(layout.recordLength);
  {
    SCOPED_TRACE("a save into a file of 9,997 records takes the last one");
    App a(kEdition20);
    std::string bytes;
    // 9997 records leave room for exactly one more, and the highest number itself is still
    // allowed.
    for (int i = 0; i < storage::kHighestRecord - 1; ++i) bytes += character(layout, "Cop", "Kept");
    writeBytes(a.dataPath(), bytes);
    a.dialogues.blankWorkingRecord(a.record);
    a.record[1] = "Y";
    a.record[2] = "Last";
    EXPECT_EQ(a.data.write(a.pos(), a.record), storage::Outcome::Done);
    EXPECT_EQ(a.pos().recordNumber, storage::kHighestRecord);
    EXPECT_EQ(readFile(a.dataPath()).size(), storage::kHighestRecord * length);
  }
  {
    SCOPED_TRACE("a deletion from a longer file keeps its list at 9,998");
    App a(kEdition20);
    std::string bytes;
    for (int i = 0; i < storage::kHighestRecord + 3; ++i)
      bytes += character(layout, "Cop", "NPC " + std::to_string(i));
    writeBytes(a.dataPath(), bytes);
    storage::StoredList after;
    a.pos().recordNumber = 1;
    // The hash covers the whole record of 2048 bytes, and passing it in replaces opening the
    // record first. The list of what is left comes back with the same call.
    EXPECT_EQ(a.data.remove(a.pos(), storage::recordHash(bytes.substr(0, length)), after),
              storage::Outcome::Done);
    EXPECT_EQ(after.count, storage::kHighestRecord);
    // The file had 10001 records and keeps 10000. Only the list is cut at 9998; records beyond it
    // are not thrown away by a deletion.
    EXPECT_EQ(readFile(a.dataPath()).size(), (storage::kHighestRecord + 2) * length);
  }
  {
    SCOPED_TRACE("another copy changed only the last byte of the record");
    App a(kEdition20);
    writeBytes(a.dataPath(), character(layout, "Cop", "One"));
    a.open(1);
    std::string changed = readFile(a.dataPath());
    // The record is compared up to its last byte, so a change that does not touch the name or the
    // role is noticed as well.
    changed.back() = 'x';
    writeBytes(a.dataPath(), changed);
    a.record[2] = "Mine";
    EXPECT_EQ(a.data.write(a.pos(), a.record), storage::Outcome::Changed);
    EXPECT_EQ(readFile(a.dataPath()), changed);
  }
}

TEST(DataFile, SeveralWritesAtOnceAreAllOrNone) {
  App a(kEdition20);
  const auto& layout = editions::kLayout20;
  const std::string start = character(layout, "Cop", "One") + character(layout, "Cop", "Two") +
                            character(layout, "Cop", "Three");
  writeBytes(a.dataPath(), start);
  // Returns a copy of the position, since the next open changes the one inside the app. The record
  // is copied out for the same reason, and only then gets its new name.
  auto positionOf = [&](int n, editions::WorkingRecord& record, const char* name) {
    a.open(n);
    record = a.record;
    record[2] = name;
    return a.pos();
  };
  editions::WorkingRecord one, three;
  storage::Position first = positionOf(1, one, "First");
  storage::Position third = positionOf(3, three, "Third");
  // Another copy changed record 3 meanwhile: record 1 is not written either.
  std::string changedThird = start;
  // Skips two whole records and goes to the first byte of the name in the third, turning "Three"
  // into "Xhree".
  changedThird[2 * layout.recordLength + layout.fields[2].offset] = 'X';
  writeBytes(a.dataPath(), changedThird);
  // Starts at a value that is no index of the list, so the 1 found afterwards must have been set
  // by the call. It counts from 0 and names the second entry, the one for record 3.
  size_t changed = 9;
  EXPECT_EQ(a.data.writeAllIf({{&first, &one, storage::recordHash(first.recordImage)},
                               {&third, &three, storage::recordHash(third.recordImage)}},
                              changed),
            storage::Outcome::Changed);
  EXPECT_EQ(changed, 1u);
  EXPECT_EQ(readFile(a.dataPath()), changedThird);
  // Unchanged, both are written.
  writeBytes(a.dataPath(), start);
  // The hashes are taken from the images again, so this also shows that the refused call left both
  // positions as they were.
  EXPECT_EQ(a.data.writeAllIf({{&first, &one, storage::recordHash(first.recordImage)},
                               {&third, &three, storage::recordHash(third.recordImage)}},
                              changed),
            storage::Outcome::Done);
  const std::string now = readFile(a.dataPath());
  EXPECT_EQ(now.substr(layout.fields[2].offset, 5), "First");
  // Record 2 lies between the two written ones and is not in the list; it has to come through byte
  // for byte.
  EXPECT_EQ(now.substr(layout.recordLength, layout.recordLength),
            start.substr(layout.recordLength, layout.recordLength));
  EXPECT_EQ(now.substr(2 * layout.recordLength + layout.fields[2].offset, 5), "Third");
}

// The data file of stored characters: fixed-length records without a header, one character per
// record, numbered from 1, with the edition's field layout; and the working record's transfer
// to and from it. Every operation opens the file (created when absent) under an advisory lock
// and closes it before returning; faults go to the installed error trap.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editions/record_layout.h"
#include "platform/files.h"
#include "storage/storage_edition.h"
#include "storage/stored_list.h"

namespace storage {

struct SidePaths;

// Records above this number are never written.
constexpr int kHighestRecord = 9998;

// Width of each file field 1..100; 0 where a text has no file field.
using FieldWidths = std::array<int, 101>;
FieldWidths fieldWidths(const editions::RecordLayout& layout);

// Where this program stands in the data file between operations.
struct Position {
  int recordNumber = 0;  // the record of the working record
  int recordCount = 0;   // records in the file when last counted
  // The bytes of record recordNumber as this program last read or wrote them ("" for none), so
  // that a save notices when another copy of the program has changed the file meanwhile.
  std::string recordImage;
  // The retrieve list: its keys sorted, and the picker's previous result (its next selection).
  std::vector<std::string> storedNames = std::vector<std::string>(2);
  int pickerResult = 0;
};

// A fingerprint of a record's bytes, so that the list can tell later whether a record still
// holds the character it showed. Taken a word at a time: it tells a change, it is no defence
// against one made to match.
std::uint64_t recordHash(std::string_view record);

// The 42-character key of the retrieve list, which sorts by it: the role field, five blanks and
// the name field, each at its full width.
std::string listKey(std::string_view role, std::string_view name);
std::string listKey(const editions::WorkingRecord& record);

// One entry of the retrieve list: the record number, its key and the fingerprint of the whole
// record.
struct StoredEntry {
  int recordNumber;
  std::string key;
  std::uint64_t hash = 0;
};

// What a write or a removal did.
enum class Outcome {
  Done,
  Full,     // a write above kHighestRecord: nothing written
  Changed,  // the record no longer holds the character (another copy changed the file)
  Nothing,  // a removal of a character that is not stored: no file touched
  // Done, past the point where it could be undone, but a flush after it failed: the data file
  // holds the change and the system could not confirm that it reached the disk.
  Unconfirmed,
};

// Whether an outcome means the change is in the file.
inline bool tookEffect(Outcome o) {
  return o == Outcome::Done || o == Outcome::Unconfirmed;
}

class DataFile {
 public:
  // dataPath: "" or a drive letter followed by ":\", put in front of the file names.
  DataFile(platform::Files& files, const editions::RecordLayout& layout,
           const StorageEdition& edition, std::string dataPath);

  std::string dataName() const { return dataPath_ + std::string(edition_.dataFile); }
  std::string tempName() const { return dataPath_ + std::string(edition_.tempFile); }
  std::string backupName() const { return dataPath_ + std::string(edition_.backupFile); }
  const editions::RecordLayout& layout() const { return layout_; }

  // The number of records; a trailing partial record counts.
  int count();
  // recordCount from the file, recordNumber the next free record, every text emptied.
  void blankWorkingRecord(Position& position, editions::WorkingRecord& record);
  // Record recordNumber into texts 1..100 (each exactly its field's width; no field: empty).
  void read(Position& position, editions::WorkingRecord& record);
  // Texts 1..100 into record recordNumber, cut or blank-filled to their widths; the bytes no
  // field covers keep what is stored (blanks for a record past the end of the file). The file
  // is counted again under its lock: a new character (no record image yet) goes to the next
  // free record. A stored one whose record no longer holds what this program last read or
  // wrote there (another copy of the program changed the file) is not written (Changed):
  // recordNumber then follows the record that holds it now, or it becomes a new character when
  // none does. Full, and nothing written, when the record number is above kHighestRecord.
  Outcome write(Position& position, const editions::WorkingRecord& record);
  // New characters after the last record, in one write under the file's lock, then flushed to
  // disk; firstRecord becomes the number the first of them gets (one past the records the file
  // holds, counted under the lock). All or nothing: Full, and nothing written, when they would
  // pass kHighestRecord; a fault while writing or flushing cuts the file back to what it held
  // before it goes to the trap.
  Outcome append(const std::vector<editions::WorkingRecord>& records, int& firstRecord);
  // Removes the character of recordNumber and compacts the file, when that record still holds
  // what this program last read or wrote there (otherwise as write does: Changed, nothing
  // removed). A character never stored removes nothing and touches no file (Nothing).
  Outcome remove(Position& position);
  // The same for an entry of the list: the record must still have the fingerprint it had.
  Outcome remove(Position& position, std::uint64_t expected);
  // The same, and when done `after` becomes the list of the file the deletion left (its first
  // kHighestRecord records, from the records the compaction kept), unsettled.
  Outcome remove(Position& position, std::uint64_t expected, StoredList& after);
  // Removes several records in one compaction with one backup, as remove does for one: each
  // (record number, fingerprint) must still hold, otherwise Changed and nothing removed.
  // recordCount becomes the number of records left.
  Outcome removeRecords(const std::vector<std::pair<int, std::uint64_t>>& expected,
                        int& recordCount);
  // Reads record recordNumber as read does when it still has the fingerprint; false, and
  // nothing changed, when it has not.
  bool readIf(Position& position, editions::WorkingRecord& record, std::uint64_t expected);
  // The entries of records 1..count in file order; loaded(i) after record i.
  std::vector<StoredEntry> storedEntries(int count, const std::function<void(int)>& loaded);
  // The list of records 1..count into `list`, read from the file only when the list holds
  // another count or the file may have changed since it was read (loaded(i) as for
  // storedEntries). True when it was read.
  bool loadList(StoredList& list, int count, const std::function<void(int)>& loaded);

  // Many records at once, for the tools: a scan of the whole file, a read of chosen records
  // and an append of any number of them, each in blocks under one lock (and the append under
  // one journal) after recovery, as every other operation.

  // What a scan found: the file's length, the records it read and the file it read them from.
  struct Scan {
    long long bytes = 0;
    int held = 0;       // whole records in the file (0 when its length is not whole records)
    int records = 0;    // those read: at most kHighestRecord, as the programs read no more
    bool whole = true;  // the length is a whole number of records; otherwise nothing is read
    unsigned long long device = 0, inode = 0;
  };
  static constexpr int kBlockRecords = 512;
  // The length of the file in bytes, under the shared lock.
  long long length();
  // Calls each(number, bytes) for the records 1..Scan::records in file order, read in blocks
  // under one shared lock, so that a program saving or deleting meanwhile is seen wholly or not
  // at all. `found`, when given, is told what the scan will read before any record is read (a
  // length that is not whole records reads nothing).
  Scan scanRecords(const std::function<void(int, std::string_view)>& each,
                   const std::function<void(const Scan&)>& found = {});
  // Calls each(number, bytes) for the records `numbers` (each 1 to scan.records) in that
  // order, in blocks, each under a shared lock of its own that is let go before its records are
  // handed over. False, and the rest not read, when the file is no longer the one scanned (a
  // deletion replaced it) or lost records since.
  bool readRecords(const std::vector<int>& numbers, const Scan& scan,
                   const std::function<void(int, std::string_view)>& each);
  // Appends `count` records whose bytes (each a whole record) `next` puts into its argument in
  // turns of up to kBlockRecords, so that no more than a block is held at once, under one
  // journal: all or none are stored, flushed before it returns. firstRecord becomes the number
  // of the first (one past the records held). Full, and nothing asked for, when they would pass
  // kHighestRecord. A file the append made is removed again when it fails.
  using RecordSource = std::function<void(std::string& bytes, int records)>;
  Outcome appendRecords(long long count, const RecordSource& next, int& firstRecord);
  // Whether the data file is there now (a read or count makes an absent one).
  bool exists();
  // Removes the data file when it was not there before (`existed`) and is still an empty
  // regular file: a request refused after it counted or scanned the file leaves nothing.
  void removeIfMadeEmpty(bool existed);
  // append, and a file it made is removed again when it fails.
  Outcome appendNew(const std::vector<editions::WorkingRecord>& records, int& firstRecord);
  // Texts 1..100 into record recordNumber, as write does, only while that record still has the
  // fingerprint `expected`: otherwise Changed, nothing written and recordNumber left as it is
  // (a record that is gone or moved is never written, nor the character followed).
  Outcome writeIf(Position& position, const editions::WorkingRecord& record,
                  std::uint64_t expected);
  // Several such writes as one, under one lock and one journal, all or none: when a record no
  // longer has its fingerprint nothing is written, Changed, and `changed` is its index.
  struct RecordWrite {
    Position* position;
    const editions::WorkingRecord* record;
    std::uint64_t expected;
  };
  Outcome writeAllIf(const std::vector<RecordWrite>& writes, size_t& changed);
  // The texts 1..100 of a record's bytes (each its field's width; no field: empty).
  void fieldsOf(std::string_view bytes, editions::WorkingRecord& working) const;
  // The same as views into the bytes.
  void fieldViews(std::string_view bytes, std::array<std::string_view, 101>& views) const;
  // The retrieve list's key (listKey) of a record's bytes.
  std::string listKeyOf(std::string_view bytes) const;

 private:
  // The data file opened under a lock, after recovery has put right what an operation that
  // did not finish left behind.
  // `paths`, when given, receives the side files' paths the open has looked up.
  platform::RandomFile open(platform::RandomFile::Lock lock, SidePaths* paths = nullptr);
  SidePaths sides();
  // Texts 1..100 of the working record from a record's bytes, which become the record image.
  void take(const std::string& record, Position& position, editions::WorkingRecord& working) const;
  // Whether record recordNumber of the open file has the fingerprint; `record` gets its bytes.
  static bool holds(platform::RandomFile& data, const Position& position, std::uint64_t expected,
                    std::string& record);
  // Removes the record when it has the fingerprint; otherwise Changed, and with followChange
  // recordNumber follows the character as after a write.
  Outcome removeIf(Position& position, std::uint64_t expected, bool followChange,
                   StoredList* after);
  // The compaction itself, with the file open under its exclusive lock.
  Outcome compact(platform::RandomFile& data, Position& position, StoredList* after);
  // The compaction of the records of `numbers` (sorted); `kept` becomes the records kept.
  // `after`, when given, receives the list of the kept records.
  Outcome compactRecords(platform::RandomFile& data, const std::vector<int>& numbers, int& kept,
                         StoredList* after = nullptr);
  // Starts a list of this layout's keys.
  void startList(StoredList& list, int expected) const;
  // Adds a record's key and its fingerprint to the list.
  void addToList(StoredList& list, const char* record, std::uint64_t hash) const;
  // Puts the flushed compacted copy in place of the data file's target, keeping the file it
  // replaces as the backup. Once the copy has the data name the deletion stands: a failure of
  // the steps after it makes the outcome Unconfirmed, and the next open finishes them.
  Outcome replaceKeepingBackup(const SidePaths& paths);
  // After a Changed: recordNumber becomes the record that holds the character's image, or the
  // character a new one.
  void follow(platform::RandomFile& data, Position& position);
  // Runs an operation that may make the file, and removes a file it made and left empty when
  // the operation fails.
  template <class Op>
  auto removingMadeFile(Op&& op);

  platform::Files& files_;
  const editions::RecordLayout& layout_;
  const StorageEdition& edition_;
  std::string dataPath_;
};

}  // namespace storage

// One call's view of a data file: count, scan, read and append over storage::DataFile, which
// keeps the file whole (lock, journal, recovery). Each store has its own platform and error
// trap, which turns every fault into an Error whose message names the file, so that a fault
// reaches the caller of the call that met it and no other: stores on several threads at once
// never share a trap.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editions/record_layout.h"
#include "engine/edition.h"
#include "platform/platform.h"
#include "roster/error.h"
#include "storage/data_file.h"

namespace roster {

// A storage failure (the programs' error number and the errno of the failed call) in plain words.
std::string inWords(int errorNumber, int failure);

class Store {
 public:
  // The data file at `path` (a path; created when a write needs it) of the edition's layout.
  // A data file under a name of the user's own has side files named after it ("gang.dat":
  // "gang.tmp", "gang.bak", "gang.jnl"); the edition's own data file keeps the programs' names.
  // Notices (a file read only in part) go to `notice`.
  Store(const std::string& path, const engine::Edition& edition, Notice notice = {});
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  const std::string& path() const { return path_; }
  const engine::Edition& edition() const { return edition_; }
  bool exists() const;
  // Records in the file. Throws Error when its length is not a whole number of records.
  int count();
  // Counts the records and throws Error when `more` would pass the highest record number.
  void checkRoom(long long more);
  // Calls each(number, bytes) for every record in file order, read in blocks under one lock.
  // Records past the programs' highest one are not read; the notice that says so goes into
  // `notice` when given, else to the store's. Returns the number of records read. Throws Error
  // for a file of partial records.
  int scanRecords(const std::function<void(int, std::string_view)>& each,
                  std::string* notice = nullptr);
  // The same with each record as field texts 1..100 (each exactly its field's width).
  int forEachRecord(const std::function<void(int, const editions::WorkingRecord&)>& each);
  // Calls each(number, bytes) for the records `numbers` (each 1 to the count the last scan
  // found) in that order, in batches each under a lock of its own. A file that a deletion
  // replaced since the scan, or that lost records, is refused with an Error.
  void readRecords(const std::vector<int>& numbers,
                   const std::function<void(int, std::string_view)>& each);
  // From here on a scan keeps the bytes it read, and readRecords serves them: what a request
  // reads is one state of the file, taken under the scan's lock, whatever another program
  // writes meanwhile (a list or an export never fails halfway, nor holds writers up while its
  // output is slow).
  void keepScannedBytes() { keep_ = true; }
  // Appends the records after the last one, flushed to disk; returns the record number of the
  // first. All or nothing: throws Error, and the file holds what it held before, when they
  // would pass the highest record number, the disk lacks the room or writing fails.
  // `confirmed`, when given, becomes false when they stand but a flush after them failed.
  int append(const std::vector<editions::WorkingRecord>& records, bool* confirmed = nullptr);
  // The same for `count` records whose bytes `next` gives in turns (DataFile::appendRecords).
  int append(long long count, const storage::DataFile::RecordSource& next,
             bool* confirmed = nullptr);
  static constexpr int kBatch = storage::DataFile::kBlockRecords;

  // The platform the store works with (printing goes through it).
  platform::Platform& platform();
  // The storage library's data file, for the changes and removals of stored records.
  storage::DataFile& dataFile();

 private:
  int recordsIn(long long bytes) const;
  void checkDisk(long long count) const;
  [[noreturn]] void tooMany(int held, long long more) const;

  struct Parts;
  std::string path_;
  const engine::Edition& edition_;
  Notice notice_;
  std::unique_ptr<Parts> parts_;
  storage::DataFile::Scan scanned_;
  bool keep_ = false;
  std::string kept_;  // the records of the last scan, when kept
};

}  // namespace roster

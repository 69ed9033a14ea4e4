// The tool's narrow view of a data file: count, read and append, over the storage library's
// record operations (locking and safe writes as in the programs). Every fault ends the command
// with a ToolError whose message names the file.
#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "editions/record_layout.h"
#include "engine/edition.h"
#include "platform/platform.h"
#include "storage/data_file.h"

namespace korvanpc {

// A bad input or a fault: its message goes to standard error and the command ends with status 1.
struct ToolError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A storage failure (the programs' error number and the errno of the failed call) in plain words.
std::string inWords(int errorNumber, int failure);

class DataStore {
 public:
  // The data file at `path` (a path; created when a write needs it) of the edition's layout.
  DataStore(const std::string& path, const engine::Edition& edition);
  ~DataStore();
  DataStore(const DataStore&) = delete;
  DataStore& operator=(const DataStore&) = delete;

  const std::string& path() const { return path_; }
  bool exists() const;
  // Records in the file. Throws ToolError when its length is not a whole number of records.
  int count();
  // Counts the records and throws ToolError when `more` would pass the highest record number.
  void checkRoom(long long more);
  // Calls each(number, record) for every record in file order, the record as field texts
  // 1..100 (each exactly its field's width, as the program reads a record). The file is read
  // under one lock, so that a program saving or deleting meanwhile is seen wholly or not at all.
  // Returns the number of records.
  int forEachRecord(const std::function<void(int, const editions::WorkingRecord&)>& each);
  // The same with each record's bytes, read in blocks. Records past the programs' highest one
  // are not read; the notice that says so goes to standard error, or into `notice` when given.
  int scanRecords(const std::function<void(int, std::string_view)>& each,
                  std::string* notice = nullptr);
  // Calls each(number, bytes) for the records `numbers` (each 1 to the count the last scan
  // found) in that order. They are read in batches, each under a lock of its own that is let go
  // before its records are handed over, so that a slow reader of the output never keeps a
  // program from saving. A file that a deletion replaced since the scan, or that lost records,
  // is refused with a ToolError.
  void readRecords(const std::vector<int>& numbers,
                   const std::function<void(int, std::string_view)>& each);
  // Appends the records after the last one, flushes the file to disk and returns the record
  // number of the first. All or nothing: throws ToolError, and the file holds what it held
  // before, when they would pass the highest record number, the disk lacks the room or writing
  // or flushing fails. Callers count() first, which refuses a file of partial records.
  int append(const std::vector<editions::WorkingRecord>& records);
  // The same for `count` records whose bytes (each a whole record) `next` puts into its
  // argument in turns of up to `batch` records, so that no more than a batch is held at once.
  // They go into the file under one journal, so that all or none of them are stored.
  using RecordSource = std::function<void(std::string& bytes, int records)>;
  int append(long long count, const RecordSource& next);
  static constexpr int kBatch = 512;

  // The platform the store works with; the print command prints through it.
  platform::Platform& platform();
  // The storage library's data file, for the commands that change or remove stored records
  // (its faults reach the store's trap as every other operation's).
  storage::DataFile& dataFile();

 private:
  int recordsIn(long long bytes) const;
  void checkDisk(long long count) const;
  [[noreturn]] void tooMany(int held, long long more) const;

  struct Parts;
  std::string path_;
  std::unique_ptr<Parts> parts_;
  // The file the last scan read and its records, which readRecords expects to find again.
  unsigned long long device_ = 0, inode_ = 0;
  int scanned_ = 0;
};

}  // namespace korvanpc

// The data file of stored characters: fixed-length records without a header, one character per
// record, numbered from 1, with the edition's field layout; and the working record's transfer
// to and from it. Every operation opens the file (created when absent) under an advisory lock
// and closes it before returning; faults go to the installed error trap.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "editions/record_layout.h"
#include "platform/files.h"
#include "storage/storage_edition.h"

namespace storage {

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

// One entry of the retrieve list: the record number and its 42-character key, the role field,
// five blanks and the name field.
struct StoredEntry {
  int recordNumber;
  std::string key;
};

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
  // field covers keep what is stored (blanks for a record past the end of the file). When the
  // stored record is no longer the one this program last read or wrote there (another copy of
  // the program changed the file), the character is appended instead and recordNumber follows
  // it. False, and nothing written, when that record number is above kHighestRecord.
  bool write(Position& position, const editions::WorkingRecord& record);
  // Removes record recordNumber and compacts the file: the compacted copy is built in a fresh
  // temporary file, flushed and renamed over the data file; the previous data file stays
  // beside it as the backup file until the next deletion. recordCount becomes the new number
  // of records.
  void remove(Position& position);
  // The entries of records 1..count in file order; loaded(i) after record i.
  std::vector<StoredEntry> storedEntries(int count, const std::function<void(int)>& loaded);

 private:
  platform::RandomFile open(platform::RandomFile::Lock lock);

  platform::Files& files_;
  const editions::RecordLayout& layout_;
  const StorageEdition& edition_;
  std::string dataPath_;
};

}  // namespace storage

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
#include "shell/app_state.h"

namespace storage {

// Records above this number are never written.
constexpr int kHighestRecord = 9998;

// Width of each file field 1..100; 0 where a text has no file field.
using FieldWidths = std::array<int, 101>;
FieldWidths fieldWidths(const editions::RecordLayout& layout);

// File names with the configured data path in front.
std::string dataFileName(const shell::AppState& app);
std::string tempFileName(const shell::AppState& app);
std::string backupFileName(const shell::AppState& app);

// recordCount from the file, recordNumber the next free record, every text emptied.
void blankWorkingRecord(shell::AppState& app);
// Record recordNumber into texts 1..100 (each exactly its field's width; no field: empty).
void readRecord(shell::AppState& app);
// Texts 1..100 into record recordNumber, cut or blank-filled to their widths; the bytes no
// field covers keep what is stored (blanks for a record past the end of the file). When the
// stored record is no longer the one this program last read or wrote there (another copy of the
// program changed the file), the character is appended instead and recordNumber follows it.
// False, and nothing written, when that record number is above kHighestRecord.
bool writeRecord(shell::AppState& app);
// Removes record recordNumber and compacts the file: the compacted copy is built in a fresh
// temporary file, flushed and renamed over the data file; the previous data file stays beside
// it as the backup file until the next deletion. recordCount becomes the new number of records.
void deleteRecord(shell::AppState& app);

// One entry of the retrieve list: the record number and its 42-character key, the role field,
// five blanks and the name field.
struct StoredEntry {
  int recordNumber;
  std::string key;
};
// The entries of records 1..recordCount in file order; loaded(i) after record i.
std::vector<StoredEntry> loadStoredEntries(shell::AppState& app,
                                           const std::function<void(int)>& loaded);

}  // namespace storage

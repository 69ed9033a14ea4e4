// What differs between the two editions in the data file and its dialogues, as data.
#pragma once
#include <string_view>

namespace storage {

struct StorageEdition {
  std::string_view dataFile;     // "Kornpc02.dat"
  std::string_view tempFile;     // the compacted copy while a deletion runs
  std::string_view backupFile;   // the data file as it was before the last deletion
  std::string_view journalFile;  // what a write under way changes, to undo it after a crash
  // Deleting a record blanks every byte of it; otherwise only its fields, keeping the gaps.
  bool blankWholeRecord;
  // Line 2 of the retrieve dialogue's box while the list is built.
  std::string_view processingLine;
  // Column of the loading and sorting lines on row 13.
  int progressColumn;
};

extern const StorageEdition kStorage20;
extern const StorageEdition kStorage10;

}  // namespace storage

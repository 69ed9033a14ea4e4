// What differs between the two editions in the data file and its dialogues, as data.
#pragma once
#include <string_view>

#include "editions/edition.h"

namespace storage {

struct StorageEdition {
  // Deleting a record blanks every byte of it; otherwise only its fields, keeping the gaps.
  bool blankWholeRecord;
  // The delete and print dialogues of the sheet first take over the edited values.
  bool copyBeforeDeleteAndPrint;
  // Line 2 of the retrieve dialogue's box while the list is built.
  std::string_view processingLine;
  // Column of the loading and sorting lines on row 13.
  int progressColumn;
};

extern const StorageEdition kStorage20;
extern const StorageEdition kStorage10;

// The table of the program's edition.
const StorageEdition& storageEdition(const editions::Edition& edition);

}  // namespace storage

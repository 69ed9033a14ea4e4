// import: a JSON export appended to a data file, read one entry at a time.
#pragma once
#include <string>

#include "roster/data_files.h"
#include "roster/error.h"

namespace roster {

struct ImportRequest {
  FileRequest file;
  std::string jsonFile;
  bool allowDuplicates = false;
};

struct ImportResult {
  long long count = 0;    // 0: the JSON file holds no characters, nothing imported
  int first = 0;          // the record of the first imported character
  std::string path;       // the data file
  bool confirmed = true;  // false: imported, but a flush after the write failed
};

// Appends the characters of the JSON file to the data file, all or none; throws Error for
// anything that keeps them out. Memory stays within one entry of the JSON file
// (formats::kMostEntryBytes and kMostEntryValues at most), the characters to append with their
// blanks packed (a data file takes at most storage::kHighestRecord of them) and a fingerprint of
// each stored character for finding duplicates.
ImportResult importJson(const ImportRequest& request, Notice notice = {});

}  // namespace roster

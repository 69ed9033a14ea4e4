// import: a JSON export appended to a data file, read one entry at a time.
#pragma once
#include <iosfwd>
#include <string>

#include "tool_edition.h"

namespace korvanpc {

// Appends the characters of `jsonFile` to the data file at `dataPath`, all or none, as the
// import command reports it on `err`; returns the exit status. Memory stays within one entry
// of the JSON file (formats::kMostEntryBytes and kMostEntryValues at most), the characters to
// append with their blanks packed (a data file takes at most storage::kHighestRecord of them) and a
// fingerprint of each stored character for finding duplicates.
int importJson(const std::string& dataPath, const ToolEdition& edition, const std::string& jsonFile,
               bool allowDuplicates, std::ostream& err);

}  // namespace korvanpc

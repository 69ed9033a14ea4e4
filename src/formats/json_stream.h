// A JSON document as the json writer writes it, read from a stream one entry at a time, without
// the document, its characters or their records ever standing in memory whole.
#pragma once
#include <cstddef>
#include <functional>
#include <istream>
#include <memory>

#include "formats/character.h"

namespace formats {

// The most bytes of JSON text and the most values (texts, numbers, members and arrays) one
// entry may have; a character takes about 1.5 KB and 250 values. A larger one is a wrong
// entry, so that reading never holds more than this of the document.
inline constexpr size_t kMostEntryBytes = size_t{1} << 20;
inline constexpr size_t kMostEntryValues = 20000;

// Reads the document from `in`, checking each value as the sheet would (json_entry.h).
// each(character, record) gets every entry that is right, as it is read (the record as toRecord
// makes it, every other text empty), until one is wrong. At the end, when an entry was wrong or
// the text does not parse, throws a FormatError: the wrong entries one a line (20 at most, then
// how many more), each naming the entry (from 1) and the field, or where the JSON stops
// parsing, which wins over any wrong entry. That place is found by reading the text once more
// from `again`, which gives a new stream of the same text (nullptr when it cannot be read
// twice, a pipe: the message then names the byte only). With `edition` every entry must be of
// that edition.
void readJsonEntries(
    std::istream& in, const FormatEdition* edition,
    const std::function<void(const Character&, const editions::WorkingRecord&)>& each,
    const std::function<std::unique_ptr<std::istream>()>& again = {});

}  // namespace formats

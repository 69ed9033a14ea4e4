// The whole-document JSON reader: the document parsed whole by the JSON library and each entry
// checked by the same entry check (formats/json_entry.h). The streaming reader korvanpc imports
// with is held to it by the tests and the fuzz target: same characters, records and messages.
#pragma once
#include <string_view>
#include <vector>

#include "formats/character.h"

namespace json_oracle {

// The characters of a JSON document as the json writer writes it. Throws FormatError naming the
// entry (1-based) and the field for anything that does not parse, is missing, has the wrong
// type, is not in the code page or does not fit its record field, every wrong entry one a line.
// With `edition` every entry must be of that edition; with `records` it receives each entry's
// record (toRecord).
std::vector<formats::Character> readJson(std::string_view text,
                                         const formats::FormatEdition* edition = nullptr,
                                         std::vector<editions::WorkingRecord>* records = nullptr);

}  // namespace json_oracle

// Fuzz target for the JSON import reader (what `korvanpc import` reads): the input is a JSON
// document. A document the reader accepts must give one record per character, each text within
// its record field; written out again as JSON it must read back as the same characters and
// records. The same document read as one edition only must give a subset of the same answer.
// The streaming reader korvanpc imports with must give the same characters, records and
// message as the whole-document reader, whether or not it may read the text twice.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/json_stream.h"
#include "formats/writer.h"
#include "fuzz_support.h"
#include "support/json_oracle.h"

namespace {

using formats::Character;

bool read(const std::string& text, const formats::FormatEdition* edition,
          std::vector<Character>& characters, std::vector<editions::WorkingRecord>& records) {
  try {
    characters = json_oracle::readJson(text, edition, &records);
    return true;
  } catch (const formats::FormatError&) {
    return false;
  }
}

struct Outcome {
  std::vector<Character> characters;
  std::vector<editions::WorkingRecord> records;
  std::string error;
  bool operator==(const Outcome&) const = default;
};

Outcome whole(const std::string& text) {
  Outcome o;
  try {
    o.characters = json_oracle::readJson(text, nullptr, &o.records);
  } catch (const formats::FormatError& e) {
    o = {};
    o.error = e.what();
  }
  return o;
}

Outcome streamed(const std::string& text, bool twice) {
  Outcome o;
  std::istringstream in(text);
  try {
    formats::readJsonEntries(
        in, nullptr,
        [&](const Character& c, const editions::WorkingRecord& r) {
          o.characters.push_back(c);
          o.records.push_back(r);
        },
        [&]() -> std::unique_ptr<std::istream> {
          if (!twice) return nullptr;
          return std::make_unique<std::istringstream>(text);
        });
  } catch (const formats::FormatError& e) {
    o = {};
    o.error = e.what();
  }
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzzing::asText(data, size);
  std::vector<Character> characters;
  std::vector<editions::WorkingRecord> records;
  const bool accepted = read(text, nullptr, characters, records);
  {
    const Outcome reference = whole(text);
    const Outcome once = streamed(text, false);
    fuzzing::check(streamed(text, true) == reference, "the streaming reader reads otherwise");
    fuzzing::check(once.characters == reference.characters && once.records == reference.records &&
                       once.error.empty() == reference.error.empty(),
                   "the streaming reader reading once reads otherwise");
  }
  fuzzing::check(records.size() >= characters.size(), "a character without its record");
  if (!accepted) return 0;
  fuzzing::check(records.size() == characters.size(), "a record without its character");
  for (size_t i = 0; i < characters.size(); ++i) {
    const editions::RecordLayout& layout = characters[i].edition->layout;
    for (int k = 1; k <= 100; ++k)
      fuzzing::check(static_cast<int>(records[i][static_cast<size_t>(k)].size()) <= layout.width(k),
                     "a text longer than its record field");
  }

  std::ostringstream again;
  formats::writeAll(formats::Format::Json, again, characters);
  std::vector<Character> reread;
  std::vector<editions::WorkingRecord> rerecords;
  fuzzing::check(read(again.str(), nullptr, reread, rerecords),
                 "the JSON written from accepted characters is refused");
  fuzzing::check(reread == characters, "written and read again the characters differ");
  fuzzing::check(rerecords == records, "written and read again the records differ");

  for (const formats::FormatEdition* edition : {&formats::kFormat20, &formats::kFormat10}) {
    std::vector<Character> only;
    std::vector<editions::WorkingRecord> onlyRecords;
    bool all = true;
    for (const Character& c : characters) all = all && c.edition == edition;
    fuzzing::check(read(text, edition, only, onlyRecords) == all,
                   "one edition's reading disagrees with the entries' own editions");
    if (all) fuzzing::check(only == characters, "one edition's reading differs");
  }
  return 0;
}

// Stored characters as the roster reads them: the identity of each (record number, fingerprint
// and name), the decoding of a record's bytes, the search, and the selection of the
// characters a request names (records and ranges, role, name and search) in its order.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/character.h"
#include "roster/data_files.h"
#include "roster/store.h"

namespace roster {

// A stored character as read: record numbers move when a record before them is deleted, so a
// write checks the fingerprint and the name before it touches the record (see Roster).
struct StoredRef {
  int record = 0;
  std::uint64_t fingerprint = 0;  // storage::recordHash of the record's bytes
  std::string name;               // as the formats read it

  bool operator==(const StoredRef&) const = default;
};

// A record's bytes as the formats read them (formats::fromFieldTexts over the storage
// library's fields), into storage it keeps from one record to the next.
class StoredReader {
 public:
  StoredReader(storage::DataFile& file, const formats::FormatEdition& format);
  // The record's fields as texts 1..100, as the programs read them.
  const editions::WorkingRecord& fields(std::string_view bytes);
  // The whole character; throws formats::FormatError for a number field holding anything but
  // blanks and a whole number.
  const formats::Character& character(std::string_view bytes);
  // The same with the name and the role the only texts read (formats::fromFieldTextsForList).
  const formats::Character& listed(std::string_view bytes);

 private:
  storage::DataFile& file_;
  const formats::FormatEdition& format_;
  editions::WorkingRecord record_;
  std::array<std::string_view, 101> views_{};
  formats::Character character_;
};

// "...is not a data file of edition 2.0: record 3: ..." for a record that does not decode.
std::string notADataFile(const ChosenFile& file, int record, const formats::FormatError& e);

// The character's name, role, notes, weapon or cyberware contains the text, letter case and
// accents ignored; an empty text matches every character.
bool matchesSearch(const formats::Character& c, std::string_view text);
// Letter case and the accents of Latin letters taken off, for matching.
std::string searchFolded(std::string_view utf8);
// "record 3, --role solo, --search vipers", for the message of a selection that matched nothing.
std::string selectorWords(const std::vector<std::string>& records, const std::string& role,
                          const std::string& name, const std::string& search);

// Which stored characters a reading request works on, and in which order.
struct Selection {
  std::vector<std::string> records;  // record numbers and ranges ("3", "5-8")
  std::string role;
  std::string name;
  std::string sort;    // "role", "name", "record"; "" : role for a list, else record
  std::string search;  // matchesSearch
};

// A stored character a request has chosen, as far as choosing, ordering and a list need it.
struct Chosen {
  StoredRef ref;
  std::string role;  // as the formats read it
  std::string key;   // the stored list's: role field, five blanks, name field (sort by role)
};

// The characters the selection names, from one reading of the file under its lock: every
// record is checked as the formats read it. `listOrder`: sorted by role unless told otherwise.
// Throws Error for a record number or range that is wrong or past the file, a selection that
// matches nothing and a record that does not decode.
std::vector<Chosen> selectStored(Store& store, const ChosenFile& file, const Selection& s,
                                 bool listOrder);

// Each chosen character read again, whole, and handed over one at a time in the chosen order.
void forEachChosen(Store& store, const ChosenFile& file, const std::vector<Chosen>& chosen,
                   const std::function<void(const Chosen&, const formats::Character&)>& each);

}  // namespace roster

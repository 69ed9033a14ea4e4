// Stored records as list, export and print read them: a record's bytes checked and decoded
// only as far as a command needs, with the formats' own reading (formats::fromRecord) where it
// needs the whole character.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "editions/record_layout.h"
#include "formats/character.h"

namespace korvanpc {

class RecordReader {
 public:
  explicit RecordReader(const formats::FormatEdition& edition);

  // Throws formats::FormatError, as fromRecord does and with its message, when a number field
  // of the record holds anything but blanks and a whole number.
  void check(std::string_view bytes);
  // The role and the name as fromRecord reads them.
  std::string role(std::string_view bytes) const;
  std::string name(std::string_view bytes) const;
  // The raw role and name fields, for the stored list's order.
  std::string_view roleField(std::string_view bytes) const;
  std::string_view nameField(std::string_view bytes) const;
  // The whole character (fromRecord).
  const formats::Character& character(std::string_view bytes);
  // The record's fields as texts 1..100, as the programs read them.
  const editions::WorkingRecord& fields(std::string_view bytes);

 private:
  struct NumberField {
    size_t offset, width;
  };
  std::string text(std::string_view bytes, int field, bool dotted) const;

  const formats::FormatEdition& edition_;
  const editions::RecordLayout& layout_;
  std::vector<NumberField> numbers_;
  bool nameDotted_ = false, roleDotted_ = false;
  editions::WorkingRecord record_;
  formats::Character character_;
};

}  // namespace korvanpc

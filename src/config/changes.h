// Changing fields of the configuration record: printer sequences and switches, colours and
// the data drive. Only the fields asked for change; every other byte stays as it was.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "config/record.h"

namespace config {

// The changes asked for; unset members leave their fields alone.
struct Changes {
  std::array<std::optional<std::vector<int>>, kSequences + 1> codes;  // sequences 1..10
  std::optional<bool> graphics;
  std::optional<bool> doubleStrike;
  std::optional<std::array<int, kColours>> colours;
  std::optional<char> drive;  // 'A'..'Z', or ' ' for the current directory
};

// Applies the changes to a record (extended with blanks to 512 bytes when shorter). Returns ""
// or what is wrong with the changes (then the record is unchanged).
std::string applyChanges(std::string& record, const Changes& changes);

}  // namespace config

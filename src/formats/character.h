// A stored or generated character in typed form, independent of any output format: texts in
// UTF-8, numbers as numbers, and its conversion from and to the working record of an edition's
// data file.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "editions/field_table.h"
#include "editions/record_layout.h"
#include "print/print_edition.h"

namespace formats {

// What is wrong with a record or an entry, in words that name the field.
struct FormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What the formats need to know of an edition.
struct FormatEdition {
  std::string_view version;  // "2.0" / "1.0"
  const editions::RecordLayout& layout;
  const print::PrintEdition& print;  // how its printed form computes the derived values
  bool storesSkillNames() const {
    return layout.width(editions::fieldNamed("skills.1.name").number) > 0;
  }
};

extern const FormatEdition kFormat20;
extern const FormatEdition kFormat10;
// "2.0" or "1.0"; nullptr for anything else.
const FormatEdition* formatEdition(std::string_view version);

using editions::kStatNames;

struct Skill {
  std::string name;
  std::optional<int> value;
  bool operator==(const Skill&) const = default;
};

struct Limb {
  std::string option;
  std::string weapon;
  bool operator==(const Limb&) const = default;
};

// A number that is blank on the sheet has no value.
using Number = std::optional<int>;

struct Character {
  const FormatEdition* edition = &kFormat20;
  std::optional<std::uint64_t> seed;  // generated characters only
  std::string name;
  std::string role;
  std::string sex;
  Number age;
  std::array<Number, kStatNames.size()> stats;  // kStatNames order
  // The values after implants of the statistics kStatsWithCurrent names (edition 2.0).
  std::array<Number, editions::kStatsWithCurrent.size()> current;
  std::array<Skill, 10> skills;
  std::string weapon;
  std::string boosterware;
  std::string plugsAndProcessor;
  std::string bodyPlating;
  std::array<Limb, 2> arms;
  std::array<Limb, 2> legs;
  std::array<std::array<std::string, 3>, 2> eyes;
  std::array<std::string, 5> cyberaudio;
  std::array<std::string, 4> optionware;
  std::string clothing;
  std::string hairstyle;
  std::string affectations;
  std::string aggression;
  std::string chiefMotivation;
  std::string dominantTrait;
  std::array<std::string, 10> notes;

  bool operator==(const Character&) const = default;
};

// Reads the character from the texts 1..80 of a working record (field texts as stored, code
// page 437, blank-padded). Throws FormatError when a number field holds something other than
// blanks or a whole number.
Character fromRecord(const editions::WorkingRecord& record, const FormatEdition& edition);

// The same from the texts of the fields alone (index: the field number; a field past the end
// reads as blank), into `c`, whose storage it reuses. The seed is left out.
void fromFieldTexts(std::span<const std::string_view> fields, const FormatEdition& edition,
                    Character& c);
// The same with the name and the role the only texts read (every number is, so that a record
// that does not decode is refused as fromRecord refuses it): what a list of many needs. The
// other texts of `c` are left as they were.
void fromFieldTextsForList(std::span<const std::string_view> fields, const FormatEdition& edition,
                           Character& c);

// Writes the character into texts 1..lastField of a record, storedFlag "Y". Throws FormatError,
// naming the field, for a text with a character outside the code page, a text or number too
// long for its field.
void toRecord(const Character& c, editions::WorkingRecord& record);

// Every value of a character in document order, with its entry of the field table (whose key
// is its name in the formats, "stats.INT", "cyberware.arms.1.option") and its record field (0:
// none in this edition). `visit` is called as visit(entry, field, std::string&) or
// visit(entry, field, Number&); C is Character or const Character.
template <class C, class Visit>
void forEachValue(C& c, Visit&& visit);

// Strict UTF-8 to code page 437; nullopt when a byte sequence is not UTF-8, a character is
// missing from the code page, or it is a control character.
std::optional<std::string> toCodePage(std::string_view utf8);
// Code page 437 bytes to UTF-8.
std::string fromCodePage(std::string_view bytes);

}  // namespace formats

#include "formats/character_fields.h"

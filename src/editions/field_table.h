// The fields of a character record, written once: for each its record field number, its name in
// the formats (a JSON member path, also the CSV column), its width in each edition's record and
// what the sheet lets it hold. The record layouts, the sheet, the formats and import read it.
#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace editions {

// The columns of FieldEntry::in: one per edition.
inline constexpr int kColumn20 = 0;
inline constexpr int kColumn10 = 1;

// What a field holds in the formats.
enum class ValueType { Flag, Text, Number };

// How the record stores a value beyond its text.
enum class Padding {
  None,
  Dots,          // a skill name is filled up with dots to its field's width
  LeadingBlank,  // the age has a blank before a number of 0 or more
};

// What the sheet's editor lets a field hold when the field is left.
struct FieldCheck {
  // Whole numbers from low to high, typed and shown right-aligned as numbers.
  bool numeric = false;
  int low = 0;
  int high = 0;
  // The letters the field may hold (one a cell), typed as capitals.
  std::string_view letters;
  // The text runs on into the next field when typed or deleted (the notes lines).
  bool flowsOn = false;
  // A field with numbers or letters may also be left blank.
  bool hasChoices() const { return numeric || !letters.empty(); }
};

// A field as one edition has it.
struct InEdition {
  int width = 0;  // bytes in the record; 0: the edition's records lack the field
  FieldCheck check;
  // The value an edition shows for a field its records lack (edition 1.0's skill labels).
  std::string_view fixed;
  // The field appears in the edition's documents.
  constexpr bool inDocuments() const { return width > 0 || !fixed.empty(); }
};

struct FieldEntry {
  int number = 0;        // the record field (text number of the working record)
  std::string_view key;  // "stats.REF", "skills.3.value", "cyberware.eyes.2.1"; "" for none
  ValueType type = ValueType::Text;
  std::array<InEdition, 2> in;  // kColumn20, kColumn10
  Padding padding = Padding::None;
  // Implants raise the value past what the sheet lets a user type (a frame of 16 and two grafts
  // make 20): a character the programs rolled may hold any number of its places.
  bool raisedByImplants = false;
};

namespace field_table_detail {

constexpr InEdition text(int width) {
  InEdition e;
  e.width = width;
  return e;
}
constexpr InEdition score(int high) {
  InEdition e = text(2);
  e.check.numeric = true;
  e.check.high = high;
  return e;
}
constexpr InEdition sex() {
  InEdition e = text(1);
  e.check.letters = "MF";
  return e;
}
constexpr InEdition noteLine() {
  InEdition e = text(75);
  e.check.flowsOn = true;
  return e;
}
constexpr InEdition label(std::string_view fixed) {
  InEdition e;
  e.fixed = fixed;
  return e;
}
constexpr InEdition kNone{};
constexpr InEdition kSex = sex();
constexpr InEdition kNoteLine = noteLine();

using enum ValueType;

}  // namespace field_table_detail

// Every field, in the order of the formats' documents (the stored flag first, in none of them).
inline constexpr auto kFieldTable = [] {
  using namespace field_table_detail;
  return std::array<FieldEntry, 80>{{
      {.number = 1, .key = "", .type = Flag, .in = {text(1), text(1)}},
      {.number = 2, .key = "name", .in = {text(25), text(25)}},
      {.number = 3, .key = "role", .in = {text(12), text(12)}},
      {.number = 4, .key = "sex", .in = {kSex, kSex}},
      {.number = 5,
       .key = "age",
       .type = Number,
       .in = {text(3), text(3)},
       .padding = Padding::LeadingBlank},
      {.number = 6, .key = "stats.INT", .type = Number, .in = {score(10), score(10)}},
      {.number = 7, .key = "stats.REF", .type = Number, .in = {score(10), score(10)}},
      {.number = 8, .key = "stats.COOL", .type = Number, .in = {score(10), score(10)}},
      {.number = 9, .key = "stats.TECH", .type = Number, .in = {score(10), score(10)}},
      {.number = 10, .key = "stats.EMP", .type = Number, .in = {score(10), score(10)}},
      {.number = 11, .key = "stats.ATT", .type = Number, .in = {score(10), score(10)}},
      {.number = 12, .key = "stats.LUCK", .type = Number, .in = {score(10), score(10)}},
      {.number = 13, .key = "stats.MOVE", .type = Number, .in = {score(10), score(10)}},
      {.number = 14, .key = "stats.BODY", .type = Number, .in = {score(10), score(10)}},
      {.number = 78,
       .key = "current.REF",
       .type = Number,
       .in = {score(20), kNone},
       .raisedByImplants = true},
      {.number = 79, .key = "current.EMP", .type = Number, .in = {score(10), kNone}},
      {.number = 80,
       .key = "current.BODY",
       .type = Number,
       .in = {score(20), kNone},
       .raisedByImplants = true},
      {.number = 68,
       .key = "skills.1.name",
       .in = {text(22), label("Athletics")},
       .padding = Padding::Dots},
      {.number = 15, .key = "skills.1.value", .type = Number, .in = {score(10), text(1)}},
      {.number = 69,
       .key = "skills.2.name",
       .in = {text(22), label("Awareness")},
       .padding = Padding::Dots},
      {.number = 16, .key = "skills.2.value", .type = Number, .in = {score(10), text(1)}},
      {.number = 70,
       .key = "skills.3.name",
       .in = {text(22), label("Brawl")},
       .padding = Padding::Dots},
      {.number = 17, .key = "skills.3.value", .type = Number, .in = {score(10), text(1)}},
      {.number = 71,
       .key = "skills.4.name",
       .in = {text(22), label("Martial Arts")},
       .padding = Padding::Dots},
      {.number = 18, .key = "skills.4.value", .type = Number, .in = {score(10), text(1)}},
      {.number = 72,
       .key = "skills.5.name",
       .in = {text(22), label("Melee")},
       .padding = Padding::Dots},
      {.number = 19, .key = "skills.5.value", .type = Number, .in = {score(10), text(1)}},
      {.number = 73,
       .key = "skills.6.name",
       .in = {text(22), label("Pistol")},
       .padding = Padding::Dots},
      {.number = 20, .key = "skills.6.value", .type = Number, .in = {score(10), text(1)}},
      {.number = 74,
       .key = "skills.7.name",
       .in = {text(22), label("Rifle")},
       .padding = Padding::Dots},
      {.number = 21, .key = "skills.7.value", .type = Number, .in = {score(10), text(1)}},
      {.number = 75,
       .key = "skills.8.name",
       .in = {text(22), label("Stealth")},
       .padding = Padding::Dots},
      {.number = 22, .key = "skills.8.value", .type = Number, .in = {score(10), text(1)}},
      {.number = 76,
       .key = "skills.9.name",
       .in = {text(22), label("Primary")},
       .padding = Padding::Dots},
      {.number = 23, .key = "skills.9.value", .type = Number, .in = {score(10), text(1)}},
      {.number = 77,
       .key = "skills.10.name",
       .in = {text(22), label("Secondary")},
       .padding = Padding::Dots},
      {.number = 24, .key = "skills.10.value", .type = Number, .in = {score(10), text(1)}},
      {.number = 25, .key = "weapon", .in = {text(12), text(12)}},
      {.number = 26, .key = "cyberware.boosterware", .in = {text(38), text(32)}},
      {.number = 27, .key = "cyberware.plugsAndProcessor", .in = {text(3), text(3)}},
      {.number = 28, .key = "cyberware.bodyPlating", .in = {text(50), text(12)}},
      {.number = 29, .key = "cyberware.arms.1.option", .in = {text(15), text(12)}},
      {.number = 30, .key = "cyberware.arms.1.weapon", .in = {text(15), text(12)}},
      {.number = 31, .key = "cyberware.arms.2.option", .in = {text(15), text(12)}},
      {.number = 32, .key = "cyberware.arms.2.weapon", .in = {text(15), text(12)}},
      {.number = 33, .key = "cyberware.legs.1.option", .in = {text(15), text(12)}},
      {.number = 34, .key = "cyberware.legs.1.weapon", .in = {text(15), text(12)}},
      {.number = 35, .key = "cyberware.legs.2.option", .in = {text(15), text(12)}},
      {.number = 36, .key = "cyberware.legs.2.weapon", .in = {text(15), text(12)}},
      {.number = 37, .key = "cyberware.eyes.1.1", .in = {text(11), text(11)}},
      {.number = 38, .key = "cyberware.eyes.1.2", .in = {text(11), text(11)}},
      {.number = 39, .key = "cyberware.eyes.1.3", .in = {text(11), text(11)}},
      {.number = 40, .key = "cyberware.eyes.2.1", .in = {text(11), text(11)}},
      {.number = 41, .key = "cyberware.eyes.2.2", .in = {text(11), text(11)}},
      {.number = 42, .key = "cyberware.eyes.2.3", .in = {text(11), text(11)}},
      {.number = 43, .key = "cyberware.cyberaudio.1", .in = {text(15), text(12)}},
      {.number = 44, .key = "cyberware.cyberaudio.2", .in = {text(15), text(12)}},
      {.number = 45, .key = "cyberware.cyberaudio.3", .in = {text(15), text(12)}},
      {.number = 46, .key = "cyberware.cyberaudio.4", .in = {text(15), text(12)}},
      {.number = 47, .key = "cyberware.cyberaudio.5", .in = {text(15), text(12)}},
      {.number = 48, .key = "cyberware.optionware.1", .in = {text(30), text(20)}},
      {.number = 49, .key = "cyberware.optionware.2", .in = {text(30), text(20)}},
      {.number = 50, .key = "cyberware.optionware.3", .in = {text(30), text(20)}},
      {.number = 51, .key = "cyberware.optionware.4", .in = {text(30), text(20)}},
      {.number = 52, .key = "clothing", .in = {text(26), text(26)}},
      {.number = 53, .key = "personality.hairstyle", .in = {text(35), text(35)}},
      {.number = 54, .key = "personality.affectations", .in = {text(35), text(35)}},
      {.number = 55, .key = "personality.aggression", .in = {text(35), text(35)}},
      {.number = 56, .key = "personality.chiefMotivation", .in = {text(35), text(35)}},
      {.number = 57, .key = "personality.dominantTrait", .in = {text(35), text(35)}},
      {.number = 58, .key = "notes.1", .in = {kNoteLine, kNoteLine}},
      {.number = 59, .key = "notes.2", .in = {kNoteLine, kNoteLine}},
      {.number = 60, .key = "notes.3", .in = {kNoteLine, kNoteLine}},
      {.number = 61, .key = "notes.4", .in = {kNoteLine, kNoteLine}},
      {.number = 62, .key = "notes.5", .in = {kNoteLine, kNoteLine}},
      {.number = 63, .key = "notes.6", .in = {kNoteLine, kNoteLine}},
      {.number = 64, .key = "notes.7", .in = {kNoteLine, kNoteLine}},
      {.number = 65, .key = "notes.8", .in = {kNoteLine, kNoteLine}},
      {.number = 66, .key = "notes.9", .in = {kNoteLine, kNoteLine}},
      {.number = 67, .key = "notes.10", .in = {text(75), text(75)}},
  }};
}();

// The entry of a key; nullptr for none.
constexpr const FieldEntry* findField(std::string_view key) {
  for (const FieldEntry& e : kFieldTable)
    if (!key.empty() && e.key == key) return &e;
  return nullptr;
}

// The entry of a key known when compiling: a key the table lacks does not build.
consteval const FieldEntry& fieldNamed(std::string_view key) {
  // Searched here rather than through findField: a sanitizer build cannot compare its pointer
  // with null while compiling.
  for (const FieldEntry& e : kFieldTable)
    if (!key.empty() && e.key == key) return e;
  throw "no field of this name";
}

// The fields the programs read or write by themselves, outside the walk over the whole table.
// The stored flag, which no format shows.
inline constexpr int kStoredFlagField = kFieldTable[0].number;
inline constexpr int kNameField = fieldNamed("name").number;
inline constexpr int kRoleField = fieldNamed("role").number;
inline constexpr int kMoveField = fieldNamed("stats.MOVE").number;
inline constexpr int kBodyField = fieldNamed("stats.BODY").number;
inline constexpr int kCurrentBodyField = fieldNamed("current.BODY").number;

// The highest field number of the table (the working record's character ends there).
inline constexpr int kLastFieldNumber = [] {
  int last = 0;
  for (const FieldEntry& e : kFieldTable) last = e.number > last ? e.number : last;
  return last;
}();

namespace field_table_detail {

inline constexpr std::string_view kStatPrefix = "stats.";
inline constexpr std::string_view kCurrentPrefix = "current.";

// The names after `prefix` of the keys that start with it, in table order.
template <size_t N>
constexpr std::array<std::string_view, N> namesAfter(std::string_view prefix) {
  std::array<std::string_view, N> names{};
  size_t n = 0;
  for (const FieldEntry& e : kFieldTable)
    if (e.key.starts_with(prefix)) names[n++] = e.key.substr(prefix.size());
  return names;
}
constexpr size_t countOf(std::string_view prefix) {
  size_t n = 0;
  for (const FieldEntry& e : kFieldTable) n += e.key.starts_with(prefix) ? 1 : 0;
  return n;
}

}  // namespace field_table_detail

// The statistics in sheet order, as the keys "stats.INT" ... "stats.BODY" name them.
inline constexpr auto kStatNames =
    field_table_detail::namesAfter<field_table_detail::countOf(field_table_detail::kStatPrefix)>(
        field_table_detail::kStatPrefix);

// The statistics that have a current value after implants ("current.REF" ...), as positions
// in kStatNames, in the order of the current values.
inline constexpr auto kStatsWithCurrent = [] {
  using namespace field_table_detail;
  constexpr auto names = namesAfter<countOf(kCurrentPrefix)>(kCurrentPrefix);
  std::array<size_t, names.size()> at{};
  for (size_t i = 0; i < names.size(); ++i) {
    size_t s = 0;
    while (s < kStatNames.size() && kStatNames[s] != names[i]) ++s;
    if (s == kStatNames.size()) throw "a current value of no statistic";  // does not build
    at[i] = s;
  }
  return at;
}();

// The whole numbers a number field takes: its own range, or else the numbers of 0 and more its
// width holds (a blank before the digits takes a place).
constexpr std::pair<int, int> numberRange(const FieldEntry& entry, const InEdition& in) {
  if (in.check.numeric) return {in.check.low, in.check.high};
  int digits = in.width - (entry.padding == Padding::LeadingBlank ? 1 : 0);
  int high = 0;
  while (digits-- > 0) high = high * 10 + 9;
  return {0, high};
}

// The whole numbers a stored character may hold in a number field: the sheet's range, or all
// that the field's places hold where implants raise the value past it.
constexpr std::pair<int, int> storedRange(const FieldEntry& entry, const InEdition& in) {
  if (!entry.raisedByImplants) return numberRange(entry, in);
  int high = 0;
  for (int digits = in.width; digits > 0; --digits) high = high * 10 + 9;
  return {0, high};
}

// Whether `text` is a record text of a field implants raise that the sheet does not take but a
// rolled character may hold: digits only, within the field's width.
constexpr bool raisedPastSheet(const FieldEntry& entry, const InEdition& in,
                               std::string_view text) {
  if (!entry.raisedByImplants || text.empty() || text.size() > static_cast<size_t>(in.width))
    return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The sheet's editor types a key as a character only when its byte is above 27; below are
// Esc, Enter, Tab, Backspace and the Ctrl letters, so no field ever holds such a byte.
inline constexpr unsigned char kFirstTypedByte = 28;

// The cells a field with choices may hold when it is left, each of the field's width, a blank
// one first (" MF", "   0 1 ... 910"); "" for a field without choices.
std::string choiceCells(const FieldCheck& check, int width);

// Whether the sheet lets a field hold `text` (its record text, code page 437, blanks at the end
// or not): one of its choice cells (a number right-aligned), or for a field without choices a
// text of bytes it types.
bool sheetTakes(const FieldCheck& check, int width, std::string_view text);

// The first byte of a text the sheet's editor does not type; npos when there is none.
size_t firstUntypedByte(std::string_view text);

// The values of a field with choices in words: "0 to 10", "M, F".
std::string choicesInWords(const FieldCheck& check);

}  // namespace editions

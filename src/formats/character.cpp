// The copy between the typed character and the text fields of a working record.
#include "formats/character.h"

#include <charconv>
#include <cstring>
#include <type_traits>

#include "platform/cp437.h"
#include "text/utf8.h"

namespace formats {
namespace {

// Carries a character between its typed UTF-8 form and the code page 437 texts of a record. Both
// directions walk the values with forEachValue, which pairs each with its table entry and field
// number, and pick number or text handling at compile time. The readers share readValues and
// differ in where the texts come from and whether all are read. Reading strips blanks and dot
// padding; writing adds the padding the table asks for and refuses what does not fit.
std::string_view trimRight(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\0')) --end;
  return text.substr(0, end);
}

bool ascii(std::string_view text) {
  // Eight bytes at a time: none has its high bit set or lies below 0x20.
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  for (; text.size() >= 8; text.remove_prefix(8)) {
    std::uint64_t bytes;
    std::memcpy(&bytes, text.data(), 8);
    // Subtracting 0x20 sets the high bit of a byte below it: 0x1F becomes 0xFF, while 'A' (0x41)
    // becomes 0x21. Bytes of 0x80 and up are caught by their own high bit. A borrow into the next
    // byte cannot spoil the answer, since it starts only at a byte that already fails.
    if (((bytes | ((bytes - kOnes * 0x20) & ~bytes)) & kHighs) != 0) return false;
  }
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80 || static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

std::string_view trimBoth(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\0')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

// from_chars skips no blanks, hence the trim: " 17" gives 17 and an all-blank text gives no value.
// Both tests are needed: ec catches text without digits and overflow, end catches leftovers as in
// "12a".
Number readNumber(std::string_view name, std::string_view text) {
  text = trimBoth(text);
  if (text.empty()) return std::nullopt;
  int value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end != last)
    throw FormatError("field " + std::string(name) + " holds \"" + fromCodePage(text) +
                      "\", not a number");
  return value;
}

// A text padded with dots loses them when it is read, unless it is longer than its field.
std::string_view undotted(std::string_view text, size_t width) {
  // Padding cannot be told from a text's own final dots, so in a field of 8 "Jr......" reads as
  // "Jr".
  if (text.size() <= width)
    while (!text.empty() && text.back() == '.') text.remove_suffix(1);
  return text;
}

// A field without a place in the file has width 0, so only an empty text passes.
void put(std::string_view name, editions::WorkingRecord& record, int field, std::string text,
         const editions::RecordLayout& layout) {
  const size_t width = static_cast<size_t>(layout.width(field));
  if (text.size() > width)
    throw FormatError("field " + std::string(name) + " is longer than its " +
                      std::to_string(width) + " characters");
  record[field] = std::move(text);
}

}  // namespace

const FormatEdition kFormat20{"2.0", editions::kLayout20, print::kPrint20};
const FormatEdition kFormat10{"1.0", editions::kLayout10, print::kPrint10};

// The result points at one of the two constants, and comparing characters compares this pointer,
// not the edition's contents.
const FormatEdition* formatEdition(std::string_view version) {
  if (version == kFormat20.version) return &kFormat20;
  if (version == kFormat10.version) return &kFormat10;
  return nullptr;
}

std::optional<std::string> toCodePage(std::string_view utf8) {
  std::string out;
  // Each character becomes one byte, so the output is never longer than the input.
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    // A byte that starts no character reads as U+FFFD, which the code page lacks.
    const text::Utf8Char c = text::readUtf8(utf8);
    utf8.remove_prefix(c.length);
    if (c.code < 32 || c.code == 127) return std::nullopt;  // control characters
    const std::optional<unsigned char> byte =
        c.code < 128 ? static_cast<unsigned char>(c.code) : cp437::fromUnicode(c.code);
    if (!byte) return std::nullopt;
    out += static_cast<char>(*byte);
  }
  return out;
}

std::string fromCodePage(std::string_view bytes) {
  return cp437::toUtf8(bytes);
}

namespace {

// Every value of `c` from the texts of its record fields, `textOf(field)`.
template <class TextOf>
void readValues(Character& c, const FormatEdition& edition, TextOf&& textOf, bool allTexts = true) {
  // Set before the walk, because forEachValue is given only the character and must learn from it
  // which fields the edition has.
  c.edition = &edition;
  c.seed.reset();
  forEachValue(c, [&](const editions::FieldEntry& entry, int field, auto& value) {
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, Number>) {
      if (field > 0)
        value = readNumber(entry.key, textOf(field));
      else
        value.reset();
    } else if (field > 0) {
      // Numbers were handled above, so a list still refuses a record with a bad number.
      if (!allTexts && entry.key != "name" && entry.key != "role") return;
      std::string_view text = trimRight(textOf(field));
      // Blanks are already gone here, so dots in front of them are now at the end and can be
      // removed.
      if (entry.padding == editions::Padding::Dots)
        text = undotted(text, static_cast<size_t>(edition.layout.width(field)));
      // Letters of plain ASCII read the same in both character sets.
      if (!ascii(text))
        value = fromCodePage(text);
      else if (std::string_view(value) != text)  // a character read into one before it
        value.assign(text);
    } else {
      // A text without a field in this edition gets the table's fixed text, also when reading for
      // a list.
      value = entry.in[edition.layout.column].fixed;
    }
  });
}

}  // namespace

Character fromRecord(const editions::WorkingRecord& record, const FormatEdition& edition) {
  Character c;
  // The stated return type matters: without it the lambda would return a copy of the string, and
  // the trimmed view would point into a destroyed temporary.
  readValues(c, edition, [&](int field) -> std::string_view { return record[field]; });
  return c;
}

// A FormatError leaves the character partly overwritten, since values are replaced one by one.
void fromFieldTexts(std::span<const std::string_view> fields, const FormatEdition& edition,
                    Character& c) {
  readValues(c, edition, [&](int field) {
    const auto at = static_cast<size_t>(field);
    return at < fields.size() ? fields[at] : std::string_view();
  });
}

void fromFieldTextsForList(std::span<const std::string_view> fields, const FormatEdition& edition,
                           Character& c) {
  readValues(
      c, edition,
      [&](int field) {
        const auto at = static_cast<size_t>(field);
        return at < fields.size() ? fields[at] : std::string_view();
      },
      false);
}

// Fields are written as the walk reaches them, so a throw leaves the earlier ones, and the stored
// flag, already changed.
void toRecord(const Character& c, editions::WorkingRecord& record) {
  const editions::RecordLayout& layout = c.edition->layout;
  record[editions::kStoredFlagField] = "Y";
  forEachValue(c, [&](const editions::FieldEntry& entry, int field, const auto& value) {
    if (field == 0) return;
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, Number>) {
      std::string text;
      // With LeadingBlank 17 becomes " 17" and -3 stays "-3"; the blank counts towards the field's
      // width. No value writes an empty text.
      if (value)
        text = (entry.padding == editions::Padding::LeadingBlank && *value >= 0 ? " " : "") +
               std::to_string(*value);
      put(entry.key, record, field, std::move(text), layout);
    } else {
      std::optional<std::string> bytes = toCodePage(value);
      if (!bytes)
        throw FormatError("field " + std::string(entry.key) +
                          " has a character outside the code page");
      const size_t width = static_cast<size_t>(layout.width(field));
      // An empty text becomes a full row of dots, which reads back as empty. A text that is too
      // long is left for put to refuse.
      if (entry.padding == editions::Padding::Dots && bytes->size() < width)
        bytes->resize(width, '.');
      put(entry.key, record, field, std::move(*bytes), layout);
    }
  });
}

}  // namespace formats

// The light decoding of stored records.
#include "stored_records.h"

#include <charconv>
#include <type_traits>

#include "editions/field_table.h"

namespace korvanpc {
namespace {

// These numbers index the edition's layout and are also compared with the field numbers that
// forEachValue reports, so they must fit both.
constexpr int kNameField = 2;
constexpr int kRoleField = 3;

bool blankByte(char c) {
  return c == ' ' || c == '\0';
}

}  // namespace

RecordReader::RecordReader(const formats::FormatEdition& edition)
    : edition_(edition), layout_(edition.layout) {
  // The number fields of the edition, in the order fromRecord reads them.
  formats::Character c;
  // The character is a blank one; only the fields visited matter, not their values. Offsets and
  // widths are gathered once here so that check need not decode whole records.
  c.edition = &edition;
  formats::forEachValue(c, [&](const editions::FieldEntry& entry, int field, const auto& value) {
    if (field == 0) return;
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, formats::Number>)
      numbers_.push_back({static_cast<size_t>(layout_.fields[field].offset),
                          static_cast<size_t>(layout_.width(field))});
    else if (field == kNameField)
      nameDotted_ = entry.padding == editions::Padding::Dots;
    else if (field == kRoleField)
      roleDotted_ = entry.padding == editions::Padding::Dots;
  });
}

// A quick test of the number fields alone. Blank ones pass; "7x" does not, because the parse must
// reach the end of the text. Such a record gets the full decoding, whose exception is the error
// report; if that reading accepts the field, the check goes on.
void RecordReader::check(std::string_view bytes) {
  for (const NumberField& f : numbers_) {
    std::string_view text = bytes.substr(f.offset, f.width);
    while (!text.empty() && blankByte(text.front())) text.remove_prefix(1);
    while (!text.empty() && blankByte(text.back())) text.remove_suffix(1);
    if (text.empty()) continue;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The formats' reading names the field and what it holds.
    if (ec != std::errc() || end != text.data() + text.size()) character(bytes);
  }
}

// Takes off the padding at the end, so "Solo......" in a dotted field gives "Solo"; leading blanks
// stay. Text with bytes from 0x20 to 0x7F only is returned directly, and the code page conversion
// is left to the others.
std::string RecordReader::text(std::string_view bytes, int field, bool dotted) const {
  std::string_view text = bytes.substr(static_cast<size_t>(layout_.fields[field].offset),
                                       static_cast<size_t>(layout_.width(field)));
  while (!text.empty() && blankByte(text.back())) text.remove_suffix(1);
  if (dotted && text.size() <= static_cast<size_t>(layout_.width(field)))
    while (!text.empty() && text.back() == '.') text.remove_suffix(1);
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80 || static_cast<unsigned char>(c) < 0x20)
      return formats::fromCodePage(text);
  return std::string(text);
}

std::string RecordReader::role(std::string_view bytes) const {
  return text(bytes, kRoleField, roleDotted_);
}

std::string RecordReader::name(std::string_view bytes) const {
  return text(bytes, kNameField, nameDotted_);
}

// The raw bytes with their padding, without a copy: the view is valid only as long as the caller's
// record.
std::string_view RecordReader::roleField(std::string_view bytes) const {
  return bytes.substr(static_cast<size_t>(layout_.fields[kRoleField].offset),
                      static_cast<size_t>(layout_.width(kRoleField)));
}

std::string_view RecordReader::nameField(std::string_view bytes) const {
  return bytes.substr(static_cast<size_t>(layout_.fields[kNameField].offset),
                      static_cast<size_t>(layout_.width(kNameField)));
}

// Fills the one record_ of the reader, so the reference shows the next record after another call.
// Fields of width 0 are not in this edition and are never assigned.
const editions::WorkingRecord& RecordReader::fields(std::string_view bytes) {
  for (int k = 1; k <= 100; ++k)
    if (layout_.width(k) > 0)
      record_[k].assign(bytes.substr(static_cast<size_t>(layout_.fields[k].offset),
                                     static_cast<size_t>(layout_.width(k))));
  return record_;
}

// The result is overwritten by the next call, and also by check when it falls back on this method;
// keep a copy to hold on to a character.
const formats::Character& RecordReader::character(std::string_view bytes) {
  character_ = formats::fromRecord(fields(bytes), edition_);
  return character_;
}

}  // namespace korvanpc

// The copy of a generated character into the working record, in the text form the sheet,
// the data file and the printer forms share.
#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "editions/field_table.h"
#include "generation/generator.h"

namespace generation {
namespace {

// Every value of the typed record in the order of the field table, with its entry. The stored
// flag, the name and the notes, which only the sheet fills, are the entries left out: the flag
// and the name before the first value, the notes after the last.
template <class Visit>
void forEachNpcValue(const NpcRecord& npc, Visit&& visit) {
  size_t next = 0;
  while (editions::kFieldTable[next].number != editions::kRoleField) ++next;
  auto each = [&](const auto& value) { visit(editions::kFieldTable[next++], value); };
  each(npc.roleName);
  each(npc.sex);
  each(npc.age);
  for (std::int16_t stat : npc.stats) each(stat);
  each(npc.refCurrent);
  each(npc.empCurrent);
  each(npc.bodyCurrent);
  for (int k = 1; k <= 10; ++k) {
    each(npc.skillNames[k]);
    each(npc.skillValues[k]);
  }
  each(npc.weaponType);
  each(npc.boosterware);
  each(npc.plugsAndProcessor);
  each(npc.bodyPlating);
  for (int i = 1; i <= 2; ++i) {
    each(npc.armOption[i]);
    each(npc.armWeapon[i]);
  }
  for (int i = 1; i <= 2; ++i) {
    each(npc.legOption[i]);
    each(npc.legWeapon[i]);
  }
  for (int eye = 1; eye <= 2; ++eye)
    for (int place = 1; place <= 3; ++place) each(npc.eyeOption[eye][place]);
  for (int i = 1; i <= 5; ++i) each(npc.cyberaudio[i]);
  for (int i = 1; i <= 4; ++i) each(npc.optionware[i]);
  each(npc.clothing);
  each(npc.hairstyle);
  each(npc.affectations);
  each(npc.aggression);
  each(npc.chiefMotivation);
  each(npc.dominantTrait);
}

}  // namespace

// has_ tells a field set to an empty text from one not set at all: fillSheetFromNpc empties the
// first in the record and leaves the second alone.
void SheetTexts::put(int field, std::string_view text) {
  field_[static_cast<size_t>(field)] = text;
  has_[static_cast<size_t>(field)] = true;
}

// A number in decimal digits; with its sign position, a blank before a value that is not
// negative.
void SheetTexts::putNumber(int field, int value, bool signPosition) {
  // digits is a local buffer, so the text is copied into room_ and put gets a view of that copy.
  // An age of 25 with a sign position becomes a blank and 25; a negative value has its minus sign
  // in that place.
  char digits[16];
  char* at = digits;
  if (signPosition && value >= 0) *at++ = ' ';
  at = std::to_chars(at, digits + sizeof digits, value).ptr;
  const auto size = static_cast<size_t>(at - digits);
  if (used_ + size > room_.size()) throw std::length_error("SheetTexts: no room for a number");
  char* start = room_.data() + used_;
  std::copy(digits, at, start);
  used_ += size;
  put(field, std::string_view(start, size));
}

// A text filled up with dots to its field's width; a longer one as it stands.
void SheetTexts::putDotted(int field, std::string_view name, size_t width) {
  if (name.size() >= width) return put(field, name);
  if (used_ + width > room_.size()) throw std::length_error("SheetTexts: no room");
  char* start = room_.data() + used_;
  std::copy(name.begin(), name.end(), start);
  std::fill(start + name.size(), start + width, '.');
  used_ += width;
  put(field, std::string_view(start, width));
}

// Each value goes into its field as formats::toRecord writes it, without its checks: numbers
// in digits (with the sign position where the table pads with a blank), texts dotted where the
// table says so; a field the layout lacks is left empty.
void SheetTexts::fill(const NpcRecord& npc, const editions::RecordLayout& layout) {
  field_.fill({});
  has_.fill(false);
  used_ = 0;
  const auto column = static_cast<size_t>(layout.column);
  forEachNpcValue(npc, [&](const editions::FieldEntry& entry, const auto& value) {
    const int width = entry.in[column].width;
    if (width == 0) return;
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::int16_t>)
      putNumber(entry.number, value, entry.padding == editions::Padding::LeadingBlank);
    else if (entry.padding == editions::Padding::Dots)
      putDotted(entry.number, value, static_cast<size_t>(width));
    else
      put(entry.number, value);
  });
}

void resetNpc(NpcRecord& npc) {
  for (std::string* text :
       {&npc.roleName, &npc.sex, &npc.weaponType, &npc.boosterware, &npc.plugsAndProcessor,
        &npc.bodyPlating, &npc.clothing, &npc.hairstyle, &npc.affectations, &npc.aggression,
        &npc.chiefMotivation, &npc.dominantTrait})
    text->clear();
  npc.stats.fill(0);
  npc.skillValues.fill(0);
  for (auto* limbs : {&npc.armOption, &npc.armWeapon, &npc.legOption, &npc.legWeapon})
    for (std::string& text : *limbs) text.clear();
  for (auto& eye : npc.eyeOption)
    for (std::string& text : eye) text.clear();
  for (std::string& text : npc.cyberaudio) text.clear();
  for (std::string& text : npc.optionware) text.clear();
  for (std::string& text : npc.skillNames) text.clear();
}

void fillSheetFromNpc(NpcRecord& npc, editions::WorkingRecord& record,
                      const editions::RecordLayout& layout) {
  SheetTexts texts;
  texts.fill(npc, layout);
  for (size_t field = 0; field < texts.fields().size(); ++field)
    if (texts.has(static_cast<int>(field))) record[field] = texts.fields()[field];
  resetNpc(npc);

  // The fields every edition stores, the name and the notes among them, are filled up with
  // blanks to their widths; the later ones (skill names, current values) stay as they are.
  for (const editions::FieldEntry& entry : editions::kFieldTable) {
    if (entry.number == editions::kStoredFlagField || entry.in[editions::kColumn20].width == 0 ||
        entry.in[editions::kColumn10].width == 0)
      continue;
    const size_t width = static_cast<size_t>(layout.width(entry.number));
    if (record[entry.number].size() < width) record[entry.number].resize(width, ' ');
  }
}

}  // namespace generation

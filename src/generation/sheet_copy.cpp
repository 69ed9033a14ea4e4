// The copy of a generated character into the working record, in the text form the sheet,
// the data file and the printer forms share.
#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string>

#include "generation/generator.h"

namespace generation {
namespace {

constexpr size_t kSkillNameWidth = 22;
constexpr int kLastPaddedField = 67;
constexpr int kLastField = 80;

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

// A skill name filled up with dots to its field's width; a longer one as it stands.
void SheetTexts::putDotted(int field, std::string_view name) {
  // "CHARISMATIC LEADERSHIP" has exactly 22 characters and goes in unchanged, using no room_;
  // "Handgun" gets 15 dots.
  if (name.size() >= kSkillNameWidth) return put(field, name);
  if (used_ + kSkillNameWidth > room_.size()) throw std::length_error("SheetTexts: no room");
  char* start = room_.data() + used_;
  std::copy(name.begin(), name.end(), start);
  std::fill(start + name.size(), start + kSkillNameWidth, '.');
  used_ += kSkillNameWidth;
  put(field, std::string_view(start, kSkillNameWidth));
}

void SheetTexts::fill(const NpcRecord& npc, const editions::RecordLayout& layout) {
  // Setting used_ back to 0 reuses room_, so number and dotted texts of an earlier fill must no
  // longer be in use.
  field_.fill({});
  has_.fill(false);
  used_ = 0;
  put(3, npc.roleName);
  put(4, npc.sex);
  putNumber(5, npc.age, true);
  for (int s = 0; s < kStatCount; ++s) putNumber(6 + s, npc.stats[s], false);
  for (int k = 1; k <= 10; ++k) putNumber(14 + k, npc.skillValues[k], false);
  put(25, npc.weaponType);
  put(26, npc.boosterware);
  put(27, npc.plugsAndProcessor);
  put(28, npc.bodyPlating);
  // Arms take fields 29 to 32 and legs 33 to 36, the option before the weapon for each limb.
  for (int i = 1; i <= 2; ++i) {
    put(27 + 2 * i, npc.armOption[i]);
    put(28 + 2 * i, npc.armWeapon[i]);
    put(31 + 2 * i, npc.legOption[i]);
    put(32 + 2 * i, npc.legWeapon[i]);
  }
  // Eye 1 takes fields 37 to 39 and eye 2 fields 40 to 42.
  for (int eye = 1; eye <= 2; ++eye)
    for (int place = 1; place <= 3; ++place) put(33 + 3 * eye + place, npc.eyeOption[eye][place]);
  for (int i = 1; i <= 5; ++i) put(42 + i, npc.cyberaudio[i]);
  for (int i = 1; i <= 4; ++i) put(47 + i, npc.optionware[i]);
  put(52, npc.clothing);
  put(53, npc.hairstyle);
  put(54, npc.affectations);
  put(55, npc.aggression);
  put(56, npc.chiefMotivation);
  put(57, npc.dominantTrait);
  // With a layout that ends before field 80, fields 68 to 80 stay unset and the record keeps what
  // it had there.
  if (layout.lastField >= kLastField) {
    for (int i = 1; i <= 10; ++i) putDotted(67 + i, npc.skillNames[i]);
    putNumber(78, npc.refCurrent, false);
    putNumber(79, npc.empCurrent, false);
    putNumber(80, npc.bodyCurrent, false);
  }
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
  for (int field = 0; field <= kLastField; ++field)
    if (texts.has(field)) record[field] = texts.fields()[static_cast<size_t>(field)];
  // This has to follow the copy, because the texts were put as views of npc's own strings, which
  // are cleared here.
  resetNpc(npc);

  // Short fields are filled with blanks up to the layout's width; a longer text is not cut. The
  // skill names, from field 68 on, have their dots instead.
  for (int field = 2; field <= kLastPaddedField; ++field) {
    const size_t width = static_cast<size_t>(layout.width(field));
    if (record[field].size() < width) record[field].resize(width, ' ');
  }
}

}  // namespace generation

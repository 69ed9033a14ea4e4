// The values of a character in the order of the field table, which names each of them and gives
// its record field; shared by every format and by the record copy.
#pragma once
#include "editions/field_table.h"

namespace formats {

template <class C, class Visit>
void forEachValue(C& c, Visit&& visit) {
  const int column = c.edition->layout.column;
  size_t next = 1;  // entry 0 is the stored flag, which no format shows
  auto each = [&](auto& value) {
    const editions::FieldEntry& entry = editions::kFieldTable[next++];
    visit(entry, entry.in[column].width > 0 ? entry.number : 0, value);
  };
  each(c.name);
  each(c.role);
  each(c.sex);
  each(c.age);
  for (auto& stat : c.stats) each(stat);
  for (auto& value : c.current) each(value);
  for (auto& skill : c.skills) {
    each(skill.name);
    each(skill.value);
  }
  each(c.weapon);
  each(c.boosterware);
  each(c.plugsAndProcessor);
  each(c.bodyPlating);
  for (auto& limb : c.arms) {
    each(limb.option);
    each(limb.weapon);
  }
  for (auto& limb : c.legs) {
    each(limb.option);
    each(limb.weapon);
  }
  for (auto& eye : c.eyes)
    for (auto& option : eye) each(option);
  for (auto& option : c.cyberaudio) each(option);
  for (auto& option : c.optionware) each(option);
  each(c.clothing);
  each(c.hairstyle);
  each(c.affectations);
  each(c.aggression);
  each(c.chiefMotivation);
  each(c.dominantTrait);
  for (auto& line : c.notes) each(line);
}

}  // namespace formats

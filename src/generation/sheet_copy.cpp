// The copy of a generated character into the working record, in the text form the sheet,
// the data file and the printer forms share.
#include <string>

#include "generation/generator.h"

namespace generation {
namespace {

constexpr size_t kSkillNameWidth = 22;
constexpr int kLastPaddedField = 67;

std::string digits(int value) {
  return std::to_string(value);
}

// A number with its sign position: a blank before a value that is not negative.
std::string signedNumber(int value) {
  return value < 0 ? digits(value) : " " + digits(value);
}

std::string dotted(const std::string& name) {
  return name.size() < kSkillNameWidth ? name + std::string(kSkillNameWidth - name.size(), '.')
                                       : name;
}

}  // namespace

void fillSheetFromNpc(NpcRecord& npc, editions::WorkingRecord& record,
                      const editions::RecordLayout& layout) {
  record[3] = npc.roleName;
  record[4] = npc.sex;
  record[5] = signedNumber(npc.age);
  for (int s = 0; s < kStatCount; ++s) record[6 + s] = digits(npc.stats[s]);
  for (int k = 1; k <= 10; ++k) record[14 + k] = digits(npc.skillValues[k]);
  record[25] = npc.weaponType;
  record[26] = npc.boosterware;
  record[27] = npc.plugsAndProcessor;
  record[28] = npc.bodyPlating;
  for (int i = 1; i <= 2; ++i) {
    record[27 + 2 * i] = npc.armOption[i];
    record[28 + 2 * i] = npc.armWeapon[i];
    record[31 + 2 * i] = npc.legOption[i];
    record[32 + 2 * i] = npc.legWeapon[i];
  }
  for (int eye = 1; eye <= 2; ++eye)
    for (int place = 1; place <= 3; ++place)
      record[33 + 3 * eye + place] = npc.eyeOption[eye][place];
  for (int i = 1; i <= 5; ++i) record[42 + i] = npc.cyberaudio[i];
  for (int i = 1; i <= 4; ++i) record[47 + i] = npc.optionware[i];
  record[52] = npc.clothing;
  record[53] = npc.hairstyle;
  record[54] = npc.affectations;
  record[55] = npc.aggression;
  record[56] = npc.chiefMotivation;
  record[57] = npc.dominantTrait;
  if (layout.lastField >= 80) {
    for (int i = 1; i <= 10; ++i) record[67 + i] = dotted(npc.skillNames[i]);
    record[78] = digits(npc.refCurrent);
    record[79] = digits(npc.empCurrent);
    record[80] = digits(npc.bodyCurrent);
  }

  NpcRecord fresh;
  fresh.age = npc.age;
  fresh.refCurrent = npc.refCurrent;
  fresh.empCurrent = npc.empCurrent;
  fresh.bodyCurrent = npc.bodyCurrent;
  npc = std::move(fresh);

  for (int field = 2; field <= kLastPaddedField; ++field) {
    const size_t width = static_cast<size_t>(layout.width(field));
    if (record[field].size() < width) record[field].resize(width, ' ');
  }
}

}  // namespace generation

// The role step, the implant category rolls and the whole generation pass.
#include <stdexcept>
#include <string>

#include "generation/generator.h"

namespace generation {

// The letter must be a single character; an empty or longer one finds no role. The result points
// into g.edition.roles.
const RoleEntry* currentRole(const Generator& g) {
  for (const RoleEntry& r : g.edition.roles)
    if (g.state.roleLetter.size() == 1 && g.state.roleLetter[0] == r.letter) return &r;
  return nullptr;
}

void applyRole(Generator& g, std::string_view roleLetter, const std::function<void()>& retrieve) {
  g.state.roleLetter = roleLetter;
  const RoleEntry* role = currentRole(g);
  if (!role) throw std::invalid_argument("no role for the letter " + std::string(roleLetter));
  g.npc.roleName = role->name;
  // A pre-generated character is left to the caller's retrieve: no implant chances are set and no
  // category dice are rolled. An empty callback is skipped.
  if (role->letter == g.edition.retrieveLetter) {
    if (retrieve) retrieve();
    return;
  }
  g.state.implantChances = role->implantChances;
  if (g.edition.currentValues) {
    g.npc.skillNames[1] = role->specialAbility;
    g.npc.skillNames[2] = "Awareness/Notice";
    for (int i = 0; i < 8; ++i) g.npc.skillNames[3 + i] = role->careerSkills[i];
  }
  rollImplantCategories(g);
}

// Each d100 is overwritten by the truth of its comparison: a Cop's first item, <=45, turns 45 into
// 1 and 46 into 0. Element 0 costs a roll too but becomes -1.
void rollImplantCategories(Generator& g) {
  for (auto& roll : g.state.categoryRolls) roll = static_cast<std::int16_t>(g.dice.rollD100());
  evaluateComparisons(g.state.categoryRolls, g.state.implantChances);
}

bool rollCharacter(Generator& g, std::string_view roleLetter,
                   const std::function<void()>& retrieve) {
  // Later steps read earlier results: the armour redraw needs the sex, the calibre redraw the
  // role.
  generateStatsAndSkills(g);
  applyRole(g, roleLetter, retrieve);
  if (g.npc.roleName == kPreGeneratedNpc) return false;
  generateImplants(g);
  generatePersonality(g);
  generateWeapon(g);
  return true;
}

bool generateCharacter(Generator& g, std::string_view roleLetter,
                       const std::function<void()>& retrieve, editions::WorkingRecord& record,
                       const editions::RecordLayout& layout) {
  // On false the sheet copy is skipped, so npc is not reset either.
  if (!rollCharacter(g, roleLetter, retrieve)) return false;
  fillSheetFromNpc(g.npc, record, layout);
  return true;
}

}  // namespace generation

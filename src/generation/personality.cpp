// Personality, clothing and the weapon calibre.
#include "generation/steps.h"

namespace generation {
namespace {

constexpr int kAddict = 13;                 // the dominant trait that carries a drug
constexpr int kMaleArmourRedrawBelow = 11;  // a male never wears the bands below this
// A Cop or a Solo never keeps a .22 or .32: generateWeapon redraws for the roles in this list.
constexpr std::string_view kSmallCalibreRoles = "Cop,Solo";

bool isSmallCalibre(std::string_view calibre) {
  return calibre == ".22" || calibre == ".32";
}

}  // namespace

void generatePersonality(Generator& g) {
  NpcRecord& npc = g.npc;
  const GenerationEdition& e = g.edition;
  npc.affectations = e.affectations[g.dice.rollD10()];
  npc.hairstyle = e.hairstyles[g.dice.rollD10()];
  npc.aggression = e.shared.aggressions[g.dice.rollD10()];
  npc.chiefMotivation = e.shared.motivations[g.dice.rollD10()];
  const int trait = g.dice.rollD20();
  npc.dominantTrait = e.shared.traits[trait];
  // The drug text brings its own leading blank, so trait 13 and a drug roll of 65 give "Addict
  // (Uppers)".
  if (trait == kAddict) npc.dominantTrait += drawText(g, e.shared.drugs);
  npc.clothing = e.clothing[g.dice.rollD10()];
  // An empty clothing entry leads on to the armour roll: entry 10 in edition 2.0, entries 9 and 10
  // in edition 1.0.
  if (!npc.clothing.empty()) return;
  int d;
  // The sex must be set by now, so generateStatsAndSkills has to run before this step.
  do d = g.dice.rollD100();
  while (npc.sex == "M" && d < kMaleArmourRedrawBelow);
  const std::string_view* armour = pick(e.shared.armour, d);
  npc.clothing = armour ? *armour : std::string_view();
}

void generateWeapon(Generator& g) {
  const bool noSmallCalibres = namesRole(kSmallCalibreRoles, roleName(g));
  do g.npc.weaponType = drawText(g, g.edition.shared.calibres);
  while (noSmallCalibres && isSmallCalibre(g.npc.weaponType));
}

}  // namespace generation

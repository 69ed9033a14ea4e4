// The implant loop with its humanity loss, and the selection steps of boosterware, plating,
// cyberarms, cyberlegs and plugs.
#include "generation/steps.h"

namespace generation {
namespace {

// Fits a character's implants and charges their humanity loss. generateImplants walks the
// categories in enum order, runs the step of each one rolled as 1 and sums its dice, which
// applyHumanityLoss finally takes off EMP. The steps share the Generator: they roll its dice and
// write into npc, and full plating switches off the later arm and leg steps through
// state.categoryRolls.
constexpr LimbOutcome kArmOutcomes[] = {
    {},
    {"No Options", "No Weapons", false, false},
    {"", "No Weapons", true, false},
    {"No Options", "", false, true},
    {"", "", true, true},
    {"Buzzsaw", "Hidden Space", false, false},
    {"Hammerhand", "Pistol Mount", false, false},
};

constexpr LimbOutcome kLegOutcomes[] = {
    {},
    {"No Options", "No Weapons", false, false},
    {"", "No Weapons", true, false},
    {"No Options", "", false, true},
    {"", "", true, true},
    {"Speeding Bullet Set", "No Options", false, false},
};

// Must equal the option text in kLegOutcomes, since fitLegsOf recognises the set by comparing
// texts.
constexpr std::string_view kSpeedingBulletSet = "Speeding Bullet Set";

// Sets option and weapon of one limb from its row outcome and draws what the outcome leaves
// open.
void fitLimb(Generator& g, std::string& option, std::string& weapon, Rows rows,
             std::span<const LimbOutcome> outcomes, TextBands weapons, std::string_view invalid) {
  // Element 0 of the table is a placeholder, so the seven arm entries give outcomes 1 to 6.
  const std::optional<int> j = rollOnRow(g, rows, static_cast<int>(outcomes.size()) - 1);
  if (!j) {
    option = weapon = invalid;
    return;
  }
  const LimbOutcome& o = outcomes[*j];
  option = o.option;
  weapon = o.weapon;
  // An outcome with both texts fixed, such as "Buzzsaw" with "Hidden Space", rolls no further
  // dice.
  if (option.empty() || weapon.empty()) {
    if (o.needOption) option = drawText(g, g.edition.limbOptions);
    if (o.needWeapon) weapon = drawText(g, weapons);
  }
}

using FittingStep = void (*)(Generator&);

void fitPlugs(Generator& g) {
  g.npc.plugsAndProcessor = "Yes";
}

// The selection step of each ImplantCategory.
constexpr FittingStep kSteps[] = {nullptr,       fitBoosterware, fitPlating,   fitArms, fitLegs,
                                  fitOptionware, fitCyberaudio,  fitCybereyes, fitPlugs};

}  // namespace

void generateImplants(Generator& g) {
  g.state.humanityCost = 0;
  // Set before the loop because fitPlugs and an optionware effect can each turn it to "Yes".
  g.npc.plugsAndProcessor = "No";
  for (int c = kBoosterware; c <= kPlugsAndProcessor; ++c) {
    if (g.state.categoryRolls[c] != 1) continue;
    kSteps[c](g);
    for (int n = 0; n < g.edition.humanityDice[c]; ++n) g.state.humanityCost += g.dice.rollD6();
  }
  applyHumanityLoss(g);
}

void applyHumanityLoss(Generator& g) {
  // Integer division drops the remainder: EMP 7 with a cost of 23 leaves 5, and a cost of 80
  // leaves 0.
  const int x = g.npc.stat(Stat::EMP) - g.state.humanityCost / 10;
  carried(g, Stat::EMP) = static_cast<std::int16_t>(x >= 1 ? x : 0);
}

void fitBoosterware(Generator& g) {
  const std::optional<int> j = rollOnRow(g, g.edition.rows.booster, 11);
  if (!j) {
    g.npc.boosterware = "Invalid Seek of Boostware";
    return;
  }
  const BoosterOutcome& o = g.edition.boosterOutcomes[*j];
  g.npc.boosterware = o.text;
  carried(g, Stat::REF) += o.refBonus;
}

void fitPlating(Generator& g) {
  // With a fixed plating no d100 is rolled.
  const PlatingOutcome* o = g.edition.fixedPlating;
  if (!o) o = pick(g.edition.platingBands, g.dice.rollD100());
  if (!o) {
    g.npc.bodyPlating = "Invalid Seek of Boby Plating";
    return;
  }
  g.npc.bodyPlating = o->text;
  std::int16_t& body = carried(g, Stat::BODY);
  // A body of 0 means a bonus: BODY 7 becomes 9, while 8 stays 8.
  if (o->body != 0)
    body = static_cast<std::int16_t>(o->body);
  else if (body < 8)
    body += 2;
  if (!o->full) return;
  // Both categories come after plating in the loop, so clearing them keeps the limbs from being
  // fitted again and from adding their own humanity dice.
  g.state.categoryRolls[kCyberarms] = 0;
  g.state.categoryRolls[kCyberlegs] = 0;
  fitArmsOf(g, 2);
  fitLegsOf(g, 2);
}

void fitArms(Generator& g) {
  // The comparison is strict: with a limit of 30, rolls 1 to 29 fit two arms.
  fitArmsOf(g, g.dice.rollD100() < limitFor(g, g.edition.rows.armLimits) ? 2 : 1);
}

void fitLegs(Generator& g) {
  fitLegsOf(g, g.dice.rollD100() < limitFor(g, g.edition.rows.legLimits) ? 2 : 1);
}

void fitArmsOf(Generator& g, int armCount) {
  NpcRecord& npc = g.npc;
  g.state.armCount = static_cast<std::int16_t>(armCount);
  // Both slots are emptied even for one arm, so nothing from an earlier fitting remains.
  for (int i = 1; i <= 2; ++i) {
    npc.armOption[i].clear();
    npc.armWeapon[i].clear();
  }
  for (int i = 1; i <= armCount; ++i)
    fitLimb(g, npc.armOption[i], npc.armWeapon[i], g.edition.rows.arm, kArmOutcomes,
            g.edition.armWeapons, "Invalid Arm");
}

void fitLegsOf(Generator& g, int legCount) {
  NpcRecord& npc = g.npc;
  g.state.legCount = static_cast<std::int16_t>(legCount);
  for (int i = 1; i <= 2; ++i) {
    npc.legOption[i].clear();
    npc.legWeapon[i].clear();
  }
  for (int i = 1; i <= legCount; ++i) {
    fitLimb(g, npc.legOption[i], npc.legWeapon[i], g.edition.rows.leg, kLegOutcomes,
            g.edition.legWeapons, "Invalid Leg");
    if (npc.legOption[i] == kSpeedingBulletSet) {
      // The set fills both legs, also when drawn for the second one, and ends the fitting.
      npc.legOption[1] = "Speeding";
      npc.legOption[2] = "Bullet Set";
      npc.legWeapon[1].clear();
      npc.legWeapon[2].clear();
      // Going on to the second leg would overwrite "Bullet Set".
      return;
    }
  }
}

}  // namespace generation

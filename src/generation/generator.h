// Character generation: the generator (edition tables, dice, typed record, transient state)
// and every step that fills the typed record, then its copy into the working record.
//
// Usage, once per main-loop pass after the working record was blanked:
//
//   generation::Generator gen(generation::kGeneration20, clock);   // lives for the whole run
//   if (generation::generateCharacter(gen, roleLetter, retrieve, record, editions::kLayout20))
//     ... a generated character stands in `record`: run the sheet
//   else
//     ... the retrieve letter: `retrieve` has run; show the sheet only if it loaded one
//
// generateCharacter runs, in this order: generateStatsAndSkills, applyRole (which rolls the
// implant categories), then for a role generateImplants, generatePersonality, generateWeapon
// and fillSheetFromNpc. The steps can also be called one by one in that order.
#pragma once
#include <functional>
#include <span>
#include <string_view>

#include "editions/field_table.h"
#include "editions/record_layout.h"
#include "generation/dice.h"
#include "generation/generation_edition.h"
#include "generation/npc_record.h"

namespace generation {

struct Generator {
  Generator(const GenerationEdition& e, platform::Clock& clock) : edition(e), dice(clock) {}
  Generator(const GenerationEdition& e, RandomSource& source, platform::Clock& clock)
      : edition(e), dice(source, clock) {}

  const GenerationEdition& edition;
  Dice dice;
  NpcRecord npc;
  GenerationState state;
};

// Statistics, skill values, sex and age (and in edition 2.0 the current REF, EMP, BODY).
void generateStatsAndSkills(Generator& g);

// The role of the menu letter: name, implant chances, skill names, then the implant category
// rolls. The retrieve letter instead sets roleName to "Pre-Generated NPC" and calls `retrieve`.
// A letter outside the role table throws std::invalid_argument.
void applyRole(Generator& g, std::string_view roleLetter, const std::function<void()>& retrieve);

// One d100 per category, compared with the role's implant chances.
void rollImplantCategories(Generator& g);

// Every fitted category in order, with its humanity-loss dice, then the loss of EMP.
void generateImplants(Generator& g);

// The selection steps of the eight categories, run by generateImplants.
void fitBoosterware(Generator& g);
void fitPlating(Generator& g);
void fitArms(Generator& g);  // count, then fitting
void fitLegs(Generator& g);  // count, then fitting
void fitArmsOf(Generator& g, int armCount);
void fitLegsOf(Generator& g, int legCount);
void fitOptionware(Generator& g);
void fitCyberaudio(Generator& g);
void fitCybereyes(Generator& g);
// EMP (edition 2.0: the current EMP) := EMP less a tenth of humanityCost, at least 0.
void applyHumanityLoss(Generator& g);

// Affectations, hairstyle, aggression, chief motivation, dominant trait and clothing.
void generatePersonality(Generator& g);
// The weapon calibre; Cop and Solo never carry ".22" or ".32".
void generateWeapon(Generator& g);

// Converts the typed record into the working record (fields 3 to the layout's last field),
// resets the typed record, and pads the fields every edition stores (2 to 67) with blanks to
// their record widths.
void fillSheetFromNpc(NpcRecord& npc, editions::WorkingRecord& record,
                      const editions::RecordLayout& layout);

// The texts fillSheetFromNpc puts into the working record, before the blank padding: fields 3
// to 57 and, when the layout has them, 68 to 80 (the others are empty). Numbers and dotted
// skill names are written into the object's own room, the other texts stay in the typed record:
// the texts hold while both stand unchanged.
class SheetTexts {
 public:
  SheetTexts() = default;
  SheetTexts(const SheetTexts&) = delete;
  SheetTexts& operator=(const SheetTexts&) = delete;

  void fill(const NpcRecord& npc, const editions::RecordLayout& layout);
  // Index: the field number, 0 to editions::kLastFieldNumber.
  std::span<const std::string_view> fields() const { return field_; }
  bool has(int field) const { return has_[static_cast<size_t>(field)]; }

 private:
  void put(int field, std::string_view text);
  void putNumber(int field, int value, bool signPosition);
  void putDotted(int field, std::string_view name, size_t width);

  std::array<std::string_view, editions::kLastFieldNumber + 1> field_{};
  std::array<bool, editions::kLastFieldNumber + 1> has_{};
  std::array<char, 512> room_{};
  size_t used_ = 0;
};

// The typed record as a fresh one but its age and current values, as fillSheetFromNpc leaves
// it; the texts keep their storage for the next character.
void resetNpc(NpcRecord& npc);

// The steps of the whole pass but the copy into the working record. Returns false for the
// retrieve letter.
bool rollCharacter(Generator& g, std::string_view roleLetter,
                   const std::function<void()>& retrieve);

// The whole pass described at the top. Returns true when a generated character was copied
// into `record`, false for the retrieve letter.
bool generateCharacter(Generator& g, std::string_view roleLetter,
                       const std::function<void()>& retrieve, editions::WorkingRecord& record,
                       const editions::RecordLayout& layout);

// The role entry of the current roleLetter, or nullptr.
const RoleEntry* currentRole(const Generator& g);

}  // namespace generation

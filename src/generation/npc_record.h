// The typed form of one non-player character, filled by the generation steps, and the
// transient values those steps keep. Arrays whose elements are numbered from 1 keep element 0
// unused so the indices read as the field numbers and dice results they stand for.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "editions/field_table.h"

namespace generation {

// The statistics in sheet order, as positions in editions::kStatNames, for the steps that
// name one.
enum class Stat { INT, REF, COOL, TECH, EMP, ATT, LUCK, MOVE, BODY };

inline constexpr int kStatCount = static_cast<int>(editions::kStatNames.size());
static_assert(static_cast<int>(Stat::BODY) + 1 == kStatCount);
static_assert(editions::kStatNames[static_cast<int>(Stat::REF)] == "REF" &&
              editions::kStatNames[static_cast<int>(Stat::EMP)] == "EMP" &&
              editions::kStatNames[static_cast<int>(Stat::MOVE)] == "MOVE" &&
              editions::kStatNames[static_cast<int>(Stat::BODY)] == "BODY");

// The character's name (field 2) and its notes (fields 58 to 67) exist only in the text form:
// the user types them on the sheet.
struct NpcRecord {
  std::string roleName;
  std::string sex;
  std::int16_t age = 0;
  std::array<std::int16_t, kStatCount> stats{};
  std::array<std::int16_t, 11> skillValues{};  // 1..10
  std::string weaponType;
  std::string boosterware;
  std::string plugsAndProcessor;
  std::string bodyPlating;
  std::array<std::string, 3> armOption, armWeapon, legOption, legWeapon;  // 1..2
  std::array<std::array<std::string, 4>, 3> eyeOption;                    // [1..2][1..3]
  std::array<std::string, 6> cyberaudio;                                  // 1..5
  std::array<std::string, 5> optionware;                                  // 1..4
  std::string clothing;
  std::string hairstyle;
  std::string affectations;
  std::string aggression;
  std::string chiefMotivation;
  std::string dominantTrait;
  std::array<std::string, 11> skillNames;  // 1..10
  std::int16_t refCurrent = 0;
  std::int16_t empCurrent = 0;
  std::int16_t bodyCurrent = 0;

  std::int16_t& stat(Stat s) { return stats[static_cast<int>(s)]; }
  std::int16_t stat(Stat s) const { return stats[static_cast<int>(s)]; }
};

// Values the steps hand each other; never shown, stored or printed.
struct GenerationState {
  std::string roleLetter;
  std::string implantChances;
  std::array<std::int16_t, 11> categoryRolls{};  // 1..8: 1 fitted, 0 not; 0, 9, 10: -1
  std::array<std::int16_t, 26> rowBounds{};
  std::int16_t humanityCost = 0;
  std::int16_t armCount = 0;
  std::int16_t legCount = 0;
  std::array<std::string, 21> pickList;  // the eye options still free, 1..11
};

}  // namespace generation

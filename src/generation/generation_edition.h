// The tables generation draws from, as data: one description per edition. Role-dependent
// tables are keyed by role name; the role table is the only place where menu letters and roles
// meet. Tables that both editions use alike are shared by both descriptions.
#pragma once
#include <array>
#include <span>
#include <string_view>

#include "generation/rows.h"

namespace generation {

// The eight implant categories in the order of the chances and of the implant loop.
enum ImplantCategory {
  kBoosterware = 1,
  kPlating,
  kCyberarms,
  kCyberlegs,
  kOptionware,
  kCyberaudio,
  kCybereyes,
  kPlugsAndProcessor,
};

struct RoleEntry {
  char letter;
  std::string_view name;
  std::string_view implantChances;               // comparison list of the eight categories
  std::string_view specialAbility;               // edition 2.0: skillNames[1]
  std::array<std::string_view, 8> careerSkills;  // edition 2.0: skillNames[3..10]
};

using RoleTable = std::span<const RoleEntry>;

inline constexpr std::string_view kPreGeneratedNpc = "Pre-Generated NPC";

struct BoosterOutcome {
  std::string_view text;
  int refBonus;
};

struct PlatingOutcome {
  std::string_view text;
  int body;   // BODY is set to this; 0: BODY + 2 when it is below 8
  bool full;  // fits two arms and two legs itself
};

// One outcome of an arm or leg row: the fixed texts, and what the fitting still draws.
struct LimbOutcome {
  std::string_view option;
  std::string_view weapon;
  bool needOption;
  bool needWeapon;
};

enum class ItemEffect { None, PlugsAndProcessor, RefPlus1, BodyPlus2 };

struct ImplantItem {
  std::string_view text;
  ItemEffect effect;
};

enum class SkillRoll {
  RedrawUntilSum40,  // each value 0..10, element 1 at least 1, all ten again until the sum is 40
  PercentileBands,   // each value from skillBands; Primary (9) never below Secondary (10)
};

using Rows = std::span<const ForRoles<std::string_view>>;
using Limits = std::span<const ForRoles<int>>;
template <class T>
using Bands = std::span<const Band<T>>;
using TextBands = Bands<std::string_view>;
using List10 = std::array<std::string_view, 11>;  // 1..10

// The role-keyed rows and limits; both editions use the same ones.
struct RoleRows {
  Rows booster;
  Limits armLimits;
  Rows arm;
  Limits legLimits;
  Rows leg;
  Rows optionware;
  Rows cyberaudio;
  Limits eyeLimits;
  Rows eye;
};

// Personality and gear tables both editions use alike.
struct SharedLists {
  List10 aggressions;
  List10 motivations;
  std::array<std::string_view, 21> traits;  // 1..20
  TextBands drugs;                          // appended to "Addict"
  TextBands armour;
  TextBands calibres;
};

struct GenerationEdition {
  RoleTable roles;
  char retrieveLetter;
  // Edition 2.0: skill names and the current REF, EMP and BODY (fields 68 to 80) exist, and
  // the implant effects change the current values. Edition 1.0 changes the statistics.
  bool currentValues;

  SkillRoll skillRoll;
  Bands<int> skillBands;

  std::array<int, 9> humanityDice;  // d6 per ImplantCategory
  RoleRows rows;
  SharedLists shared;

  std::array<BoosterOutcome, 12> boosterOutcomes;  // 1..11
  // Edition 2.0 rolls the plating on platingBands; edition 1.0 always fits fixedPlating.
  Bands<PlatingOutcome> platingBands;
  const PlatingOutcome* fixedPlating;
  TextBands limbOptions;
  TextBands armWeapons;
  TextBands legWeapons;

  Bands<ImplantItem> optionwareItems;
  TextBands cyberaudioItems;
  std::span<const std::string_view> eyeOptions;  // pickList 1..n
  Bands<int> eyePicks;                           // d100 -> index into eyeOptions

  List10 affectations;
  List10 hairstyles;
  List10 clothing;  // an empty entry means armour
};

extern const GenerationEdition kGeneration20;
extern const GenerationEdition kGeneration10;

}  // namespace generation

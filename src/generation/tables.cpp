// The generation tables of both editions. Rows shared by several roles are one entry; tables
// that both editions use alike are written once and named by both descriptions. Σ, ß and Ω
// are written as code page 437 escapes (228, 225, 234).
#include <initializer_list>
#include <utility>

#include "generation/generation_edition.h"

namespace generation {
namespace {

using Row = ForRoles<std::string_view>;
using Limit = ForRoles<int>;
using Text = Band<std::string_view>;

// evaluateComparisons pairs item i of the comparison list with category roll i, so a Jock's last
// item, <=90, turns a roll of 88 into 1. applyRole puts the ability in skill name 1 and the eight
// career skills in 3 to 10. The role name is also the key of the role tables below: namesRole
// compares it exactly, so a renamed role must be renamed in each list, with no blanks around the
// commas. For O, applyRole returns before it reads the empty fields.
constexpr RoleEntry kRoles20[] = {
    {'A',
     "Cop",
     "<=45,<=5,<=35,<=20,<=50,<=50,<=65,<=25",
     "AUTHORITY",
     {"Handgun", "Human Perception", "Athletics", "Education", "Brawling", "Melee", "Interrogation",
      "Streetwise"}},
    {'B',
     "Corporate",
     "<=15,<=2,<=25,<=10,<=55,<=70,<=45,<=30",
     "RESOURCES",
     {"Human Perception", "Education", "Library Search", "Social", "Persuasion", "Stock Market",
      "Wardrobe & Style", "Personal Grooming"}},
    {'C',
     "Fixer",
     "<=20,<=4,<=25,<=15,<=60,<=45,<=45,<=35",
     "STREETDEAL",
     {"Forgery", "Handgun", "Brawling", "Melee", "Pick Lock", "Pick Pocket", "Intimidate",
      "Persuasion"}},
    {'D',
     "Jock",
     "<=40,<=2,<=40,<=15,<=50,<=40,<=60,<=90",
     "COMBAT SENSE",
     {"Drive/Pilot", "Endurance", "Gamble", "Hide/Evade", "Athletics", "Brawling", "Handgun",
      "Basic Tech"}},
    {'E',
     "Media",
     "<=20,<=2,<=25,<=10,<=60,<=50,<=50,<=35",
     "CREDIBILITY",
     {"Composition", "Education", "Persuasion", "Human Perception", "Social", "Streetwise",
      "Photo & Film", "Interview"}},
    {'F',
     "Med Tech",
     "<=20,<=1,<=35,<=15,<=45,<=45,<=45,<=40",
     "MEDICAL TECH",
     {"Basic Tech", "Diagnose", "Education", "Cryotank Operation", "Libraray Search",
      "Pharmaceuticals", "Zoology", "Human Perception"}},
    {'G',
     "Netrunner",
     "<=10,<=1,<=15,<=5,<=55,<=50,<=40,<=98",
     "INTERFACE",
     {"Basic Tech", "Education", "System Knowledge", "Cyber Tech", "Cyberdeck Design",
      "Composition", "Electronics", "Programming"}},
    {'H',
     "Nomad",
     "<=35,<=5,<=35,<=20,<=65,<=50,<=50,<=20",
     "FAMILY",
     {"Endurance", "Melee", "Riffle", "Drive/Motrocycle", "Basic Tech", "Wilderness Survival",
      "Brawling", "Athletics"}},
    {'I',
     "Pirate",
     "<=35,<=4,<=30,<=15,<=60,<=40,<=35,<=25",
     "FAMILY",
     {"Handgun", "Rifle", "Endurance", "Basic Tech", "Melee", "Brawling", "Stealth", "Leadership"}},
    {'J',
     "Private Eye",
     "<=40,<=8,<=35,<=30,<=70,<=40,<=60,<=30",
     "LIBRARY SEARCH",
     {"Handgun", "Human Perception", "Athletics", "Education", "Brawling", "Melee", "Interrogation",
      "Streetwise"}},
    {'K',
     "Punk",
     "<=45,<=10,<=55,<=40,<=75,<=45,<=60,<=40",
     "STREETDEAL",
     {"Handgun", "Stealth", "Streetwise", "Dodge & Escape", "Intimidate", "Persuasion",
      "Human Perception", "Hide/Evade"}},
    {'L',
     "Rocker",
     "<=30,<=3,<=30,<=20,<=60,<=60,<=50,<=50",
     "CHARISMATIC LEADERSHIP",
     {"Perform", "Wardrobe & Style", "Composition", "Brawling", "Play Instrument", "Streetwise",
      "Persuasion", "Seduction"}},
    {'M',
     "Solo",
     "<=60,<=15,<=40,<=35,<=75,<=65,<=65,<=45",
     "COMBAT SENSE",
     {"Handgun", "Brawling", "Melee", "Martial Arts", "Rifle", "Athletics", "Submachinegun",
      "Stealth"}},
    {'N',
     "Techie",
     "<=20,<=5,<=35,<=15,<=75,<=50,<=60,<=60",
     "JURY RIG",
     {"Basic Tech", "Cyber Tech", "Teaching", "Education", "Electronics", "Gyro/Areo", "Weapons",
      "Electric Security"}},
    {'O', kPreGeneratedNpc, "", "", {}},
};

// Edition 1.0 has no Med Tech, no special abilities and no career skills; the implant chances
// are those of edition 2.0.
constexpr RoleEntry role10(char letter, const RoleEntry& from) {
  // The blank ability and skills do not reach a character, because applyRole writes them only when
  // currentValues is set, and kGeneration10 has it false.
  return {letter, from.name, from.implantChances, "", {}};
}

// The Med Tech, kRoles20[5], is left out, so the letters differ from F on: G is the Netrunner in
// edition 2.0 and the Nomad here. A letter has to be read with its edition. The entries are taken
// by index, so a role inserted into kRoles20 shifts those behind it. N must agree with
// retrieveLetter in kGeneration10.
constexpr RoleEntry kRoles10[] = {
    role10('A', kRoles20[0]),  role10('B', kRoles20[1]),  role10('C', kRoles20[2]),
    role10('D', kRoles20[3]),  role10('E', kRoles20[4]),  role10('F', kRoles20[6]),
    role10('G', kRoles20[7]),  role10('H', kRoles20[8]),  role10('I', kRoles20[9]),
    role10('J', kRoles20[10]), role10('K', kRoles20[11]), role10('L', kRoles20[12]),
    role10('M', kRoles20[13]), role10('N', kRoles20[14]),
};

// rollSkillsFromBands dereferences the picked value unchecked, so the bands must cover 1 to 100
// without a gap. A roll of 60 falls in 56 to 70 and gives 4.
constexpr Band<int> kSkillBands10[] = {{1, 35, 2},  {36, 55, 3}, {56, 70, 4}, {71, 80, 5},
                                       {81, 90, 6}, {91, 95, 7}, {96, 100, 8}};

// Pair j holds the bounds of outcome j: for a Cop, 20 lies in 16 to 25, the third pair. There are
// eleven pairs, as many as boosterOutcomes has elements after its blank 0. The 00,00 pairs of
// Media and Netrunner read as 0 to 0, which a roll from 1 to 100 cannot meet, so outcomes 10 and
// 11 are closed to them. RowBounds has room for twelve full pairs.
constexpr Row kBoosterRows[] = {
    {"Cop", "1,10,11,15,16,25,26,30,31,35,36,55,56,75,76,85,86,95,96,99,100,100"},
    {"Corporate", "1,15,16,25,26,40,41,50,51,65,66,70,71,85,86,95,96,98,99,99,100,100"},
    {"Fixer", "1,15,16,25,26,35,36,50,51,60,61,75,76,85,86,95,96,98,99,99,100,100"},
    {"Jock", "1,25,26,34,35,54,55,59,60,74,75,79,80,89,90,93,94,98,99,99,100,100"},
    {"Media", "1,35,36,45,46,55,56,65,66,75,76,85,86,94,95,97,98,100,00,00,00,00"},
    {"Med Tech,Techie", "1,30,31,45,46,60,61,65,66,70,71,82,83,94,95,96,97,98,99,99,100,100"},
    {"Netrunner", "1,60,61,65,66,70,71,80,81,90,91,92,93,94,95,97,98,100,00,00,00,00"},
    {"Nomad", "1,10,11,25,26,40,41,50,51,60,61,75,76,90,91,94,95,98,99,99,100,100"},
    {"Pirate", "1,15,16,30,31,45,46,55,56,65,66,80,81,90,91,94,95,98,99,99,100,100"},
    {"Private Eye", "1,15,16,25,26,35,36,40,41,45,46,70,71,80,81,91,92,96,97,99,100,100"},
    {"Punk", "1,20,21,40,41,45,46,55,56,60,61,80,81,90,91,95,96,98,99,99,100,100"},
    {"Rocker", "1,30,31,40,41,50,51,65,66,80,81,86,87,89,90,95,96,98,99,99,100,100"},
    {"Solo", "1,10,11,20,21,30,31,40,41,52,53,67,68,82,83,87,88,92,93,97,98,100"},
};

// The bands from 86 on join full plating with a frame and keep the frame's number, 12, 14 or 16,
// instead of plating's 10. The flag is true just where full plating is part of the entry. The
// blank after each hex escape matters: a hex digit directly behind it would be read as part of the
// escape.
constexpr Band<PlatingOutcome> kPlating20[] = {
    {1, 20, {"Linear Frame \xE4 (Epsilon)", 12, false}},
    {21, 40, {"Linear Frame \xE1 (Beta)", 14, false}},
    {41, 60, {"Linear Frame \xEA (Omage)", 16, false}},
    {61, 80, {"Partial Body Plating", 0, false}},
    {81, 85, {"Full Body Plating", 10, true}},
    {86, 90, {"Full Body Plating & Linear Frame \xE4 (Epsilon)", 12, true}},
    {91, 95, {"Full Body Plating & Linear Frame \xE1 (Beta)", 14, true}},
    {96, 100, {"Full Body Plating & Linear Frame \xEA (Omage)", 16, true}},
};

// Edition 1.0 has this one outcome, reached through the fixedPlating pointer while its
// platingBands stay empty. The values equal those of "Full Body Plating" in edition 2.0.
constexpr PlatingOutcome kPlating10{"Body Plating", 10, true};

// The Med Tech's arm limit is the Techie's: the two share every other row and limit.
constexpr Limit kArmLimits[] = {
    {"Cop,Private Eye,Solo,Techie,Med Tech", 20},
    {"Corporate,Fixer,Media,Nomad,Pirate", 5},
    {"Jock,Rocker", 10},
    {"Netrunner", 2},
    {"Punk", 30},
};

// There are six outcomes a role. A single number is written twice: a Cop's 97,97 is met by a roll
// of 97 alone. The pairs must leave no gap, since a roll between two pairs gives no outcome.
constexpr Row kArmRows[] = {
    {"Cop", "1,55,56,65,66,84,85,96,97,97,98,100"},
    {"Corporate", "1,64,65,79,80,94,95,98,99,99,100,100"},
    {"Fixer", "1,60,61,69,70,84,85,96,97,98,99,100"},
    {"Jock", "1,62,63,67,68,82,83,92,93,95,96,100"},
    {"Media", "1,62,63,77,78,93,94,98,99,99,100,100"},
    {"Med Tech,Techie", "1,55,56,65,66,80,81,90,91,95,96,100"},
    {"Netrunner", "1,64,65,84,85,96,97,98,99,99,100,100"},
    {"Nomad", "1,40,41,50,51,75,76,89,90,94,95,100"},
    {"Pirate", "1,56,57,66,67,86,87,96,97,98,99,100"},
    {"Private Eye", "1,30,31,40,41,75,76,85,86,90,91,100"},
    {"Punk", "1,40,41,50,51,70,71,80,81,90,91,100"},
    {"Rocker", "1,60,61,70,71,85,86,91,92,94,95,100"},
    {"Solo", "1,35,36,40,41,85,86,95,96,97,98,100"},
};

// limitFor gives 0 when no entry names the role, so a role dropped from the lists would get a
// limit of 0 and no error. The fourteen roles with implant chances are each named once.
constexpr Limit kLegLimits[] = {
    {"Cop,Private Eye,Punk", 15},
    {"Corporate,Fixer,Jock,Media,Med Tech,Netrunner,Techie", 5},
    {"Nomad,Pirate,Rocker", 10},
    {"Solo", 20},
};

// There are five outcomes a role. To give one of the joined roles its own numbers, take its name
// out of the shared list, because forRole stops at the first entry that names it.
constexpr Row kLegRows[] = {
    {"Cop,Private Eye,Solo", "1,30,31,50,51,80,81,98,99,100"},
    {"Corporate", "1,64,65,79,80,94,95,99,100,100"},
    {"Fixer,Jock,Media,Med Tech,Rocker,Techie", "1,50,51,70,71,90,91,99,100,100"},
    {"Netrunner", "1,64,65,84,85,96,97,99,100,100"},
    {"Nomad,Pirate", "1,40,41,55,56,90,91,99,100,100"},
    {"Punk", "1,50,51,60,61,85,86,99,100,100"},
};

// The ten options have ten rolls each. Edition 1.0 has only the first three of them, with other
// odds.
constexpr Text kLimbOptions20[] = {
    {1, 10, "Recorder"},       {11, 20, "Hidden Space"},  {21, 30, "20 SP Armor"},
    {31, 40, "Hydraulic Ram"}, {41, 50, "EMP Shielding"}, {51, 60, "Myomar SP 25"},
    {61, 70, "MiniCam"},       {71, 80, "MiniVid"},       {81, 90, "Hidden Holster"},
    {91, 100, "Quick Change"},
};
constexpr Text kLimbOptions10[] = {
    {1, 15, "Recorder"}, {16, 85, "Hidden Space"}, {86, 100, "20 SP Armor"}};

// "Popupgun" has a double band, 11 to 30; the other eight weapons have ten rolls each.
constexpr Text kArmWeapons20[] = {
    {1, 10, "Rippers"},        {11, 30, "Popupgun"},       {31, 40, "Shotgun"},
    {41, 50, "Mini-UZI"},      {51, 60, "Spike Hand"},     {61, 70, "2 Shot Laser"},
    {71, 80, "Micro-Missile"}, {81, 90, "Grenade Launch"}, {91, 100, "Flame Thrower"},
};
// The redraw of small calibres in generateWeapon looks at weaponType alone and does not touch the
// ".22" here.
constexpr Text kArmWeapons10[] = {
    {1, 5, ".22"}, {6, 20, "Rippers"}, {21, 70, "9mm"}, {71, 90, "12g"}, {91, 100, "Mini-UZI"}};

constexpr Text kLegWeapons20[] = {
    {1, 10, "Talon Foot"},     {11, 20, "Spiked Heel"},    {21, 40, "Popupgun"},
    {41, 60, "Shotgun"},       {61, 70, "Grenade Launch"}, {71, 80, "Micro-Missile"},
    {81, 90, "Flame Thrower"}, {91, 100, "2 Shot Laser"},
};
// Both bounds are inclusive: 70 is still "9mm", 71 is "12g".
constexpr Text kLegWeapons10[] = {{1, 70, "9mm"}, {71, 100, "12g"}};

// There are four outcomes a role. A roll of 68 is outcome 3 for a Cop (66 to 85) but 2 for a
// Netrunner (41 to 70).
constexpr Row kOptionwareRows[] = {
    {"Cop,Private Eye,Punk,Solo", "1,20,21,65,66,85,86,100"},
    {"Corporate,Fixer,Jock,Media,Med Tech,Nomad,Pirate,Rocker,Techie", "1,30,31,70,71,95,96,100"},
    {"Netrunner", "1,40,41,70,71,95,96,100"},
};

// Twenty bands of five rolls make the items equally likely. The effect is stored beside the text,
// so rewording an item does not change what it does; a new item needs both.
constexpr Band<ImplantItem> kOptionware20[] = {
    {1, 5, {"Pain Editor", ItemEffect::PlugsAndProcessor}},
    {6, 10, {"Airsupply", ItemEffect::None}},
    {11, 15, {"+1 Adrenal Boost", ItemEffect::RefPlus1}},
    {16, 20, {"Motion Detector", ItemEffect::None}},
    {21, 25, {"Radar Sensor", ItemEffect::None}},
    {26, 30, {"Voice Synthesizer", ItemEffect::None}},
    {31, 35, {"AudioVox", ItemEffect::None}},
    {36, 40, {"Grafted Muscle", ItemEffect::BodyPlus2}},
    {41, 45, {"Muscle & Bone Lace", ItemEffect::BodyPlus2}},
    {46, 50, {"Wolvers", ItemEffect::None}},
    {51, 55, {"Skin Weave, Body SP 12", ItemEffect::None}},
    {56, 60, {"Biomonitor/Skinwatch", ItemEffect::None}},
    {61, 65, {"Nasal Filters", ItemEffect::None}},
    {66, 70, {"Vampires/Sharkbite", ItemEffect::None}},
    {71, 75, {"Scratchers", ItemEffect::None}},
    {76, 80, {"Rippers", ItemEffect::None}},
    {81, 85, {"Big Knucks", ItemEffect::None}},
    {86, 90, {"Slice-n-Dice", ItemEffect::None}},
    {91, 95, {"Cybersnake", ItemEffect::None}},
    {96, 100, {"Smart Gun & Link", ItemEffect::PlugsAndProcessor}},
};
// The odds are uneven here: "Biomonitor/Skinwatch" has 30 rolls of 100, "Cybersnake" two.
constexpr Band<ImplantItem> kOptionware10[] = {
    {1, 5, {"Processor", ItemEffect::None}},
    {6, 35, {"Biomonitor/Skinwatch", ItemEffect::None}},
    {36, 45, {"Nasal Filters", ItemEffect::None}},
    {46, 55, {"Vampires/Sharkbite", ItemEffect::None}},
    {56, 75, {"Scratchers", ItemEffect::None}},
    {76, 83, {"Rippers", ItemEffect::None}},
    {84, 88, {"Big Knucks", ItemEffect::None}},
    {89, 90, {"Slice-n-Dice", ItemEffect::None}},
    {91, 92, {"Cybersnake", ItemEffect::None}},
    {93, 100, {"Smart Gun", ItemEffect::PlugsAndProcessor}},
};

// There are five outcomes a role. Nomad and Pirate share a row here but have separate ones in
// kArmRows, so the grouping has to be checked table by table.
constexpr Row kCyberaudioRows[] = {
    {"Cop", "1,60,61,75,76,85,86,95,96,100"},
    {"Corporate", "1,60,61,80,81,95,96,98,99,100"},
    {"Fixer", "1,50,51,70,71,90,91,95,96,100"},
    {"Jock", "1,60,61,80,81,95,96,99,100,100"},
    {"Media", "1,60,61,85,86,95,96,98,99,100"},
    {"Med Tech,Techie", "1,50,51,80,81,95,96,98,99,100"},
    {"Netrunner", "1,65,66,90,91,96,97,99,100,100"},
    {"Nomad,Pirate", "1,70,71,85,86,95,96,99,100,100"},
    {"Private Eye", "1,45,46,75,76,95,96,98,99,100"},
    {"Punk", "1,60,61,85,86,95,96,99,100,100"},
    {"Rocker", "1,50,51,80,81,95,96,99,100,100"},
    {"Solo", "1,40,41,70,71,85,86,95,96,100"},
};

constexpr Text kCyberaudio20[] = {
    {1, 10, "Wearman"},
    {11, 17, "Recorder"},
    {18, 24, "Radio Link"},
    {25, 32, "Phone Link"},
    {33, 40, "ECM"},
    {41, 47, "Bug Detector"},
    {48, 54, "VSA"},
    {55, 62, "Amplified"},
    {63, 70, "Sound Editing"},
    {71, 77, "Enhanced"},
    {78, 80, "Radar Detector"},
    {81, 85, "Homing Tracer"},
    {86, 93, "Radio Scanner"},
    {94, 100, "Level Damper"},
};
// These are the first seven items of edition 2.0 under other bounds: a roll of 30 is "Recorder"
// here and "Phone Link" there.
constexpr Text kCyberaudio10[] = {
    {1, 25, "Wearman"}, {26, 30, "Recorder"},     {31, 55, "Radio Link"}, {56, 80, "Phone Link"},
    {81, 85, "ECM"},    {86, 95, "Bug Detector"}, {96, 100, "VSA"},
};

constexpr Limit kEyeLimits[] = {
    {"Cop,Private Eye,Punk,Solo", 30},
    {"Corporate,Media,Netrunner,Nomad,Pirate", 5},
    {"Fixer,Jock,Rocker", 10},
    {"Med Tech,Techie", 20},
};

// There are three outcomes a role. Roles are grouped otherwise than in kEyeLimits: Pirate and
// Rocker share a row, yet their limits are 5 and 10.
constexpr Row kEyeRows[] = {
    {"Cop", "1,40,41,80,81,100"},
    {"Corporate,Pirate,Rocker", "1,70,71,90,91,100"},
    {"Fixer,Med Tech,Techie", "1,60,61,80,81,100"},
    {"Jock,Nomad", "1,60,61,90,91,100"},
    {"Media", "1,50,51,90,91,100"},
    {"Netrunner", "1,75,76,95,96,100"},
    {"Private Eye", "1,40,41,85,86,100"},
    {"Punk", "1,50,51,85,86,100"},
    {"Solo", "1,30,31,70,71,100"},
};

// Edition 1.0 offers the first ten.
constexpr std::string_view kEyeOptions[] = {
    "",   "Anti-Dazzle", "Micro/Tele", "Camera",   "Times SQ.", "Lo-Lite", "Thermograph",
    "IR", "Image En.",   "Targeting",  "Dart Gun", "MicroVideo"};

// The values are indices into kEyeOptions: a roll of 35 gives 4, "Times SQ.". The highest, 11, is
// the last element there, so a new option needs a text in that list and a band here.
constexpr Band<int> kEyePicks20[] = {{1, 10, 1},  {11, 20, 2},  {21, 30, 3},  {31, 38, 4},
                                     {39, 49, 5}, {50, 60, 6},  {61, 70, 7},  {71, 80, 8},
                                     {81, 90, 9}, {91, 95, 10}, {96, 100, 11}};
// The bounds match edition 2.0 up to 60. The values stop at 10, the last index left in the
// shortened eyeOptions of kGeneration10.
constexpr Band<int> kEyePicks10[] = {{1, 10, 1},  {11, 20, 2},  {21, 30, 3}, {31, 38, 4},
                                     {39, 49, 5}, {50, 60, 6},  {61, 71, 7}, {72, 82, 8},
                                     {83, 97, 9}, {98, 100, 10}};

// Edition 1.0's version of a list: edition 2.0's with the entries that differ.
constexpr List10 changed(List10 list,
                         std::initializer_list<std::pair<int, std::string_view>> changes) {
  // list is a by-value copy, so edition 2.0's list stays as it is. The results initialise
  // constexpr lists, so an index outside the list stops the compilation.
  for (const auto& [entry, text] : changes) list[entry] = text;
  return list;
}

// Entry 0 is blank so that a d10 roll is the index itself: 1 gives "Light Tattoos", 10
// "Chemskins". The other List10 tables are laid out the same way.
constexpr List10 kAffectations20 = {"",
                                    "Light Tattoos",
                                    "Shades",
                                    "Ritual Scars",
                                    "Spiked Gloves/Wrist Bands",
                                    "Nose Rings",
                                    "Ear Rings",
                                    "Long Fingernails",
                                    "Spiked Heels/Boots",
                                    "Fingerless Gloves",
                                    "Chemskins"};
// Entries not named here follow kAffectations20, so an edit there reaches both editions, except
// for entries 1, 4 and 10.
constexpr List10 kAffectations10 =
    changed(kAffectations20, {{1, "Tattoos"}, {4, "Spiked Wrist Bands"}, {10, "Hats"}});

constexpr List10 kHairstyles20 = {"",
                                  "Mohawk",
                                  "Long & Ratty",
                                  "Short & Spiked",
                                  "Wild & All Over",
                                  "Bald",
                                  "Striped",
                                  "Tinted / Tech Hair",
                                  "Short & Neat",
                                  "Short & Curly",
                                  "Long & Straight"};
constexpr List10 kHairstyles10 =
    changed(kHairstyles20, {{3, "Spiked"}, {4, "Wild"}, {7, "Tinted"}});

// "Average" fills entries 4 to 6, so it comes up on three rolls in ten.
constexpr List10 kAggressions = {
    "",        "Paranoid",   "Cautious",        "Cagey",       "Average", "Average",
    "Average", "Aggressive", "Very Aggressive", "Belligerent", "Berserk"};

constexpr List10 kMotivations = {"",
                                 "Desire for Dominance",
                                 "Desire for Wealth",
                                 "Desire for Social Status",
                                 "Desire for Power",
                                 "Desire for Technology",
                                 "Personal Honor",
                                 "Personal Egotism",
                                 "Love of Duty",
                                 "Love of Pleasure",
                                 "Love of Order"};

// A d20 roll is the index. "Addict" has to stay at 13, because generatePersonality compares the
// roll with kAddict, not the text, before it adds a drug.
constexpr std::array<std::string_view, 21> kTraits = {"",
                                                      "Sly & Secretive",
                                                      "Rebellious & Anti-Social",
                                                      "Arrogant & Aloof",
                                                      "Moody, Rash & Headstrong",
                                                      "Friendly & Outgoing",
                                                      "Picky, Fussy & Nervious",
                                                      "Stable & Serious",
                                                      "Silly, Fluffhead",
                                                      "Sneaky & Deceptive",
                                                      "Intellectual & Detatched",
                                                      "Playful & Competitive",
                                                      "Extremely Religious",
                                                      "Addict",
                                                      "Sickly Pessimist",
                                                      "Technophobe",
                                                      "Poetic Nature",
                                                      "Radical Activist",
                                                      "Sociopath/Insane",
                                                      "Impulsive & Impetuous",
                                                      "Cruel & Sadistic"};

// Each text starts with a blank and has its own brackets because it is appended to the trait.
constexpr Text kDrugs[] = {
    {1, 25, " (Alcohol/Smash)"}, {26, 51, " (Nicotine/Caffeine Sticks)"},
    {52, 61, " (Snapcoke)"},     {62, 71, " (Uppers)"},
    {72, 81, " (Downers)"},      {82, 86, " ('Dorphs)"},
    {87, 91, " (Speedball)"},    {92, 95, " (Psychedelics)"},
    {96, 99, " (Street Junk)"},  {100, 100, " (IQ Boost)"},
};

// The empty entry 10 sends generatePersonality on to kArmour; with a text there, this edition
// would never roll armour.
constexpr List10 kClothing20 = {"",
                                "Biker Leathers",
                                "Denim",
                                "Business Suits",
                                "Jumpsuits",
                                "Mini-Skirt/Shorts",
                                "Camouflage",
                                "Normal Clothes",
                                "High Fashion",
                                "Tattered Clothes",
                                ""};
// With entry 9 emptied as well, two rolls in ten lead to armour, against one in edition 2.0.
constexpr List10 kClothing10 = changed(kClothing20, {{8, "Hippie Clothes"}, {9, ""}});

// The first band ends just below kMaleArmourRedrawBelow: a male's roll of 10 is thrown again, 11
// gives "Epoxide T-Shirt". If this bound moves, that constant has to move with it.
constexpr Text kArmour[] = {
    {1, 10, "Epoxide Bustier"},         {11, 35, "Epoxide T-Shirt"},
    {36, 45, "Steel T-Shirt"},          {46, 75, "Epoxide Jacket"},
    {76, 80, "Epoxide Jacket & Pants"}, {81, 91, "Flak Vest"},
    {92, 95, "Flak Vest & Pants"},      {96, 97, "Flak Vest & Pants & Helmet"},
    {98, 99, "Steel Flak Vest"},        {100, 100, "Composite Jacket"},
};

// ".22" and ".32" must keep the spelling isSmallCalibre compares with. For a Cop or a Solo their
// ten rolls are redrawn, which leaves "9mm" 15 of the other 90.
constexpr Text kCalibres[] = {
    {1, 5, ".22"},      {6, 10, ".32"},      {11, 15, ".38"},   {16, 20, "7.65 Mauser"},
    {21, 35, "9mm"},    {36, 50, ".45"},     {51, 60, ".357"},  {61, 65, ".44"},
    {66, 75, "12g"},    {76, 80, "5.56N"},   {81, 85, "7.62S"}, {86, 90, "7.62N"},
    {91, 95, ".30-30"}, {96, 100, ".30-06"},
};

// The tables are matched to the members of RoleRows by position, so their order must follow the
// declaration. Both editions use this set, so a changed row or limit changes both.
constexpr RoleRows kRoleRows{kBoosterRows,    kArmLimits,      kArmRows,   kLegLimits, kLegRows,
                             kOptionwareRows, kCyberaudioRows, kEyeLimits, kEyeRows};

// These are positional too. The first two have the same type, so swapping them would compile and
// exchange aggression and motivation on the sheet.
constexpr SharedLists kSharedLists{kAggressions, kMotivations, kTraits, kDrugs, kArmour, kCalibres};

}  // namespace

// currentValues makes applyRole hand out the ability and career skills and makes carried() work on
// the current values. skillBands can stay empty because RedrawUntilSum40 does not read it. Plating
// comes from bands, so fixedPlating is null; edition 1.0 has it the other way round.
// retrieveLetter must be the letter of the pre-generated entry in roles.
const GenerationEdition kGeneration20{
    .roles = kRoles20,
    .retrieveLetter = 'O',
    .currentValues = true,
    .skillRoll = SkillRoll::RedrawUntilSum40,
    .skillBands = {},
    .humanityDice = {0, 2, 7, 2, 2, 2, 2, 2, 1},
    .rows = kRoleRows,
    .shared = kSharedLists,
    .boosterOutcomes = {{{"", 0},
                         {"Sensory", 0},
                         {"+3 Sandevistan", 3},
                         {"+1 Kerenzikov", 1},
                         {"+3 Sandevistan & Sensory", 3},
                         {"+1 Kerenzikov & Sensory", 1},
                         {"+2 Kerenzikov", 2},
                         {"+2 Kerenzikov & Sensory", 2},
                         {"+1 Inhaler", 1},
                         {"+1 Inhaler & Sensory", 1},
                         {"+2 Kerenzikov & Boostmaster", 2},
                         {"+2 Kerenzikov & Boostmaster & Sensory", 2}}},
    .platingBands = kPlating20,
    .fixedPlating = nullptr,
    .limbOptions = kLimbOptions20,
    .armWeapons = kArmWeapons20,
    .legWeapons = kLegWeapons20,
    .optionwareItems = kOptionware20,
    .cyberaudioItems = kCyberaudio20,
    .eyeOptions = kEyeOptions,
    .eyePicks = kEyePicks20,
    .affectations = kAffectations20,
    .hairstyles = kHairstyles20,
    .clothing = kClothing20,
};

// Without currentValues, carried() changes the statistics themselves and the skill names are not
// written by applyRole. The rows are those of edition 2.0 but the outcome texts are not: booster
// outcome 4 is "+1 Kerenzikov & Sensory"'s neighbour "+3 Sandevistan & Sensory" there and "+1
// Inhaler & Sensory" here. The eyeOptions span keeps elements 0 to 10, which leaves out
// "MicroVideo".
const GenerationEdition kGeneration10{
    .roles = kRoles10,
    .retrieveLetter = 'N',
    .currentValues = false,
    .skillRoll = SkillRoll::PercentileBands,
    .skillBands = kSkillBands10,
    .humanityDice = {0, 1, 9, 1, 1, 1, 1, 1, 1},
    .rows = kRoleRows,
    .shared = kSharedLists,
    .boosterOutcomes = {{{"", 0},
                         {"Sensory", 0},
                         {"+1 Inhaler", 0},
                         {"+1 Wired", 0},
                         {"+1 Inhaler & Sensory", 0},
                         {"+1 Wired & Sensory", 0},
                         {"+2 Inhaler", 0},
                         {"+2 Wired", 0},
                         {"+2 Inhaler & Sensory", 0},
                         {"+2 Wired & Sensory", 0},
                         {"+2 Wired & Boostmaster", 0},
                         {"+2 Wired & Boostmaster & Sensory", 0}}},
    .platingBands = {},
    .fixedPlating = &kPlating10,
    .limbOptions = kLimbOptions10,
    .armWeapons = kArmWeapons10,
    .legWeapons = kLegWeapons10,
    .optionwareItems = kOptionware10,
    .cyberaudioItems = kCyberaudio10,
    .eyeOptions = std::span(kEyeOptions).first(11),
    .eyePicks = kEyePicks10,
    .affectations = kAffectations10,
    .hairstyles = kHairstyles10,
    .clothing = kClothing10,
};

}  // namespace generation

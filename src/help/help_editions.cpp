// The topic menus of both editions and their missing-file messages.
#include "help/help_menu.h"

namespace help {
namespace {

// The last three lines of the missing-file message are the same in both editions; only the first
// line, which names the file, differs.
constexpr std::string_view kMissing2 = "This Program Must Be Present For";
constexpr std::string_view kMissing3 = "The Help Windo To Function";
constexpr std::string_view kMissing4 = "Press Any Key To Continue";

// Builds a menu entry with a single window. Only the key is given, so top and left keep their
// default 0 and the window opens where the help file says. The title and key are kept as views, so
// pass string literals or other text that outlives the edition.
HelpTopic topic(std::string_view title, std::string_view key) {
  return {title, {{key}}};
}

}  // namespace

// The order of the entries is the order of the menu, and HelpMenu uses the picked row directly as
// an index into this list. The numbers in the titles are plain text, so inserting or moving an
// entry means renumbering by hand. Each key must match a topic key in the named file and is at
// most 8 characters long.
const HelpEdition kHelp20{
    .fileName = "KORVA02.HL",
    .missingFileMessage = {"The File Korva02.hl Can Not Be Found", kMissing2, kMissing3, kMissing4},
    .topics = {topic(" 1. H E L P", "HELP"),
               topic(" 2. Hand to Hand Damage", "MELEE"),
               topic(" 3. Personal Armor", "ARMOR"),
               topic(" 4. Weapon Round Damage", "AMMO"),
               topic(" 5. Cyber Audio & Options", "CEAR"),
               topic(" 6. Cyber Limbs & Options", "CLIMB"),
               topic(" 7. Cyber Hands & Feet", "CLIMB2"),
               topic(" 8. Cyber Optics & Options", "CEYE"),
               topic(" 9. Blackmarket Cybertech", "CBLACK"),
               topic("10. Body Plating", "CBOD"),
               topic("11. Neuralware", "CPROC"),
               topic("12. Optionware", "COPT"),
               topic("13. Bioware", "CBIO"),
               topic("14. Cyber Limb Weapons & Options", "CWEAP"),
               topic("15. Career Skills Cop", "SKILLA"),
               topic("16. Career Skills Corporate", "SKILLB"),
               topic("17. Career Skills Fixer", "SKILLC"),
               topic("18. Career Skills Media", "SKILLE"),
               topic("19. Career Skills Med Tech", "SKILLF"),
               topic("20. Career Skills Netrunner", "SKILLG"),
               topic("21. Career Skills Nomad", "SKILLH"),
               topic("22. Career Skills Rocker", "SKILLL"),
               topic("23. Career Skills Solo", "SKILLM"),
               topic("24. Career Skills Tech", "SKILLN")}};

// Entry 10 is the one topic here with several windows. PLATING opens at its stored position, then
// ARMS and LEGS open side by side at row 6, columns 4 and 43, instead of at the positions that
// entries 6 and 7 use for the same keys. The windows are drawn in the order listed.
const HelpEdition kHelp10{
    .fileName = "KORVA01.HL",
    .missingFileMessage = {"The File Korva01.hl Can Not Be Found", kMissing2, kMissing3, kMissing4},
    .topics = {topic(" 1. H E L P", "HELP"),
               topic(" 2. Hand to Hand Damage", "MELEE"),
               topic(" 3. Personal Armor", "ARMOR"),
               topic(" 4. Weapon Round Damage", "AMMO"),
               topic(" 5. Cyber Audio & Options", "AUDIO"),
               topic(" 6. Cyber Arms & Options", "ARMS"),
               topic(" 7. Cyber Legs & Options", "LEGS"),
               topic(" 8. Cyber Optics & Options", "OPTICS"),
               topic(" 9. Blackmarket Cybertech", "BLACK"),
               {"10. Body Plating", {{"PLATING"}, {"ARMS", 6, 4}, {"LEGS", 6, 43}}},
               topic("11. Boosterware", "BOOST"),
               topic("12. Optionware", "OPTION"),
               topic("13. Character Roles", "ROLES"),
               topic("14. Lifepath - Childhood", "KIDTYPE"),
               topic("15. Lifepath - Street", "STREET"),
               topic("16. Lifepath - Military", "MILITARY"),
               topic("17. Lifepath - College", "COLLEGE"),
               topic("18. Lifepath - Pickup Skills", "PICKUP")}};

}  // namespace help

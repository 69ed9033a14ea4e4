/*
 * Fills a Character member by member with fixed values, so tests can compare whole outputs and
 * know each value beforehand. The edition decides whether current statistics and free skill names
 * are set, and the character keeps a pointer to it, so the edition must outlive it.
 */
#include "fixture.h"

#include <string>

namespace formats_test {

formats::Character fullCharacter(const formats::FormatEdition& edition) {
  formats::Character c;
  c.edition = &edition;
  c.name = "Zoë \"Ace\" Müller, Jr.";
  c.role = "Private Eye";
  c.sex = "F";
  c.age = 31;
  // Runs from 2 for the first statistic to 10 for the ninth, all different, so two swapped
  // statistics show.
  for (int s = 0; s < 9; ++s) c.stats[s] = 2 + s;
  if (edition.storesSkillNames()) c.current = {11, 0, 14};
  for (int k = 0; k < 10; ++k) {
    const std::string key = "skills." + std::to_string(k + 1) + ".name";
    c.skills[k].name = edition.storesSkillNames()
                           ? "Skill " + std::to_string(k + 1)
                           : std::string(editions::findField(key)->in[edition.layout.column].fixed);
    // Gives 1 to 8, then 1 and 2 again; the fifth skill stays blank.
    c.skills[k].value = k == 4 ? std::nullopt : std::optional<int>(k % 8 + 1);
  }
  c.weapon = ".357";
  c.boosterware = "+2 Kerenzikov";
  c.plugsAndProcessor = "Yes";
  c.bodyPlating = "Partial";
  c.arms = {{{"Recorder", "Pop-up Gun"}, {"", ""}}};
  c.legs = {{{"Speeding", ""}, {"Bullet Set", ""}}};
  c.eyes = {{{"Targeting", "Camera", ""}, {"Thermograph", "", ""}}};
  c.cyberaudio = {"Radio Link", "", "Scrambler", "", ""};
  c.optionware = {"Smart Gun & Link", "", "", "<Rippers>"};
  c.clothing = "Leisure Wear";
  c.hairstyle = "Long & Ratty";
  c.affectations = "Shades";
  c.aggression = "Cautious";
  c.chiefMotivation = "Money";
  c.dominantTrait = "Café regular";
  c.notes[0] = "Met at \"the docks\", 3 a.m.; owes 500.";
  c.notes[2] = "Back | after * a _gap_ #1";
  return c;
}

}  // namespace formats_test

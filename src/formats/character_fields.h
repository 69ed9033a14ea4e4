// The order and names of a character's values, shared by every format and by the record copy.
#pragma once

namespace formats {

template <class C, class Visit>
void forEachValue(C& c, Visit&& visit) {
  // Fields 68 to 80 exist only in edition 2.0's records.
  const bool late = c.edition->storesSkillNames();
  visit("name", 2, c.name);
  visit("role", 3, c.role);
  visit("sex", 4, c.sex);
  visit("age", 5, c.age);
  visit("stats.INT", 6, c.stats[0]);
  visit("stats.REF", 7, c.stats[1]);
  visit("stats.COOL", 8, c.stats[2]);
  visit("stats.TECH", 9, c.stats[3]);
  visit("stats.EMP", 10, c.stats[4]);
  visit("stats.ATT", 11, c.stats[5]);
  visit("stats.LUCK", 12, c.stats[6]);
  visit("stats.MOVE", 13, c.stats[7]);
  visit("stats.BODY", 14, c.stats[8]);
  visit("current.REF", late ? 78 : 0, c.current[0]);
  visit("current.EMP", late ? 79 : 0, c.current[1]);
  visit("current.BODY", late ? 80 : 0, c.current[2]);
  visit("skills.1.name", late ? 68 : 0, c.skills[0].name);
  visit("skills.1.value", 15, c.skills[0].value);
  visit("skills.2.name", late ? 69 : 0, c.skills[1].name);
  visit("skills.2.value", 16, c.skills[1].value);
  visit("skills.3.name", late ? 70 : 0, c.skills[2].name);
  visit("skills.3.value", 17, c.skills[2].value);
  visit("skills.4.name", late ? 71 : 0, c.skills[3].name);
  visit("skills.4.value", 18, c.skills[3].value);
  visit("skills.5.name", late ? 72 : 0, c.skills[4].name);
  visit("skills.5.value", 19, c.skills[4].value);
  visit("skills.6.name", late ? 73 : 0, c.skills[5].name);
  visit("skills.6.value", 20, c.skills[5].value);
  visit("skills.7.name", late ? 74 : 0, c.skills[6].name);
  visit("skills.7.value", 21, c.skills[6].value);
  visit("skills.8.name", late ? 75 : 0, c.skills[7].name);
  visit("skills.8.value", 22, c.skills[7].value);
  visit("skills.9.name", late ? 76 : 0, c.skills[8].name);
  visit("skills.9.value", 23, c.skills[8].value);
  visit("skills.10.name", late ? 77 : 0, c.skills[9].name);
  visit("skills.10.value", 24, c.skills[9].value);
  visit("weapon", 25, c.weapon);
  visit("cyberware.boosterware", 26, c.boosterware);
  visit("cyberware.plugsAndProcessor", 27, c.plugsAndProcessor);
  visit("cyberware.bodyPlating", 28, c.bodyPlating);
  visit("cyberware.arms.1.option", 29, c.arms[0].option);
  visit("cyberware.arms.1.weapon", 30, c.arms[0].weapon);
  visit("cyberware.arms.2.option", 31, c.arms[1].option);
  visit("cyberware.arms.2.weapon", 32, c.arms[1].weapon);
  visit("cyberware.legs.1.option", 33, c.legs[0].option);
  visit("cyberware.legs.1.weapon", 34, c.legs[0].weapon);
  visit("cyberware.legs.2.option", 35, c.legs[1].option);
  visit("cyberware.legs.2.weapon", 36, c.legs[1].weapon);
  visit("cyberware.eyes.1.1", 37, c.eyes[0][0]);
  visit("cyberware.eyes.1.2", 38, c.eyes[0][1]);
  visit("cyberware.eyes.1.3", 39, c.eyes[0][2]);
  visit("cyberware.eyes.2.1", 40, c.eyes[1][0]);
  visit("cyberware.eyes.2.2", 41, c.eyes[1][1]);
  visit("cyberware.eyes.2.3", 42, c.eyes[1][2]);
  visit("cyberware.cyberaudio.1", 43, c.cyberaudio[0]);
  visit("cyberware.cyberaudio.2", 44, c.cyberaudio[1]);
  visit("cyberware.cyberaudio.3", 45, c.cyberaudio[2]);
  visit("cyberware.cyberaudio.4", 46, c.cyberaudio[3]);
  visit("cyberware.cyberaudio.5", 47, c.cyberaudio[4]);
  visit("cyberware.optionware.1", 48, c.optionware[0]);
  visit("cyberware.optionware.2", 49, c.optionware[1]);
  visit("cyberware.optionware.3", 50, c.optionware[2]);
  visit("cyberware.optionware.4", 51, c.optionware[3]);
  visit("clothing", 52, c.clothing);
  visit("personality.hairstyle", 53, c.hairstyle);
  visit("personality.affectations", 54, c.affectations);
  visit("personality.aggression", 55, c.aggression);
  visit("personality.chiefMotivation", 56, c.chiefMotivation);
  visit("personality.dominantTrait", 57, c.dominantTrait);
  visit("notes.1", 58, c.notes[0]);
  visit("notes.2", 59, c.notes[1]);
  visit("notes.3", 60, c.notes[2]);
  visit("notes.4", 61, c.notes[3]);
  visit("notes.5", 62, c.notes[4]);
  visit("notes.6", 63, c.notes[5]);
  visit("notes.7", 64, c.notes[6]);
  visit("notes.8", 65, c.notes[7]);
  visit("notes.9", 66, c.notes[8]);
  visit("notes.10", 67, c.notes[9]);
}

}  // namespace formats

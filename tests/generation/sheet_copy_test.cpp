// The copy of the typed record into the working record.
#include <gtest/gtest.h>

#include <map>

#include "editions/field_table.h"
#include "editions/record_layout.h"
#include "generation/generator.h"

using namespace generation;

namespace {

// The numbered lists count from 1 and keep an empty or zero slot 0 that no field receives; only
// stats counts from 0. So stats[8] = 10 lands in field 14 and skillValues[1] = 10 in field 15.
NpcRecord sample() {
  NpcRecord n;
  n.roleName = "Solo";
  n.sex = "F";
  n.age = 25;
  n.stats = {2, 3, 4, 5, 6, 7, 8, 9, 10};
  n.skillValues = {0, 10, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  n.weaponType = "9mm";
  n.boosterware = "Sensory";
  n.plugsAndProcessor = "Yes";
  n.bodyPlating = "Full Body Plating";
  n.armOption = {"", "a1", "a2"};
  n.armWeapon = {"", "w1", "w2"};
  n.legOption = {"", "Speeding", "Bullet Set"};
  n.legWeapon = {"", "", "lw2"};
  // The first index is the eye, the second the option. The fields run through one eye before the
  // next: e11 goes to field 37, e21 to field 40.
  n.eyeOption[1] = {"", "e11", "e12", ""};
  n.eyeOption[2] = {"", "e21", "", ""};
  n.cyberaudio = {"", "c1", "c2", "c3", "c4", "c5"};
  n.optionware = {"", "o1", "o2", "o3", "o4"};
  n.clothing = "Denim";
  n.hairstyle = "Bald";
  n.affectations = "Shades";
  n.aggression = "Cagey";
  n.chiefMotivation = "Love of Duty";
  n.dominantTrait = "Addict (Uppers)";
  n.skillNames = {
      "",   "CHARISMATIC LEADERSHIP", "Awareness/Notice", "Handgun", "s4", "s5", "s6", "s7", "s8",
      "s9", "Electric Security"};
  n.refCurrent = 11;
  // Zero is a value here, not a gap: edition 2.0 must write it as "0" in field 79.
  n.empCurrent = 0;
  n.bodyCurrent = 16;
  return n;
}

// Cuts blanks at the end only, so " 25" keeps its first one. For an empty or all-blank text
// find_last_not_of gives npos, and npos + 1 wraps to 0, which yields an empty text.
std::string trimmed(const std::string& s) {
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

}  // namespace

TEST(FillSheetFromNpc, Edition20TextFormAndPadding) {
  NpcRecord npc = sample();
  editions::WorkingRecord record;
  fillSheetFromNpc(npc, record, editions::kLayout20);
  // Arms and legs alternate option and weapon side by side: a1, w1, a2, w2 go to fields 29 to 32.
  // The name and notes are expected blank because this record starts empty.
  const std::map<int, std::string> want = {{3, "Solo"},
                                           {4, "F"},
                                           {5, " 25"},
                                           {6, "2"},
                                           {14, "10"},
                                           {15, "10"},
                                           {16, "0"},
                                           {24, "8"},
                                           {25, "9mm"},
                                           {26, "Sensory"},
                                           {27, "Yes"},
                                           {28, "Full Body Plating"},
                                           {29, "a1"},
                                           {30, "w1"},
                                           {31, "a2"},
                                           {32, "w2"},
                                           {33, "Speeding"},
                                           {34, ""},
                                           {35, "Bullet Set"},
                                           {36, "lw2"},
                                           {37, "e11"},
                                           {38, "e12"},
                                           {39, ""},
                                           {40, "e21"},
                                           {42, ""},
                                           {43, "c1"},
                                           {47, "c5"},
                                           {48, "o1"},
                                           {51, "o4"},
                                           {52, "Denim"},
                                           {53, "Bald"},
                                           {54, "Shades"},
                                           {55, "Cagey"},
                                           {56, "Love of Duty"},
                                           {57, "Addict (Uppers)"},
                                           {2, ""},
                                           {58, ""},
                                           {67, ""}};
  for (const auto& [field, text] : want) EXPECT_EQ(trimmed(record[field]), text) << field;
  // The trimmed comparison hides padding, so the exact width is checked apart, also for fields the
  // copy has no text for.
  for (int field = 2; field <= 67; ++field)
    EXPECT_EQ(record[field].size(), static_cast<size_t>(editions::kLayout20.width(field)))
        << "field " << field;
  // The age carries a leading blank and the statistics do not: 25 becomes " 25", while 2 is padded
  // on the right to "2 ".
  EXPECT_EQ(record[5], " 25");
  EXPECT_EQ(record[6], "2 ");
  // Skill names are filled with dots to 22 characters: this one has 22 already and gets none, the
  // 16 of Awareness/Notice get 6.
  EXPECT_EQ(record[68], "CHARISMATIC LEADERSHIP");
  EXPECT_EQ(record[69], "Awareness/Notice......");
  EXPECT_EQ(record[70], "Handgun...............");
  EXPECT_EQ(record[77], "Electric Security.....");
  EXPECT_EQ(record[78], "11");  // fields 68 to 80 are not blank-padded
  EXPECT_EQ(record[79], "0");
  EXPECT_EQ(record[80], "16");
  // Field 1 is neither filled nor padded, so it keeps the empty text it started with.
  EXPECT_EQ(record[1], "");
}

TEST(FillSheetFromNpc, Edition10EndsAtField67AndCutsNothing) {
  NpcRecord npc = sample();
  npc.boosterware = std::string(40, 'x');  // longer than its 32-character field
  editions::WorkingRecord record;
  // Set before the copy, this text tells a field that was skipped from one that was overwritten
  // with blanks.
  record[68] = "untouched";
  fillSheetFromNpc(npc, record, editions::kLayout10);
  // Padding only lengthens a text, so the layout width is no upper bound on what a field of the
  // working record holds.
  EXPECT_EQ(record[26], std::string(40, 'x'));
  EXPECT_EQ(record[17], "1");  // skill fields are one character wide
  EXPECT_EQ(record[14], "10");
  EXPECT_EQ(record[48].size(), 20u);
  // The copy has no text for this field, yet still pads it to its full width of 75.
  EXPECT_EQ(record[67], std::string(75, ' '));
  EXPECT_EQ(record[68], "untouched");
  // The sample has a refCurrent of 11, but its field lies past the end of this layout and gets
  // nothing.
  EXPECT_EQ(record[78], "");
}

// The copy takes the typed record by reference and empties it, so a caller must read whatever else
// it still needs beforehand.
TEST(FillSheetFromNpc, ResetsTheTypedFormButAgeAndCurrentValues) {
  NpcRecord npc = sample();
  editions::WorkingRecord record;
  fillSheetFromNpc(npc, record, editions::kLayout20);
  // A default-constructed record supplies the cleared state, so the lists are compared with the
  // type's own starting values.
  NpcRecord want;
  want.age = 25;
  want.refCurrent = 11;
  want.bodyCurrent = 16;
  // The joined text is empty only if each of the twelve texts is.
  EXPECT_EQ(npc.roleName + npc.sex + npc.weaponType + npc.boosterware + npc.plugsAndProcessor +
                npc.bodyPlating + npc.clothing + npc.hairstyle + npc.affectations + npc.aggression +
                npc.chiefMotivation + npc.dominantTrait,
            "");
  EXPECT_EQ(npc.stats, want.stats);
  EXPECT_EQ(npc.skillValues, want.skillValues);
  EXPECT_EQ(npc.skillNames, want.skillNames);
  EXPECT_EQ(npc.armOption, want.armOption);
  EXPECT_EQ(npc.armWeapon, want.armWeapon);
  EXPECT_EQ(npc.legOption, want.legOption);
  EXPECT_EQ(npc.legWeapon, want.legWeapon);
  EXPECT_EQ(npc.eyeOption, want.eyeOption);
  EXPECT_EQ(npc.cyberaudio, want.cyberaudio);
  EXPECT_EQ(npc.optionware, want.optionware);
  EXPECT_EQ(npc.age, 25);
  EXPECT_EQ(npc.refCurrent, 11);
  EXPECT_EQ(npc.bodyCurrent, 16);
}

// The copy writes only the fields the typed record holds: a name and notes typed before stay.
TEST(FillSheetFromNpc, LeavesTheNameAndNotesAsTheyStand) {
  for (const auto* layout : {&editions::kLayout20, &editions::kLayout10}) {
    NpcRecord npc = sample();
    editions::WorkingRecord record;
    record[2] = "Ada";
    record[58] = "first note";
    record[67] = "last note";
    fillSheetFromNpc(npc, record, *layout);
    EXPECT_EQ(trimmed(record[2]), "Ada");
    EXPECT_EQ(trimmed(record[58]), "first note");
    EXPECT_EQ(trimmed(record[67]), "last note");
    // A field the copy does fill shows that it ran, so the texts above survived a real copy.
    EXPECT_EQ(trimmed(record[3]), "Solo");
  }
}

// The texts come from a walk over the field table: each edition gets every field it stores but
// those only the sheet fills (the stored flag, the name, the notes), and no other.
TEST(SheetTexts, FillEveryStoredFieldButThoseTheSheetFills) {
  // Filling the texts leaves the typed record as it is, unlike fillSheetFromNpc, so one constant
  // sample serves both layouts.
  const NpcRecord npc = sample();
  for (const auto* layout : {&editions::kLayout20, &editions::kLayout10}) {
    // A new object for each layout keeps has() from reporting a field filled for the previous one.
    SheetTexts texts;
    texts.fill(npc, *layout);
    for (const editions::FieldEntry& entry : editions::kFieldTable) {
      const bool sheetFills = entry.number == editions::kStoredFlagField ||
                              entry.number == editions::kNameField ||
                              entry.key.starts_with("notes.");
      // The equality works both ways: a missing field fails, and so does an extra one. Width 0
      // means the layout does not store the field. An empty text still counts as filled, as in
      // field 34, where the sample has no weapon for the first leg.
      EXPECT_EQ(texts.has(entry.number), !sheetFills && layout->width(entry.number) > 0)
          << entry.key << " in the layout of " << layout->lastField << " fields";
    }
  }
}

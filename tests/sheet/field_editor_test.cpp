// The form editor driven by key scripts on small forms: values, cursor, beeps and hook calls.
#include "sheet/field_editor.h"

#include <gtest/gtest.h>

#include "platform/keys.h"
#include "support/test_support.h"

using sheet::FormField;
using testing_support::HeadlessConsole;
using testing_support::textAt;

namespace {

const sheet::EditorColors kColors{15, 1, 0, 7};
const std::string kScores = "   0 1 2 3 4 5 6 7 8 910";

struct HookCall {
  std::string key;
  int field;
  bool modified;
};

// What a script left behind: the editor's values, the end key ("" when the script ran out
// while the editor waited), the cursor, beeps and the hook calls.
struct Outcome {
  std::vector<std::string> values;
  std::string endKey;
  int field = 0, pos = 0;
  bool insert = false;
  int beeps = 0;
  std::vector<HookCall> hooks;
  int cursorRow = 0, cursorCol = 0;
};

Outcome edit(const std::vector<FormField>& form, const std::string& script,
             std::function<void(sheet::FieldEditor&)> extra = {}) {
  HeadlessConsole h;
  h.keys(script);
  sheet::FieldEditor editor(h.con, kColors);
  Outcome out;
  try {
    out.endKey = editor.run(form, ";<=>", [&](sheet::FieldEditor& e) {
      out.hooks.push_back(
          {e.lastKey().empty() ? "" : keys::name(e.lastKey()), e.currentField(), e.modified()});
      if (extra) extra(e);
    });
  } catch (const testing_support::ScriptExhausted&) {
  }
  out.values = editor.values();
  out.field = editor.currentField();
  out.pos = editor.cursorPosition();
  out.insert = editor.insertMode();
  out.beeps = h.terminal.beeps;
  out.cursorRow = h.con.frame().cursorRow;
  out.cursorCol = h.con.frame().cursorCol;
  return out;
}

// A score like the sheet's statistics, a two-character text and a three-character text.
std::vector<FormField> smallForm() {
  return {{"04,09,D>,T>N,P>##", std::string(" 7"), kScores},
          {"05,09,D>", std::string("ab"), ""},
          {"06,09,D>", std::string("xyz"), ""}};
}

// Three continuation note lines and a last plain one, five characters each.
std::vector<FormField> notes() {
  return {{"15,03,D>,T>C", std::string("abcde"), ""},
          {"16,03,D>,T>C", std::string("fghij"), ""},
          {"17,03,D>,T>C", std::string("klmno"), ""},
          {"18,03,D>", std::string("pqrst"), ""}};
}

}  // namespace

TEST(FieldEditor, NumericFieldCases) {
  struct Case {
    const char* script;
    std::string value;
    int beeps;
    int field, pos;  // where the cursor waits (when the script does not end the editor)
  } cases[] = {
      {"5<Enter>", " 5", 0, 2, 1},     // only the digit before the cursor counts
      {"5<Down>", "  ", 0, 2, 2},      // 57 is not a score: replaced by blanks, no beep
      {"57", "57", 1, 1, 1},           // running past the end with 57 is refused
      {"57<Esc>", "  ", 1, 0, 0},      // Esc then replaces the refused value
      {"<Right><BS>", " 7", 0, 1, 1},  // Backspace moves left and erases nothing
      {"<Tab>", " 7", 0, 2, 1},        // Tab leaves a two-character field as Enter does
      {"<C-y><Enter>", "  ", 0, 2, 1},
      {"x9<Enter>", " 9", 1, 2, 1},  // a letter at a digit position is refused
      {"-3", "-3", 1, 1, 1},         // not a score
      {"<Right>5", " 5", 0, 2, 1},   // typing the last position leaves the field
      {".", " 0", 0, 2, 1},          // "." at the start: zero, then leave as Enter
      {"8.", " 8", 0, 2, 1},         // "." later: the number before it
      {"<Right>0", " 0", 0, 2, 1},
  };
  for (const auto& c : cases) {
    Outcome o = edit(smallForm(), c.script);
    EXPECT_EQ(o.values[0], c.value) << c.script;
    EXPECT_EQ(o.beeps, c.beeps) << c.script;
    if (o.endKey.empty()) {
      EXPECT_EQ(o.field, c.field) << c.script;
      EXPECT_EQ(o.pos, c.pos) << c.script;
    }
  }
}

TEST(FieldEditor, ACapitalsPictureTakesEveryLetterAsItsCapital) {
  // "^" positions turn a to z into A to Z, both ends included; other characters stay.
  const std::vector<FormField> form = {{"04,09,D>,P>^^^^^", std::string("     "), ""},
                                       {"05,09,D>", std::string("ab"), ""}};
  const Outcome o = edit(form, "zaM1{");
  EXPECT_EQ(o.values[0], "ZAM1{");
  EXPECT_EQ(o.beeps, 0);
}

TEST(FieldEditor, CursorMovesBetweenFields) {
  struct Case {
    const char* script;
    int field, pos;
  } cases[] = {
      {"", 1, 1},
      {"<Left>", 1, 1},  // Left at the start of the first field stays
      {"<BS>", 1, 1},
      {"<Up>", 3, 1},                // Up from the first field goes to the last
      {"<Down><Down><Down>", 1, 1},  // Down from the last field goes to the first
      {"<Down><Down><Enter>", 1, 1},
      {"<Down><Down>xyz", 1, 1},       // typing past the end of the last field wraps
      {"<Down><Right><Right>", 3, 1},  // Right past the end of a field enters the next
      {"<Down><Down><Left>", 2, 2},    // Left out of a field lands on the previous one's end
      {"<Down><Down><Right><Right><Up>", 2, 2},  // Up keeps the column within the width
      {"<Down><Down><Tab>", 1, 1},
      {"<Down><Down><0,63><0,64>", 3, 1},  // unknown extended keys do nothing
      {"<Down><Down><Right><1>", 3, 3},    // other control keys move right
  };
  for (const auto& c : cases) {
    Outcome o = edit(smallForm(), c.script);
    EXPECT_TRUE(o.endKey.empty()) << c.script;
    EXPECT_EQ(o.field, c.field) << c.script;
    EXPECT_EQ(o.pos, c.pos) << c.script;
    EXPECT_EQ(o.beeps, 0) << c.script;
  }
  Outcome shown = edit(smallForm(), "<Down><Down><Right>");
  EXPECT_EQ(shown.cursorRow, 6);
  EXPECT_EQ(shown.cursorCol, 10);
}

TEST(FieldEditor, EndingKeysReturnAndKeepTheValues) {
  for (const char* k : {"<Esc>", "<PgUp>", "<PgDn>", "<Home>", "<End>"}) {
    Outcome o = edit(smallForm(), std::string("<Down>q") + k);
    EXPECT_EQ(keys::name(o.endKey), k);
    EXPECT_EQ(o.values, (std::vector<std::string>{" 7", "qb", "xyz"})) << k;
  }
}

TEST(FieldEditor, InsertAllowedOnlyForUniformPicturesOfTextFields) {
  struct Case {
    FormField field;
    bool allowed;
  } cases[] = {
      {{"02,33,D>M,P>^", {}, " MF"}, true},
      {{"02,33,D>", std::string("ab"), ""}, true},
      {{"02,33,D>,T>C", std::string("ab"), ""}, true},
      {{"02,33,D>,P>##", std::string("12"), ""}, true},
      {{"02,33,D>,P>#^", std::string("12"), ""}, false},
      {{"02,33,D>,P>^", std::string("ab"), ""}, false},  // picture padded with a blank
      {{"02,33,D>,T>N,P>##", std::string(" 7"), ""}, false},
      {{"02,33,D>,T>X", std::string("ab"), ""}, false},
  };
  for (const auto& c : cases) {
    Outcome o = edit({c.field}, "<Ins>");
    EXPECT_EQ(o.insert, c.allowed) << c.field.spec;
    EXPECT_EQ(o.beeps, c.allowed ? 0 : 1) << c.field.spec;
    Outcome del = edit({c.field}, "<Del><Esc>");
    EXPECT_EQ(del.beeps, c.allowed ? 0 : 1) << c.field.spec;
  }
}

TEST(FieldEditor, InsertModeShapesTheCursorAndEndsOnOtherKeys) {
  HeadlessConsole h;
  h.keys("<Ins>");
  sheet::FieldEditor editor(h.con, kColors);
  EXPECT_THROW(editor.run(notes(), "", {}), testing_support::ScriptExhausted);
  EXPECT_TRUE(h.con.frame().cursorVisible);
  EXPECT_EQ(h.con.frame().cursorStart, 0);

  struct Case {
    const char* script;
    bool insert;
  } cases[] = {{"<Ins>", true},        {"<Ins><Ins>", false},
               {"<Ins>a", true},       {"<Ins><Right>", false},
               {"<Ins><0,63>", false}, {"<Ins><Enter>", false},
               {"<Ins><BS>", false},   {"<Ins><Del>", false},
               {"<Ins>abcde", true},   {"<Down><Down><Down><Ins>abcde", false}};
  for (const auto& c : cases) EXPECT_EQ(edit(notes(), c.script).insert, c.insert) << c.script;
}

TEST(FieldEditor, InsertFlowsDownTheNoteLines) {
  Outcome o = edit(notes(), "<Ins>X<Esc>");
  EXPECT_EQ(o.values, (std::vector<std::string>{"Xabcd", "efghi", "jklmn", "opqrs"}));
  // Typing on past the end of a continuation line keeps inserting on the next line.
  Outcome on = edit(notes(), "<Right><Right><Right><Right><Ins>12<Esc>");
  EXPECT_EQ(on.values, (std::vector<std::string>{"abcd1", "2efgh", "ijklm", "nopqr"}));
  // The last line is plain: inserting there only loses its own last character.
  Outcome last = edit(notes(), "<Up><Ins>Z<Esc>");
  EXPECT_EQ(last.values, (std::vector<std::string>{"abcde", "fghij", "klmno", "Zpqrs"}));
  // Overtyping changes one character.
  Outcome over = edit(notes(), "<Down>Q<Esc>");
  EXPECT_EQ(over.values, (std::vector<std::string>{"abcde", "Qghij", "klmno", "pqrst"}));

  HeadlessConsole h;
  h.keys("<Ins>X");
  sheet::FieldEditor editor(h.con, kColors);
  EXPECT_THROW(editor.run(notes(), "", {}), testing_support::ScriptExhausted);
  EXPECT_EQ(textAt(h.con, 15, 3, 5), "Xabcd");
  EXPECT_EQ(textAt(h.con, 16, 3, 5), "efghi");
  EXPECT_EQ(textAt(h.con, 18, 3, 5), "opqrs");
}

TEST(FieldEditor, DeletePullsTheNoteLinesUp) {
  Outcome o = edit(notes(), "<Del><Esc>");
  EXPECT_EQ(o.values, (std::vector<std::string>{"bcdef", "ghijk", "lmnop", "qrst "}));
  Outcome mid = edit(notes(), "<Down><Right><Right><Del><Esc>");
  EXPECT_EQ(mid.values, (std::vector<std::string>{"abcde", "fgijk", "lmnop", "qrst "}));
  Outcome plain = edit(notes(), "<Up><Del><Esc>");
  EXPECT_EQ(plain.values, (std::vector<std::string>{"abcde", "fghij", "klmno", "qrst "}));
  // The cursor stays where it was.
  Outcome stay = edit(notes(), "<Right><Del>");
  EXPECT_EQ(stay.pos, 2);
  EXPECT_EQ(stay.field, 1);
}

TEST(FieldEditor, ChoiceListsReplaceOnExtendedKeysAndRefuseOtherwise) {
  const std::vector<FormField> form{{"02,33,D>,P>^", std::string("M"), " MF"},
                                    {"03,10,D>", std::string("AA"), "  AABB"}};
  struct Case {
    const char* script;
    std::string sex, pair;
    int beeps, field;
  } cases[] = {
      {"f<Esc>", "F", "AA", 0, 0},         // upper-cased by the "^" picture, then accepted
      {"x", "X", "AA", 1, 1},              // typed past the end: refused, cursor stays
      {"x<PgDn>", " ", "AA", 1, 0},        // PgDn replaces the refused value by the blank cell
      {"<Down>Z<PgDn>", "M", "  ", 0, 0},  // a changed value outside the list: replaced, ends
      {"<Down>Z<Up>", "M", "  ", 0, 1},
      {"<Down>Z<Enter>", "M", "ZA", 1, 2},
      {"<Down>B<Enter>", "M", "BA", 1, 2},
      {"<Down>BB<Enter>", "M", "BB", 0, 2},
      {"<Down><Right>B<Esc>", "M", "AB", 0, 0},  // a run anywhere in the list counts
  };
  for (const auto& c : cases) {
    Outcome o = edit(form, c.script);
    EXPECT_EQ(o.values[0], c.sex) << c.script;
    EXPECT_EQ(o.values[1], c.pair) << c.script;
    EXPECT_EQ(o.beeps, c.beeps) << c.script;
    if (c.field > 0) {
      EXPECT_EQ(o.field, c.field) << c.script;
      EXPECT_EQ(o.pos, 1) << c.script;
    }
  }
}

TEST(FieldEditor, DateFieldIsCheckedWhenLeft) {
  const std::vector<FormField> form{{"06,20,D>,T>D", std::string("02/28/92"), ""},
                                    {"07,20,D>", std::string("x"), ""}};
  struct Case {
    const char* script;
    std::string value;
    int beeps;
    int field, pos;
  } cases[] = {
      {"<Right><Right>29<Enter>", "02/29/92", 0, 2, 1},
      {"<Right><Right>30<Enter>", "02/30/92", 1, 1, 4},  // refused: cursor on the day
      {"<Right><Right>30<Up>", "02/30/92", 1, 1, 4},     // refused whatever the key
      {"<Right><Right>30<PgDn>", "02/30/92", 1, 1, 4},
      {"13<Enter>", "13/28/92", 1, 1, 1},  // bad month: cursor on the month
      {"00<Enter>", "  /  /  ", 0, 2, 1},  // month 0 blanks the date
      {"<C-y><Enter>", "  /  /  ", 0, 2, 1},
      {" 230<Enter>", " 2/30/92", 1, 1, 4},  // month without its leading zero
      {"<Right><Right><Right><Right><Right>", "02/28/92", 0, 1, 8},  // literals are passed over
  };
  for (const auto& c : cases) {
    Outcome o = edit(form, c.script);
    EXPECT_EQ(o.values[0], c.value) << c.script;
    EXPECT_EQ(o.beeps, c.beeps) << c.script;
    EXPECT_EQ(o.field, c.field) << c.script;
    EXPECT_EQ(o.pos, c.pos) << c.script;
  }
}

TEST(FieldEditor, DecimalPointInAPictureWithAFraction) {
  const std::vector<FormField> form{{"03,07,D>,T>N", std::string("12.5"), ""},
                                    {"04,07,D>", std::string("x"), ""}};
  Outcome o = edit(form, "7.9<Enter>");
  EXPECT_EQ(o.values[0], " 7.9");
  Outcome jump = edit(form, "<Right><Right>.");  // "." past the point goes back to it
  EXPECT_EQ(jump.values[0], "12.5");
  EXPECT_EQ(jump.pos, 4);
  Outcome start = edit(form, ".");
  EXPECT_EQ(start.values[0], " 0.5");
  EXPECT_EQ(start.pos, 4);
}

TEST(FieldEditor, HookCallPoints) {
  // Entry of field 1; Left out of the first field (twice: leaving, then staying); F2 in the
  // function-key list; F5 not; Alt+H; Enter entering field 2; Esc's final entry.
  Outcome o = edit(smallForm(), "<Left><F2><0,63><A-h>x5<Enter><Esc>");
  std::vector<std::string> seen;
  for (auto& h : o.hooks)
    seen.push_back(h.key + "@" + std::to_string(h.field) + (h.modified ? "*" : ""));
  EXPECT_EQ(seen, (std::vector<std::string>{"@1", "<Left>@1", "<Left>@1", "<F2>@1", "<A-h>@1",
                                            "<Enter>@2*", "<Esc>@4"}));
}

TEST(FieldEditor, FinalEntryReportsAChangeInTheLastField) {
  Outcome o = edit(smallForm(), "<Down>q<Esc>");
  ASSERT_FALSE(o.hooks.empty());
  EXPECT_TRUE(o.hooks.back().modified);
  EXPECT_EQ(o.hooks.back().field, 4);
  Outcome unchanged = edit(smallForm(), "<Down><Esc>");
  EXPECT_FALSE(unchanged.hooks.back().modified);
}

TEST(FieldEditor, HookMayPushPendingKeys) {
  Outcome o = edit(smallForm(), "<F3>", [](sheet::FieldEditor& e) {
    if (e.lastKey() == keys::KeyF3) e.pushPendingKeys(keys::KeyDown + "q" + keys::KeyEsc);
  });
  EXPECT_EQ(o.endKey, keys::KeyEsc);
  EXPECT_EQ(o.values[1], "qb");
}

TEST(FieldEditor, OptionMarkersInAChangedEmbeddedValueAreNeutralised) {
  Outcome typed = edit({{"02,02,D>xxxxx", {}, ""}}, ",P>z<Esc>");
  EXPECT_EQ(typed.values[0], " P>zx");
  Outcome apart = edit({{"02,02,D>", std::string("xxxxx"), ""}}, ",P>z<Esc>");
  EXPECT_EQ(apart.values[0], ",P>zx");
}

TEST(FieldEditor, FormWithoutWidthEndsAtOnce) {
  Outcome none = edit({}, "");
  EXPECT_EQ(none.endKey, keys::KeyEsc);
  Outcome empty = edit({{"02,02,D>", {}, ""}}, "");
  EXPECT_EQ(empty.endKey, keys::KeyEsc);
  Outcome literals = edit({{"02,02,D>ab,P>--", {}, ""}}, "");
  EXPECT_EQ(literals.endKey, keys::KeyEsc);
  // A field without width among others is passed over.
  Outcome skip =
      edit({{"02,02,D>a", {}, ""}, {"03,02,D>", {}, ""}, {"04,02,D>b", {}, ""}}, "<Enter>");
  EXPECT_EQ(skip.field, 3);
}

TEST(FieldEditor, RestoresTextColoursWhenDone) {
  HeadlessConsole h;
  h.keys("<Esc>");
  sheet::runFieldEditor(h.con, kColors, smallForm(), ";<=>", {});
  EXPECT_EQ(h.con.foreground(), 15);
  EXPECT_EQ(h.con.background(), 1);
  EXPECT_EQ(h.con.cell(4, 9).attr, 0x70);
}

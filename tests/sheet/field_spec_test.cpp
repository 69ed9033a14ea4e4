// Field specifications: parsing into the field table, and the number and date rules.
#include "sheet/field_spec.h"

#include <gtest/gtest.h>

#include "sheet/field_editor.h"
#include "support/test_support.h"

using sheet::FormField;
using testing_support::HeadlessConsole;

namespace {

// The four values are foreground and background for text, then foreground and background for
// fields. As attribute bytes, 15 on 1 is 0x1F and 0 on 7 is 0x70, which the colour test below
// expects.
const sheet::EditorColors kColors{15, 1, 0, 7};

}  // namespace

// Each spec parsed and shown on its own; the value is the one after the field is displayed.
TEST(FieldSpecs, ParseTable) {
  const std::string blanks75(75, ' ');
  // A field's picture has the width of its value: P>^ on "abcd" is padded to "^   ", and P>^^^^ on
  // "ab" is cut to "^^". A numeric field without P> derives its picture from the data, so 12.5
  // gives "##.#". Literals in a picture overwrite whatever stands at their position, so
  // "x55512345" under "(###)####" loses both the x and the 1. Dates are cut at fixed positions:
  // "12/5/91" has only "1" where the year starts, which gives year 01.
  struct Case {
    std::string spec;
    // columnBase is the column just before the field: the column in the spec minus one, plus the
    // length of the label. For 05,10 with the six characters of "Name: " that is 10 - 1 + 6 = 15.
    int row, columnBase;
    char type;
    std::string picture, value;
  } cases[] = {
      {"02,33,D>M,P>^", 2, 32, 'A', "^", "M"},
      {"04,09,D>7 ,T>N,P>##", 4, 8, 'N', "##", " 7"},
      {"15,03,D>" + blanks75 + ",T>C", 15, 2, 'C', blanks75, blanks75},
      {"05,10,S>Name: ,D>xyz", 5, 15, 'A', "   ", "xyz"},
      {"12,05,D>abcd,P>^", 12, 4, 'A', "^   ", "abcd"},
      {"12,05,D>ab,P>^^^^", 12, 4, 'A', "^^", "ab"},
      {"03,07,D>12.5,T>N", 3, 6, 'N', "##.#", "12.5"},
      {"03,07,D>1.25,T>N", 3, 6, 'N', "#.##", "1.25"},
      {"03,07,D>  7,T>N,P>#,#", 3, 6, 'N', "###", "  7"},  // not a numeric picture
      {"03,07,D>3.14159,T>N,P>#.##", 3, 6, 'N', "#.##", "3.14"},
      {"03,07,D>99.99,T>N,P>#.#", 3, 6, 'N', "#.#", "***"},  // does not fit
      {"03,07,D>-4,T>N,P>##", 3, 6, 'N', "##", "-4"},
      {"03,07,D>  ,T>N,P>##", 3, 6, 'N', "##", "  "},
      {"03,07,D>0 ,T>N,P>##", 3, 6, 'N', "##", " 0"},
      {"06,20,D>02/29/92,T>D", 6, 19, 'D', "##/##/##", "02/29/92"},
      {"06,20,D>02/29/91,T>D", 6, 19, 'D', "##/##/##", "  /  /  "},
      {"06,20,D>02/30/91,T>D", 6, 19, 'D', "##/##/##", "  /  /  "},
      {"06,20,D>12/5/91,T>D", 6, 19, 'D', "##/##/##", "12/05/01"},
      {"06,20,D>4/3/7,T>D", 6, 19, 'D', "##/##/##", "  /  /  "},  // read by fixed positions
      {"06,20,D>,T>D", 6, 19, 'D', "##/##/##", "  /  /  "},
      {"06,20,D>09/31/91,T>D", 6, 19, 'D', "##/##/##", "  /  /  "},
      {"06,20,D>13/01/91,T>D", 6, 19, 'D', "##/##/##", "  /  /  "},
      {"07,02,D>(555)1234,P>(###)####", 7, 1, 'A', "(###)####", "(555)1234"},
      {"07,02,D>x55512345,P>(###)####", 7, 1, 'A', "(###)####", "(555)2345"},
      {"09,04,S>Notes,D>", 9, 8, 'A', "", ""},
      {"09,04,S>lost", 9, 7, 'A', "", ""},  // no data option: a label and a field without width
  };
  for (const auto& c : cases) {
    // A new console and editor for each case keep text drawn by an earlier spec from satisfying
    // the screen check.
    HeadlessConsole h;
    sheet::FieldEditor editor(h.con, kColors);
    editor.parseFieldSpecs({FormField{c.spec, std::nullopt, ""}});
    // Fields are numbered from 1. The assertion ends the test before field(1) is read when nothing
    // was parsed.
    ASSERT_EQ(editor.fieldCount(), 1) << c.spec;
    const sheet::EditField& f = editor.field(1);
    EXPECT_EQ(f.row, c.row) << c.spec;
    EXPECT_EQ(f.columnBase, c.columnBase) << c.spec;
    EXPECT_EQ(f.type, c.type) << c.spec;
    EXPECT_EQ(f.picture, c.picture) << c.spec;
    EXPECT_EQ(f.value, c.value) << c.spec;
    // The value must also be on screen, starting one column after columnBase. For an empty value
    // the length is 0, so nothing is compared.
    EXPECT_EQ(
        testing_support::textAt(h.con, c.row, c.columnBase + 1, static_cast<int>(c.value.size())),
        c.value)
        << c.spec;
  }
}

TEST(FieldSpecs, LabelInTextColoursFieldInPopupColours) {
  HeadlessConsole h;
  sheet::FieldEditor editor(h.con, kColors);
  editor.parseFieldSpecs({{"05,10,S>Name: ,D>xyz", std::nullopt, ""}});
  EXPECT_EQ(testing_support::textAt(h.con, 5, 10, 9), "Name: xyz");
  // The label covers columns 10 to 15 and the field 16 to 18, so both edges of each are probed.
  // Column 19 must keep 0x07, which shows that the field colour stops with the value.
  EXPECT_EQ(h.con.cell(5, 10).attr, 0x1F);
  EXPECT_EQ(h.con.cell(5, 15).attr, 0x1F);
  EXPECT_EQ(h.con.cell(5, 16).attr, 0x70);
  EXPECT_EQ(h.con.cell(5, 18).attr, 0x70);
  EXPECT_EQ(h.con.cell(5, 19).attr, 0x07);
}

TEST(FieldSpecs, ListEndsAtFirstEmptySpecAndHoldsAtMost74Fields) {
  HeadlessConsole h;
  sheet::FieldEditor editor(h.con, kColors);
  // The third spec is well formed but follows the empty one, so it must be neither counted nor
  // drawn.
  editor.parseFieldSpecs({{"01,01,D>a", {}, ""}, {"", {}, ""}, {"01,05,D>b", {}, ""}});
  EXPECT_EQ(editor.fieldCount(), 1);
  EXPECT_EQ(h.con.cell(1, 5).ch, ' ');

  // 80 specs exceed the limit, and the surplus is dropped rather than reported. They share one
  // position because only the count matters here.
  std::vector<FormField> many(80, FormField{"02,02,D>x", {}, ""});
  editor.parseFieldSpecs(many);
  EXPECT_EQ(editor.fieldCount(), sheet::kMaxFormFields);
}

// Values handed over apart from the field spec are taken as they stand, option markers included.
TEST(FieldSpecs, ValuesApartFromTheSpecKeepOptionMarkers) {
  // These 17 characters contain every option marker the parser knows from the table above. If they
  // were parsed, S>b would move columnBase from 4 to 5 and T>N would change the type.
  const std::string tricky = "a,S>b,D>c,T>N,P>#";
  HeadlessConsole h;
  sheet::FieldEditor editor(h.con, kColors);
  editor.parseFieldSpecs(
      {{"03,05,D>,P>^", tricky, ""}, {"04,05,D>,T>N,P>##", std::string("7 "), ""}});
  EXPECT_EQ(editor.field(1).value, tricky);
  EXPECT_EQ(editor.field(1).type, 'A');
  // The picture given in the spec is still fitted to the separate value: one "^" and 16 blanks for
  // 17 characters.
  EXPECT_EQ(editor.field(1).picture, "^" + std::string(tricky.size() - 1, ' '));
  EXPECT_EQ(editor.field(1).columnBase, 4);
  EXPECT_EQ(testing_support::textAt(h.con, 3, 5, static_cast<int>(tricky.size())), tricky);
  // Taking a value as it stands concerns markers only. The number rule still applies, so "7 "
  // comes out right-aligned under "##".
  EXPECT_EQ(editor.field(2).value, " 7");
}

// Blanks are skipped even inside a number, so "5 7" is 57 and "- 4" is -4. Reading stops at the
// first character that cannot continue the number: "1.2.3" gives 1.2 and "02/29/92" gives 2. Text
// with no leading number gives 0, as "--1" does.
TEST(FieldSpecs, NumberOf) {
  struct Case {
    const char* text;
    double want;
  } cases[] = {{"", 0},        {"  ", 0},       {"7", 7},      {" 7", 7},      {"7 ", 7},
               {"5 7", 57},    {"-4", -4},      {"- 4", -4},   {"12.5", 12.5}, {".5", 0.5},
               {"1.2.3", 1.2}, {"02/29/92", 2}, {"29/92", 29}, {"abc", 0},     {"3x4", 3},
               {"--1", 0},     {"+8", 8},       {"**", 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(sheet::numberOf(c.text), c.want) << c.text;
}

TEST(FieldSpecs, FormatWithPicture) {
  struct Case {
    double number;
    const char* picture;
    const char* want;
  } cases[] = {{7, "##", " 7"},         {57, "##", "57"},     {100, "##", "**"},
               {-5, "##", "-5"},        {-10, "##", "**"},    {0, "##", " 0"},
               {12.5, "##.#", "12.5"},  {3, "##.#", " 3.0"},  {2.5, "##", " 3"},
               {-2.5, "##", "-3"},      {0.5, ".#", ".5"},    {-0.5, "#.#", "-.5"},
               {-0.04, "#.#", "0.0"},   {9.96, "#.#", "***"}, {12, "##.", "12."},
               {1e300, "####", "****"}, {5, "", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(sheet::formatWithPicture(c.number, c.picture), c.want)
        << c.number << " " << c.picture;
}

// The month is judged first: month 0 means Blank whatever the day and year hold, as in "00/12/91".
// The day is then checked against the length of the month, with February 29 accepted for years 92
// and 00 but not 91. A one-digit month may have its blank on either side, so " 2" and "2 " both
// mean February.
TEST(FieldSpecs, CheckDate) {
  using V = sheet::DateVerdict;
  struct Case {
    const char* value;
    V want;
  } cases[] = {{"01/01/91", V::Valid},    {"  /  /  ", V::Blank},  {"00/12/91", V::Blank},
               {"13/01/91", V::BadMonth}, {"12/00/91", V::BadDay}, {"12/32/91", V::BadDay},
               {"12/31/91", V::Valid},    {"04/31/91", V::BadDay}, {"06/31/91", V::BadDay},
               {"09/31/91", V::BadDay},   {"11/31/91", V::BadDay}, {"10/31/91", V::Valid},
               {"04/30/91", V::Valid},    {"02/29/92", V::Valid},  {"02/29/91", V::BadDay},
               {"02/29/00", V::Valid},    {"02/30/92", V::BadDay}, {"02/28/91", V::Valid},
               {" 2/30/91", V::BadDay},   {" 4/31/91", V::BadDay}, {"2 /29/91", V::BadDay}};
  for (const auto& c : cases) EXPECT_EQ(sheet::checkDate(c.value), c.want) << c.value;
}

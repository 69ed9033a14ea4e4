// The two pages of the character sheet in each edition, as data: the fixed texts of each frame
// (rows and columns from 1), the field list of each page in editing order with the entry of the
// field table each shows, and the page that follows each key that ends the editor.
#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "editions/field_table.h"

namespace sheet {

struct FrameText {
  int row;
  int col;
  std::string_view text;
};

// Where a field of the field table stands on a page; what it takes is the table's.
struct SheetField {
  int row;
  int col;
  const editions::FieldEntry* entry;
};

// The field of `key` at row, col; a key the field table lacks does not build.
consteval SheetField at(int row, int col, std::string_view key) {
  return {row, col, &editions::fieldNamed(key)};
}

struct SheetPage {
  std::vector<FrameText> texts;
  std::vector<SheetField> fields;
  int column;  // the edition's column of the field table
};

// The page shown after the editor ended with each key (0 leaves the sheet).
struct NextPage {
  int pgDn, pgUp, home, end, esc;
};

struct SheetEdition {
  const SheetPage& page1;
  const SheetPage& page2;
  // Page 1 prints the skill names (record fields 68 to 77) at rows 12 to 21, column 3.
  bool skillLabels;
  // F3 and F4 hand the values being edited on the page to the delete and print dialogues;
  // otherwise those see the working record as it was when the page opened.
  bool editsBeforeDeleteAndPrint;
  std::array<NextPage, 2> next;  // after page 1, after page 2

  // Page 1 or 2.
  const SheetPage& page(int number) const { return number == 1 ? page1 : page2; }
};

extern const SheetEdition kSheet20;
extern const SheetEdition kSheet10;

}  // namespace sheet

// The character sheet: two full-screen pages (rows and columns from 1) that show the working
// record and let the user edit it with the form editor; F1 opens help, F2 saves, F3 deletes a
// stored character, F4 prints, and leaving after changes offers to save.
#pragma once
#include <string>
#include <vector>

#include "editions/record_layout.h"
#include "sheet/field_editor.h"
#include "sheet/sheet_edition.h"

namespace sheet {

// The screens the sheet opens but does not own. Each receives the working record with the
// values the sheet hands over already in it.
class SheetActions {
 public:
  virtual ~SheetActions() = default;
  virtual void help() = 0;
  // After a completed save storedFlag (text 1) is empty.
  virtual void save(editions::WorkingRecord& record) = 0;
  // True when the stored character was deleted.
  virtual bool remove(editions::WorkingRecord& record) = 0;
  virtual void print(editions::WorkingRecord& record) = 0;
};

// What the sheet keeps between its runs. page: 0 when no sheet is open, else the page shown.
// saveRequest: "Y" when leaving is to offer the save dialogue; it outlives one run so that a
// sheet started again after an abandoned action still offers to save the changes made before.
struct SheetState {
  int page = 0;
  std::string saveRequest = "N";
};

// What a run of the sheet works on.
struct SheetContext {
  console::Console& con;
  const EditorColors& colors;
  const SheetEdition& edition;
  editions::WorkingRecord& record;
  SheetState& state;
  SheetActions& actions;
};

// Shows the pages from page 1 until the user leaves with Esc (state.page is 0 then).
// Restartable from its beginning with the current working record, which is how an abandoned
// action resumes on the sheet.
void runSheet(SheetContext& sheet);

// The frame and fixed texts of page 1 or 2 in the current colours; other pages draw nothing.
void drawSheetFrame(console::Console& con, const SheetEdition& edition, int page);

// The form of a page: one field per entry of its field list, the value taken from the working
// record apart from the field spec text.
std::vector<FormField> sheetForm(const editions::WorkingRecord& record, const SheetPage& page);

// Writes the editor's values of the page (values[k - 1] for field k) into their record fields;
// other pages change nothing.
void copyEditedValues(const SheetEdition& edition, editions::WorkingRecord& record, int page,
                      const std::vector<std::string>& values);

}  // namespace sheet

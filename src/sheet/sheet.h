// The character sheet: two full-screen pages (rows and columns from 1) that show the working
// record and let the user edit it with the form editor; F1 opens help, F2 saves, F3 deletes a
// stored character, F4 prints, and leaving after changes offers to save.
#pragma once
#include <string>
#include <vector>

#include "sheet/field_editor.h"
#include "sheet/sheet_edition.h"
#include "shell/app_state.h"

namespace sheet {

// Shows the pages from page 1 until the user leaves with Esc; app.sheetPage holds the page shown
// (0 once left). Restartable from its beginning with the current working record, which is how
// an abandoned action resumes on the sheet.
void runSheet(shell::AppState& app);

// The frame and fixed texts of page 1 or 2 in the current colours; other pages draw nothing.
void drawSheetFrame(console::Console& con, const SheetEdition& edition, int page);

// The form of a page: one field per entry of its field list, the value taken from the working
// record apart from the field spec text.
std::vector<FormField> sheetForm(const editions::WorkingRecord& record, const SheetPage& page);

// Writes the editor's values of the page (values[k - 1] for field k) into their record fields;
// other pages change nothing.
void copyEditedValues(shell::AppState& app, int page, const std::vector<std::string>& values);

// The editor hook of the sheet: registers a change in saveRequest and runs the dialogue of F1
// to F4.
void sheetKeyHook(shell::AppState& app, std::string& saveRequest, FieldEditor& editor);

}  // namespace sheet

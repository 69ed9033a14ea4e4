// The character sheet's page loop, frame and function-key hook.
#include "sheet/sheet.h"

#include <cstdio>

#include "console/boxes.h"
#include "editions/field_table.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/keys.h"

namespace sheet {
namespace {

using namespace cp437::literals;

constexpr char kFunctionScans[] = {keys::kScanF1, keys::kScanF2, keys::kScanF3, keys::kScanF4};
constexpr std::string_view kFunctionKeys(kFunctionScans, sizeof kFunctionScans);
constexpr int kSkillNameField = editions::fieldNamed("skills.1.name").number;
using editions::kStoredFlagField;

int nextPage(const SheetEdition& edition, int page, const std::string& key) {
  const NextPage& next = edition.next[static_cast<size_t>(page - 1)];
  if (key == keys::KeyPgDn) return next.pgDn;
  if (key == keys::KeyPgUp) return next.pgUp;
  if (key == keys::KeyHome) return next.home;
  if (key == keys::KeyEnd) return next.end;
  return next.esc;
}

void keyHook(SheetContext& sheet, FieldEditor& editor);

// The field spec options after the data option that give the editor a field's check: a number
// with a digit for each place, letters typed as capitals, a line that runs on into the next.
std::string editorOptions(const editions::InEdition& in) {
  const size_t width = static_cast<size_t>(in.width);
  if (in.check.numeric) return ",T>N,P>" + std::string(width, '#');
  if (!in.check.letters.empty()) return ",P>" + std::string(width, '^');
  if (in.check.flowsOn) return ",T>C";
  return "";
}

void showPage(SheetContext& sheet) {
  console::Console& con = sheet.con;
  const SheetEdition& edition = sheet.edition;
  const int page = sheet.state.page;
  con.SetColors(sheet.colors.text, sheet.colors.back);
  con.ClearScreen();
  drawSheetFrame(con, edition, page);
  if (page == 1 && edition.skillLabels)
    for (int i = 0; i < 10; ++i) {
      con.Locate(12 + i, 3);
      con.Print(sheet.record[static_cast<size_t>(kSkillNameField + i)]);
    }
  const std::vector<FormField> form = sheetForm(sheet.record, edition.page(page));
  if (page == 1) con.emptyKeyboardBuffer();
  const EditorResult result =
      runFieldEditor(con, sheet.colors, form, kFunctionKeys,
                     [&sheet](FieldEditor& editor) { keyHook(sheet, editor); });
  copyEditedValues(edition, sheet.record, page, result.values);
  sheet.state.page = nextPage(edition, page, result.lastKey);
}

// The dialogue of a function key pressed on the sheet.
void runDialogue(SheetContext& sheet, FieldEditor& editor, const std::string& key) {
  std::string& saveRequest = sheet.state.saveRequest;
  std::string& storedFlag = sheet.record[kStoredFlagField];
  auto takeEdits = [&] {
    copyEditedValues(sheet.edition, sheet.record, sheet.state.page, editor.values());
  };
  if (key == keys::KeyF1) {
    sheet.con.emptyKeyboardBuffer();
    sheet.actions.help();
  }
  if (key == keys::KeyF2) {
    storedFlag = "Y";
    takeEdits();
    sheet.actions.save(sheet.record);
    // A completed save empties storedFlag: nothing is left to save.
    if (storedFlag.empty()) {
      saveRequest = "N";
      editor.clearModified();
    }
  }
  if (key == keys::KeyF3 && storedFlag == "Y") {
    if (sheet.edition.editsBeforeDeleteAndPrint) takeEdits();
    if (sheet.actions.remove(sheet.record)) {
      // The record is gone: leave the sheet at once, and never write the character back to a
      // record number that now belongs to another one.
      editor.pushPendingKeys(keys::KeyEsc);
      saveRequest = "N";
      editor.clearModified();
    }
  }
  if (key == keys::KeyF4) {
    if (sheet.edition.editsBeforeDeleteAndPrint) takeEdits();
    sheet.actions.print(sheet.record);
  }
}

// The editor hook of the sheet: registers a change in the save request and runs the dialogue
// of F1 to F4.
void keyHook(SheetContext& sheet, FieldEditor& editor) {
  if (editor.modified()) sheet.state.saveRequest = "Y";
  try {
    runDialogue(sheet, editor, editor.lastKey());
  } catch (const platform::AbandonAction&) {
    // The sheet starts again from the working record: keep what was typed on this page.
    copyEditedValues(sheet.edition, sheet.record, sheet.state.page, editor.values());
    throw;
  }
}

}  // namespace

void runSheet(SheetContext& sheet) {
  SheetState& state = sheet.state;
  // A sheet still open (page 1 or 2) is starting again after an abandoned action: its unsaved
  // changes still want the save question when it is left.
  if (state.page == 0) state.saveRequest = "N";
  state.page = 1;
  while (state.page == 1 || state.page == 2) showPage(sheet);
  if (state.saveRequest == "Y") {
    sheet.record[kStoredFlagField] = "Y";
    sheet.actions.save(sheet.record);
  }
}

void drawSheetFrame(console::Console& con, const SheetEdition& edition, int page) {
  if (page != 1 && page != 2) return;
  const std::vector<FrameText>& texts = edition.page(page).texts;
  con.Locate(1, 1);
  con.Print(console::frameRow("┌"_cp, "─"_cp, 78, "┐"_cp));
  for (int row = 2; row <= 24; ++row) {
    std::string inner(78, ' ');
    for (const FrameText& t : texts)
      if (t.row == row) inner.replace(static_cast<size_t>(t.col - 2), t.text.size(), t.text);
    con.Locate(row, 1);
    con.Print("│"_cp + inner + "│"_cp);
  }
  con.Locate(25, 1);
  con.Print(console::frameRow("└"_cp, "─"_cp, 78, "┘"_cp));
  con.Locate(25, 33);
  con.Print(page == 1 ? " Screen 1 of 2 " : " Screen 2 of 2 ");
}

std::vector<FormField> sheetForm(const editions::WorkingRecord& record, const SheetPage& page) {
  std::vector<FormField> form;
  for (const SheetField& f : page.fields) {
    const editions::InEdition& in = f.entry->in[static_cast<size_t>(page.column)];
    char position[16];
    std::snprintf(position, sizeof position, "%02d,%02d,D>", f.row, f.col);
    form.push_back({position + editorOptions(in), record[static_cast<size_t>(f.entry->number)],
                    editions::choiceCells(in.check, in.width)});
  }
  return form;
}

void copyEditedValues(const SheetEdition& edition, editions::WorkingRecord& record, int page,
                      const std::vector<std::string>& values) {
  if (page != 1 && page != 2) return;
  const std::vector<SheetField>& fields = edition.page(page).fields;
  for (size_t k = 0; k < fields.size() && k < values.size(); ++k)
    record[static_cast<size_t>(fields[k].entry->number)] = values[k];
}

}  // namespace sheet

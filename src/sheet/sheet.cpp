// The character sheet's page loop, frame and function-key hook.
#include "sheet/sheet.h"

#include <cstdio>

#include "console/keys.h"
#include "console/strings.h"
#include "platform/cp437.h"
#include "platform/errors.h"

namespace sheet {
namespace {

using namespace cp437::literals;

constexpr std::string_view kFunctionKeys = ";<=>";  // scan codes of F1 to F4
constexpr int kSkillNameField = 68;
constexpr int kStoredFlag = 1;

int nextPage(const SheetEdition& edition, int page, const std::string& key) {
  const NextPage& next = edition.next[static_cast<size_t>(page - 1)];
  if (key == keys::KeyPgDn) return next.pgDn;
  if (key == keys::KeyPgUp) return next.pgUp;
  if (key == keys::KeyHome) return next.home;
  if (key == keys::KeyEnd) return next.end;
  return next.esc;
}

// While a dialogue runs from the hook, it reaches the values on screen through
// app.copyEditedValues.
class EditedValuesAccess {
 public:
  EditedValuesAccess(shell::AppState& app, FieldEditor& editor) : app_(app) {
    app.copyEditedValues = [&editor](shell::AppState& a) {
      copyEditedValues(a, a.sheetPage, editor.values());
    };
  }
  ~EditedValuesAccess() { app_.copyEditedValues = nullptr; }
  EditedValuesAccess(const EditedValuesAccess&) = delete;
  EditedValuesAccess& operator=(const EditedValuesAccess&) = delete;

 private:
  shell::AppState& app_;
};

void showPage(shell::AppState& app, const SheetEdition& edition, std::string& saveRequest) {
  const int page = app.sheetPage;
  app.con.SetColors(app.textColor, app.backColor);
  app.con.ClearScreen();
  drawSheetFrame(app.con, edition, page);
  if (page == 1 && edition.skillLabels)
    for (int i = 0; i < 10; ++i) {
      app.con.Locate(12 + i, 3);
      app.con.Print(app.workingRecord[static_cast<size_t>(kSkillNameField + i)]);
    }
  const std::vector<FormField> form = sheetForm(app.workingRecord, edition.page(page));
  if (page == 1) app.con.emptyKeyboardBuffer();
  const EditorColors colors{app.textColor, app.backColor, app.popupTextColor, app.popupBackColor};
  const EditorResult result = runFieldEditor(
      app.con, colors, form, kFunctionKeys,
      [&app, &saveRequest](FieldEditor& editor) { sheetKeyHook(app, saveRequest, editor); });
  copyEditedValues(app, page, result.values);
  app.sheetPage = nextPage(edition, page, result.lastKey);
}

// The dialogue of a function key pressed on the sheet.
void runDialogue(shell::AppState& app, std::string& saveRequest, FieldEditor& editor,
                 const std::string& key, std::string& storedFlag) {
  if (key == keys::KeyF1) {
    app.con.emptyKeyboardBuffer();
    if (app.dialogues.help) app.dialogues.help(app);
  }
  if (key == keys::KeyF2) {
    storedFlag = "Y";
    if (app.dialogues.save) app.dialogues.save(app);
    // A completed save empties storedFlag: nothing is left to save.
    if (storedFlag.empty()) {
      saveRequest = "N";
      editor.clearModified();
    }
  }
  if (key == keys::KeyF3 && storedFlag == "Y" && app.dialogues.deleteFromSheet &&
      app.dialogues.deleteFromSheet(app)) {
    // The record is gone: leave the sheet at once, and never write the character back to a
    // record number that now belongs to another one.
    editor.pushPendingKeys(keys::KeyEsc);
    saveRequest = "N";
    editor.clearModified();
  }
  if (key == keys::KeyF4 && app.dialogues.printFromSheet) app.dialogues.printFromSheet(app);
}

}  // namespace

void runSheet(shell::AppState& app) {
  const SheetEdition& edition = sheetEdition(app.edition);
  // A sheet still open (sheetPage 1 or 2) is starting again after an abandoned action: its
  // unsaved changes still want the save question when it is left.
  if (app.sheetPage == 0) app.sheetSaveRequest = "N";
  app.sheetPage = 1;
  std::string& saveRequest = app.sheetSaveRequest;
  while (app.sheetPage == 1 || app.sheetPage == 2) showPage(app, edition, saveRequest);
  if (saveRequest == "Y") {
    app.workingRecord[kStoredFlag] = "Y";
    if (app.dialogues.save) app.dialogues.save(app);
  }
}

void drawSheetFrame(console::Console& con, const SheetEdition& edition, int page) {
  if (page != 1 && page != 2) return;
  const std::vector<FrameText>& texts = edition.page(page).texts;
  con.Locate(1, 1);
  con.Print("┌"_cp + console::repeatText("─"_cp, 78) + "┐"_cp);
  for (int row = 2; row <= 24; ++row) {
    std::string inner(78, ' ');
    for (const FrameText& t : texts)
      if (t.row == row) inner.replace(static_cast<size_t>(t.col - 2), t.text.size(), t.text);
    con.Locate(row, 1);
    con.Print("│"_cp + inner + "│"_cp);
  }
  con.Locate(25, 1);
  con.Print("└"_cp + console::repeatText("─"_cp, 78) + "┘"_cp);
  con.Locate(25, 33);
  con.Print(page == 1 ? " Screen 1 of 2 " : " Screen 2 of 2 ");
}

std::vector<FormField> sheetForm(const editions::WorkingRecord& record, const SheetPage& page) {
  std::vector<FormField> form;
  for (const SheetField& f : page.fields) {
    char position[16];
    std::snprintf(position, sizeof position, "%02d,%02d,D>", f.row, f.col);
    form.push_back({position + std::string(f.options), record[static_cast<size_t>(f.recordField)],
                    std::string(f.choiceList)});
  }
  return form;
}

void copyEditedValues(shell::AppState& app, int page, const std::vector<std::string>& values) {
  if (page != 1 && page != 2) return;
  const std::vector<SheetField>& fields = sheetEdition(app.edition).page(page).fields;
  for (size_t k = 0; k < fields.size() && k < values.size(); ++k)
    app.workingRecord[static_cast<size_t>(fields[k].recordField)] = values[k];
}

void sheetKeyHook(shell::AppState& app, std::string& saveRequest, FieldEditor& editor) {
  if (editor.modified()) saveRequest = "Y";
  const std::string& key = editor.lastKey();
  std::string& storedFlag = app.workingRecord[kStoredFlag];
  const EditedValuesAccess access(app, editor);
  try {
    runDialogue(app, saveRequest, editor, key, storedFlag);
  } catch (const platform::AbandonAction&) {
    // The sheet starts again from the working record: keep what was typed on this page.
    copyEditedValues(app, app.sheetPage, editor.values());
    throw;
  }
}

}  // namespace sheet

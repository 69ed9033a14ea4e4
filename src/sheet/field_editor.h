// The form editor: moves between the fields of one screen form and edits their values in place,
// with pictures, numeric formatting, the date check, choice lists, insert and delete chains
// through continuation fields, and a hook for function keys. Rows and columns from 1.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "sheet/field_spec.h"

namespace sheet {

// The colour numbers the editor draws with: labels in text on back, fields in popupText on
// popupBack.
struct EditorColors {
  int text = 15;
  int back = 0;
  int popupText = 0;
  int popupBack = 7;
};

class FieldEditor;
// Called right after an extended key whose scan code is 35 (Alt+H) or is in the function-key
// list is read, at every field entry (the last one when the editor ends), and when the cursor
// leaves a field to the left.
using EditorHook = std::function<void(FieldEditor&)>;

// Forms have at most this many fields; later entries are ignored.
constexpr int kMaxFormFields = 74;

class FieldEditor {
 public:
  FieldEditor(console::Console& con, const EditorColors& colors);

  // Builds the field table from the form (up to its first entry with an empty spec) and shows
  // every label and field.
  void parseFieldSpecs(const std::vector<FormField>& form);

  // Edits the form until PgUp, PgDn, Home, End or Esc ends it with an accepted value, and returns
  // that key. functionKeys holds the scan codes (as characters) that reach the hook, for example
  // ";<=>" for F1 to F4. A form where the cursor has no place to stop (no field, or only
  // literal positions) ends at once with Esc.
  std::string run(const std::vector<FormField>& form, std::string_view functionKeys,
                  EditorHook hook);

  // For the hook and the caller.
  int fieldCount() const { return count_; }
  // Field k (1-based).
  const EditField& field(int k) const { return fields_[static_cast<size_t>(k)]; }
  // The values of fields 1..n in order.
  std::vector<std::string> values() const;
  const std::string& lastKey() const { return lastKey_; }
  bool modified() const { return modified_; }
  void clearModified() { modified_ = false; }
  // Keys to process before the keyboard is read again.
  void pushPendingKeys(std::string_view keys) { pending_ += keys; }
  int currentField() const { return f_; }
  int cursorPosition() const { return p_; }
  bool insertMode() const { return insert_; }

 private:
  enum class Move { None, Next, Down, Up, Left };

  EditField& cur() { return fields_[static_cast<size_t>(f_)]; }
  char pictureAt(int p) const;
  void callHook();
  void resetFieldState();
  void enterField();
  void nextField();
  void previousField();
  void advance();
  bool leaveCheck();
  bool numericLeave();
  bool dateCheck();
  bool choiceCheck(int k);
  void printNumber(int k, double number);
  void readBack(int k);
  bool formatNumeric(int k, bool check);
  void displayField(int k, bool check = true);
  void setFieldColors();
  void printValue(int k, int from, int to);
  void showCursor();
  std::string readKey();
  // A key other than a typed character: its step, its action and whether it ends the form.
  struct KeyAction {
    std::string key;
    int step;
    void (FieldEditor::*also)();  // nullptr: nothing besides the step
    bool endsForm;
    bool leavesInsert;
  };
  static const KeyAction* keyAction(const std::string& key);
  bool handleKey(const std::string& key);
  void nextFieldKey();
  void upKey();
  void downKey();
  void tabKey();
  void clearFieldKey();
  void insertKey();
  void typeCharacter(char ch);
  void decimalPoint();
  void insertCharacter(char ch);
  void deleteCharacter();
  bool editableRun() const;

  console::Console& con_;
  EditorColors colors_;
  int fieldAttribute_ = 0;
  std::vector<EditField> fields_;  // 1..n, and n + 1 as the position past the last field
  int count_ = 0;
  int f_ = 1;
  int p_ = 1;
  int width_ = 0;
  int step_ = 0;
  Move move_ = Move::None;
  bool insert_ = false;
  bool modified_ = false;
  std::string lastKey_;
  std::string pending_;
  std::string functionKeys_;
  EditorHook hook_;
};

// Runs a FieldEditor on the form; returns the values of fields 1..n (index k - 1 for field k)
// and the key that ended it.
struct EditorResult {
  std::vector<std::string> values;
  std::string lastKey;
};
EditorResult runFieldEditor(console::Console& con, const EditorColors& colors,
                            const std::vector<FormField>& form, std::string_view functionKeys,
                            EditorHook hook);

}  // namespace sheet

// Keys of the form editor whose effect shows only on wider fields or on the sheet around it:
// how far Tab moves the cursor, and Ctrl+Y on a choice field counting as a change that leaving
// the sheet offers to save.
#include <gtest/gtest.h>

#include "sheet/field_editor.h"
#include "sheet/sheet.h"
#include "support/test_support.h"

using sheet::FormField;
using testing_support::HeadlessConsole;

namespace {

const sheet::EditorColors kColors{15, 1, 0, 7};

struct Stop {
  std::vector<std::string> values;
  int field = 0, pos = 0;
  bool waiting = false;  // the script ran out while the editor waited for a key
};

Stop edit(const std::vector<FormField>& form, const std::string& script) {
  HeadlessConsole h;
  h.keys(script);
  sheet::FieldEditor editor(h.con, kColors);
  Stop out;
  try {
    editor.run(form, "", {});
  } catch (const testing_support::ScriptExhausted&) {
    out.waiting = true;
  }
  out.values = editor.values();
  out.field = editor.currentField();
  out.pos = editor.cursorPosition();
  return out;
}

// A twelve-character text, a two-character text and a three-character one.
std::vector<FormField> form() {
  return {{"04,09,D>", std::string("abcdefghijkl"), ""},
          {"05,09,D>", std::string("mn"), ""},
          {"06,09,D>", std::string("opq"), ""}};
}

}  // namespace

TEST(FieldEditorKeys, TabMovesFivePositionsAndPastTheEndLeavesAsEnterDoes) {
  struct Case {
    const char* script;
    int field, pos;
    std::string first, second;
  } cases[] = {
      {"<Tab>", 1, 6, "abcdefghijkl", "mn"},
      {"<Right><Tab>", 1, 7, "abcdefghijkl", "mn"},
      {"<Tab><Tab>", 1, 11, "abcdefghijkl", "mn"},
      {"<Tab>Z", 1, 7, "abcdeZghijkl", "mn"},           // typed where the cursor landed
      {"<Tab><Tab><Tab>", 2, 1, "abcdefghijkl", "mn"},  // past the end: the next field
      {"<Right><Right><Tab><Tab>", 2, 1, "abcdefghijkl", "mn"},
      // Position 1 of a two-character field: left for the next one, as with Enter.
      {"<Down><Tab>", 3, 1, "abcdefghijkl", "mn"},
      {"<Down><Enter>", 3, 1, "abcdefghijkl", "mn"},
      {"<Down>x<Left><Tab>", 3, 1, "abcdefghijkl", "xn"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const Stop s = edit(form(), c.script);
    EXPECT_TRUE(s.waiting);
    EXPECT_EQ(s.field, c.field);
    EXPECT_EQ(s.pos, c.pos);
    EXPECT_EQ(s.values[0], c.first);
    EXPECT_EQ(s.values[1], c.second);
  }
}

namespace {

// Actions that log the dialogues the sheet opens; a save empties storedFlag as a completed one.
struct LoggedActions : sheet::SheetActions {
  std::vector<std::string> log;
  void help() override { log.push_back("help"); }
  void save(editions::WorkingRecord& r) override {
    log.push_back("save");
    r[1].clear();
  }
  bool remove(editions::WorkingRecord&) override { return false; }
  void print(editions::WorkingRecord&) override { log.push_back("print"); }
};

}  // namespace

TEST(FieldEditorKeys, CtrlYOnAChoiceFieldIsAChangeThatLeavingOffersToSave) {
  // Page 1 of edition 2.0: Down once reaches the sex field (" MF"), five times the first score
  // of the statistics ("   0 1 ... 910"). A blanked value is in either list, so only the
  // change itself can make leaving ask.
  struct Case {
    const char* keys;
    int field;
    std::string blanked;
  } cases[] = {
      {"<Down><C-y><Esc>", 4, " "},
      {"<Down><C-y><Down><Esc>", 4, " "},
      {"<Down><Down><Down><Down><C-y><Esc>", 6, "  "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    testing_support::HeadlessTerminal terminal;
    console::Console con{terminal};
    editions::WorkingRecord record;
    for (int f = 2; f <= 80; ++f)
      record[static_cast<size_t>(f)].assign(static_cast<size_t>(editions::kLayout20.width(f)), ' ');
    record[4] = "M";
    record[6] = " 7";
    sheet::SheetState state;
    LoggedActions actions;
    const sheet::EditorColors colors{15, 1, 0, 7};
    sheet::SheetContext context{con, colors, sheet::kSheet20, record, state, actions};
    terminal.keys(c.keys);
    sheet::runSheet(context);
    EXPECT_EQ(state.page, 0);
    EXPECT_EQ(actions.log, std::vector<std::string>{"save"});
    EXPECT_EQ(record[static_cast<size_t>(c.field)], c.blanked);
  }
  // Unchanged, the same walk asks nothing.
  testing_support::HeadlessTerminal terminal;
  console::Console con{terminal};
  editions::WorkingRecord record;
  record[4] = "M";
  sheet::SheetState state;
  LoggedActions actions;
  const sheet::EditorColors colors{15, 1, 0, 7};
  sheet::SheetContext context{con, colors, sheet::kSheet20, record, state, actions};
  terminal.keys("<Down><Down><Esc>");
  sheet::runSheet(context);
  EXPECT_EQ(actions.log, std::vector<std::string>{});
}

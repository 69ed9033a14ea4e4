// The character sheet: snapshots of both pages of both editions, the page rules, the save
// request and the function keys.
#include "sheet/sheet.h"

#include <gtest/gtest.h>

#include "platform/keys.h"
#include "platform/platform.h"
#include "support/test_support.h"

using testing_support::textAt;

namespace {

// The sheet table of each edition with its record layout.
struct Edition {
  const char* version;
  const sheet::SheetEdition& sheet;
  const editions::RecordLayout& layout;
};
const Edition kEdition20{"2.0", sheet::kSheet20, editions::kLayout20};
const Edition kEdition10{"1.0", sheet::kSheet10, editions::kLayout10};

// Actions that do what the test installs, and nothing where it installs nothing.
struct ScriptedActions : sheet::SheetActions {
  std::function<void()> onHelp;
  std::function<void(editions::WorkingRecord&)> onSave;
  std::function<bool(editions::WorkingRecord&)> onRemove;
  std::function<void(editions::WorkingRecord&)> onPrint;

  void help() override {
    if (onHelp) onHelp();
  }
  void save(editions::WorkingRecord& r) override {
    if (onSave) onSave(r);
  }
  bool remove(editions::WorkingRecord& r) override { return onRemove && onRemove(r); }
  void print(editions::WorkingRecord& r) override {
    if (onPrint) onPrint(r);
  }
};

struct SheetApp {
  explicit SheetApp(const Edition& e) : edition(e) { fillCharacter(); }

  // A generated Solo as the copy into the working record leaves it: texts padded to their
  // record widths, no name, no notes.
  void fillCharacter() {
    const editions::RecordLayout& layout = edition.layout;
    auto& r = record;
    const bool e20 = layout.lastField == 80;
    r[3] = "Solo";
    r[4] = "M";
    r[5] = " 25";
    const char* stats[] = {"7", "8", "6", "5", "4", "9", "3", "7", "10"};
    for (int i = 0; i < 9; ++i) r[6 + i] = stats[i];
    const char* skills[] = {"8", "6", "5", "4", "7", "3", "6", "2", "5", "4"};
    for (int i = 0; i < 10; ++i) r[15 + i] = skills[i];
    r[25] = "Very Heavy";
    r[26] = "Kerenzikov Boosterware +1";
    r[27] = "Yes";
    r[28] = "Linear Frame";
    r[29] = "Hydraulics";
    r[30] = "Popup Gun";
    r[33] = "Speeding";
    r[35] = "Bullet Set";
    r[37] = "Low Lite";
    r[38] = "Targeting";
    r[40] = "Infrared";
    r[43] = "Level Damper";
    r[44] = "Wide Band";
    r[48] = "Smartgun Link";
    r[49] = "Muscle Graft";
    r[52] = "Leather Jacket";
    r[53] = "Shaved head";
    r[54] = "Mirrorshades";
    r[55] = "Hot-tempered";
    r[56] = "Money";
    r[57] = "Paranoid";
    for (int f = 2; f <= 67; ++f) r[f].resize(static_cast<size_t>(layout.width(f)), ' ');
    if (e20) {
      const char* names[] = {
          "COMBAT SENSE", "Awareness/Notice", "Handgun", "Brawling",  "Martial Arts",
          "Melee",        "Weaponsmith",      "Rifle",   "Athletics", "Stealth"};
      for (int i = 0; i < 10; ++i) {
        r[68 + i] = names[i];
        r[68 + i].resize(22, '.');
      }
      r[78] = "9";
      r[79] = "3";
      r[80] = "12";
    }
  }

  void keys(const std::string& notation) { terminal.keys(notation); }
  // Runs the sheet; false when it was still waiting for a key at the end of the script.
  bool run() {
    try {
      sheet::runSheet(context);
      return true;
    } catch (const testing_support::ScriptExhausted&) {
      return false;
    }
  }
  // Records every dialogue; the save answers "Y" (writes, empties storedFlag) when saveWrites.
  void recordDialogues(bool saveWrites, bool deleteConfirms) {
    actions.onHelp = [this] { log.push_back("help"); };
    actions.onSave = [this, saveWrites](editions::WorkingRecord& r) {
      log.push_back("save:" + r[1]);
      savedName = r[2];
      if (saveWrites) r[1].clear();
    };
    actions.onRemove = [this, deleteConfirms](editions::WorkingRecord&) {
      log.push_back("delete");
      return deleteConfirms;
    };
    actions.onPrint = [this](editions::WorkingRecord&) { log.push_back("print"); };
  }

  testing_support::HeadlessTerminal terminal;
  console::Console con{terminal};
  const Edition& edition;
  const sheet::EditorColors colors{15, 1, 0, 7};
  editions::WorkingRecord record;
  sheet::SheetState state;
  ScriptedActions actions;
  sheet::SheetContext context{con, colors, edition.sheet, record, state, actions};
  std::vector<std::string> log;
  std::string savedName;
};

const Edition& editionOf(const char* version) {
  return std::string(version) == "1.0" ? kEdition10 : kEdition20;
}

}  // namespace

TEST(Sheet, PageSnapshots) {
  struct Case {
    const char* version;
    const char* keys;
    const char* golden;
  } cases[] = {{"2.0", "", "sheet_page1_20"},
               {"2.0", "<PgDn>", "sheet_page2_20"},
               {"1.0", "", "sheet_page1_10"},
               {"1.0", "<PgDn>", "sheet_page2_10"}};
  for (const auto& c : cases) {
    SheetApp s(editionOf(c.version));
    s.keys(c.keys);
    EXPECT_FALSE(s.run());
    EXPECT_EQ(testing_support::compareWithGolden(s.con, c.golden), "") << c.golden;
    // The editor waits on the first field of the page.
    EXPECT_EQ(s.con.CursorRow(), c.keys[0] ? 4 : 2) << c.golden;
    EXPECT_EQ(s.con.CursorCol(), c.keys[0] ? 33 : 13) << c.golden;
    EXPECT_TRUE(s.con.frame().cursorVisible);
  }
}

TEST(Sheet, NewCharacterShowsEmptyNameAndAgeWithItsBlank) {
  SheetApp s(kEdition20);
  EXPECT_FALSE(s.run());
  EXPECT_EQ(textAt(s.con, 2, 54, 25), std::string(25, ' '));
  EXPECT_EQ(s.con.cell(2, 54).attr, 0x70);
  EXPECT_EQ(s.con.cell(2, 78).attr, 0x70);
  EXPECT_EQ(textAt(s.con, 2, 42, 3), " 25");
  EXPECT_EQ(textAt(s.con, 4, 9, 2), " 7");  // numbers are shown right-aligned
  EXPECT_EQ(textAt(s.con, 7, 25, 2), "12");
}

TEST(Sheet, PageRulesOfEachEdition) {
  struct Case {
    const char* version;
    const char* keys;
    int page;
  } cases[] = {
      {"2.0", "<PgDn>", 2},       {"2.0", "<PgUp>", 1},       {"2.0", "<Home>", 1},
      {"2.0", "<End>", 1},        {"2.0", "<PgDn><PgDn>", 2}, {"2.0", "<PgDn><PgUp>", 1},
      {"2.0", "<PgDn><Home>", 2}, {"2.0", "<PgDn><End>", 2},  {"1.0", "<PgDn>", 2},
      {"1.0", "<PgUp>", 1},       {"1.0", "<Home>", 1},       {"1.0", "<End>", 2},
      {"1.0", "<PgDn><PgDn>", 2}, {"1.0", "<PgDn><PgUp>", 1}, {"1.0", "<PgDn><Home>", 1},
      {"1.0", "<PgDn><End>", 2},
  };
  for (const auto& c : cases) {
    SheetApp s(editionOf(c.version));
    s.keys(std::string("<Down><Down>") + c.keys);
    EXPECT_FALSE(s.run());
    EXPECT_EQ(s.state.page, c.page) << c.version << " " << c.keys;
    // Every ending key redraws a page from its start, on its first field.
    EXPECT_EQ(s.con.CursorRow(), c.page == 1 ? 2 : 4) << c.version << " " << c.keys;
    EXPECT_EQ(textAt(s.con, 25, 33, 15), c.page == 1 ? " Screen 1 of 2 " : " Screen 2 of 2 ");
  }
}

TEST(Sheet, RedrawKeepsTheValuesEditedOnThePage) {
  SheetApp s(kEdition20);
  s.keys("<Down><Down><Down>Zed<Home>");
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.state.page, 1);
  EXPECT_EQ(textAt(s.con, 2, 54, 4), "Zed ");
  EXPECT_EQ(s.record[2].substr(0, 4), "Zed ");
  EXPECT_EQ(s.con.CursorCol(), 13);
}

TEST(Sheet, LeavingUnchangedAsksNothing) {
  for (const char* keys : {"<Esc>", "<PgDn><Esc>", "<Down><Down><Up><Esc>", "<F4><Esc>"}) {
    SheetApp s(kEdition20);
    s.recordDialogues(true, false);
    s.keys(keys);
    EXPECT_TRUE(s.run()) << keys;
    EXPECT_EQ(s.state.page, 0);
    for (const std::string& call : s.log)
      EXPECT_EQ(call.rfind("save", 0), std::string::npos) << keys;
  }
}

TEST(Sheet, ChangesOfferTheSaveWhenLeaving) {
  struct Case {
    const char* keys;
    std::string name;
  } cases[] = {
      {"<Down><Down><Down>Ann<Esc>", "Ann"},       // changed and left on the same field
      {"<Down><Down><Down>Bo<Enter><Esc>", "Bo"},  // changed, then another field
      {"<Down><Down><Down>Cy<PgDn><Esc>", "Cy"},   // changed on page 1, left on page 2
      {"<PgDn><Down><Down><Down><Down><Down>x<PgUp><Esc>", ""},  // a note on page 2
  };
  for (const auto& c : cases) {
    SheetApp s(kEdition20);
    s.recordDialogues(true, false);
    s.keys(c.keys);
    EXPECT_TRUE(s.run()) << c.keys;
    EXPECT_EQ(s.log, (std::vector<std::string>{"save:Y"})) << c.keys;
    EXPECT_EQ(s.record[2].substr(0, c.name.size()), c.name) << c.keys;
  }
  SheetApp note(kEdition10);
  note.recordDialogues(true, false);
  note.keys("<PgDn><Down><Down><Down><Down><Down>x<Esc>");
  EXPECT_TRUE(note.run());
  EXPECT_EQ(note.log, (std::vector<std::string>{"save:Y"}));
  EXPECT_EQ(note.record[58][0], 'x');
}

TEST(Sheet, F2SavesWhatTheScreenShows) {
  SheetApp s(kEdition20);
  s.recordDialogues(true, false);
  s.keys("<Down><Down><Down>Dee<F2><Esc>");
  EXPECT_TRUE(s.run());
  // Saved once with the name typed; nothing left to save when leaving.
  EXPECT_EQ(s.log, (std::vector<std::string>{"save:Y"}));
  EXPECT_EQ(s.savedName.substr(0, 4), "Dee ");

  SheetApp declined(kEdition20);
  declined.recordDialogues(false, false);
  declined.keys("<Down><Down><Down>Dee<F2><Esc>");
  EXPECT_TRUE(declined.run());
  EXPECT_EQ(declined.log, (std::vector<std::string>{"save:Y", "save:Y"}));

  SheetApp later(kEdition20);
  later.recordDialogues(true, false);
  later.keys("<F2><Down><Down><Down>Eve<Esc>");
  EXPECT_TRUE(later.run());
  EXPECT_EQ(later.log, (std::vector<std::string>{"save:Y", "save:Y"}));
}

TEST(Sheet, F3DeletesOnlyAStoredCharacterAndLeavesAtOnce) {
  SheetApp fresh(kEdition20);
  fresh.recordDialogues(true, true);
  fresh.keys("<F3>");
  EXPECT_FALSE(fresh.run());  // nothing happened: still waiting on the sheet
  EXPECT_TRUE(fresh.log.empty());

  SheetApp stored(kEdition20);
  stored.record[1] = "Y";
  stored.recordDialogues(true, true);
  stored.keys("<Down><Down><Down>Flo<F3>");
  EXPECT_TRUE(stored.run());  // the pushed Esc left the sheet, with no offer to save
  EXPECT_EQ(stored.log, (std::vector<std::string>{"delete"}));
  EXPECT_EQ(stored.state.page, 0);

  SheetApp kept(kEdition20);
  kept.record[1] = "Y";
  kept.recordDialogues(true, false);
  kept.keys("<F3>");
  EXPECT_FALSE(kept.run());
  EXPECT_EQ(kept.log, (std::vector<std::string>{"delete"}));
}

TEST(Sheet, F1AndF4OpenTheirDialogues) {
  SheetApp s(kEdition20);
  s.recordDialogues(true, false);
  s.keys("<F1><F4><A-h><Esc>");
  EXPECT_TRUE(s.run());
  EXPECT_EQ(s.log, (std::vector<std::string>{"help", "print"}));
  // Without dialogues installed the keys do nothing.
  SheetApp bare(kEdition10);
  bare.keys("<F1><F2><F4><Esc>");
  EXPECT_TRUE(bare.run());
}

TEST(Sheet, KeysTypedBeforePage1AppearsAreDropped) {
  SheetApp s(kEdition20);
  s.con.pushBack("q");
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.record[3].substr(0, 4), "Solo");
  EXPECT_EQ(textAt(s.con, 2, 13, 4), "Solo");
}

TEST(Sheet, RestartAfterAnAbandonedActionKeepsTheUnsavedChanges) {
  // Edition 1.0 prints without taking over the edited values first: the typed name must still
  // survive the abandoned printout, and leaving the restarted sheet must offer to save it.
  for (const Edition* ed : {&kEdition20, &kEdition10}) {
    SheetApp s(*ed);
    s.recordDialogues(true, false);
    s.actions.onPrint = [](editions::WorkingRecord&) { throw platform::AbandonAction(); };
    s.keys("<Down><Down><Down>Gus<F4>");
    EXPECT_THROW(s.run(), platform::AbandonAction);
    EXPECT_EQ(s.state.page, 1);
    EXPECT_EQ(s.record[2].substr(0, 3), "Gus");
    s.keys("<Esc>");
    EXPECT_TRUE(s.run());
    EXPECT_EQ(s.log, std::vector<std::string>{"save:Y"}) << ed->version;
    EXPECT_EQ(s.savedName.substr(0, 3), "Gus");
    EXPECT_EQ(s.state.page, 0);
    // A new sheet (sheetPage 0) starts with no save request left over.
    s.log.clear();
    s.keys("<Esc>");
    EXPECT_TRUE(s.run());
    EXPECT_TRUE(s.log.empty()) << ed->version;
  }
}

TEST(Sheet, ValuesWithOptionMarkersComeBackUnchanged) {
  SheetApp s(kEdition20);
  s.record[53] = "Spiky,P>,S>x,T>N,D>y              ";
  s.record[53].resize(35, ' ');
  const std::string before = s.record[53];
  s.recordDialogues(true, false);
  // Typed over (the same letter) and left, then another field changed, both pages redrawn.
  s.keys("<PgDn>S<Down>z<PgUp><PgDn><Esc>");
  EXPECT_TRUE(s.run());
  EXPECT_EQ(s.record[53], before);
  EXPECT_EQ(s.record[54].substr(0, 3), "Mzr");  // Down keeps the column
}

TEST(Sheet, DrawSheetFrameIgnoresOtherPages) {
  testing_support::HeadlessConsole h;
  sheet::drawSheetFrame(h.con, sheet::kSheet20, 1);
  EXPECT_EQ(textAt(h.con, 12, 3, 21), " ................... ");  // under the skill names
  h.con.ClearScreen();
  for (int page : {0, 3, -1}) {
    sheet::drawSheetFrame(h.con, sheet::kSheet20, page);
    EXPECT_EQ(testing_support::rowText(h.con, 1), std::string(80, ' '));
  }
}

TEST(Sheet, WhichActionsReceiveTheEditedValues) {
  // F2 always hands over what is typed on the page; F3 and F4 do so in edition 2.0 only.
  struct Case {
    const Edition* ed;
    const char* key;
    bool edits;
  } cases[] = {
      {&kEdition20, "<F2>", true}, {&kEdition20, "<F3>", true},  {&kEdition20, "<F4>", true},
      {&kEdition10, "<F2>", true}, {&kEdition10, "<F3>", false}, {&kEdition10, "<F4>", false},
  };
  for (const Case& c : cases) {
    SheetApp s(*c.ed);
    s.record[1] = "Y";
    std::string seen;
    auto look = [&](editions::WorkingRecord& r) { seen = r[2].substr(0, 3); };
    s.actions.onSave = look;
    s.actions.onRemove = [&](editions::WorkingRecord& r) {
      look(r);
      return false;
    };
    s.actions.onPrint = look;
    s.keys(std::string("<Down><Down><Down>Gus") + c.key);
    EXPECT_FALSE(s.run());
    EXPECT_EQ(seen, c.edits ? "Gus" : "   ") << c.ed->version << " " << c.key;
  }
}

// The main loop: order of the steps, the retrieve flow, both resume points, and the exit.
#include "shell/main_loop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/shell_fixture.h"

using shell_test::App;

namespace {

// Runs the main loop with steps that merely log their names, so that the order of the calls can be
// compared as a list. all() supplies a complete set; a test replaces single steps to set flags or
// to throw AbandonAction, which decides where the loop resumes. The step functions keep a pointer
// to their Recorder, so it must outlive them. Keys are queued before the loop starts and end with
// Esc, since the loop returns only when the menu is left. The last test covers the program's exit
// and its marker file.
struct Recorder {
  std::vector<std::string> calls;
  shell::Step step(const std::string& name, std::function<void(shell::AppState&)> also = {}) {
    return [this, name, also](shell::AppState& app) {
      calls.push_back(name);
      if (also) also(app);
    };
  }
  shell::MainLoopSteps all() {
    return {step("blank"),
            step("stats"),
            step("role", [](shell::AppState& a) { a.roleName = "Solo"; }),
            step("implants"),
            step("personality"),
            step("weapon"),
            step("fill"),
            step("sheet"),
            step("help"),
            nullptr};
  }
};

using Calls = std::vector<std::string>;

}  // namespace

TEST(MainLoop, GeneratesThenShowsTheSheetThenQuits) {
  App a(shell::kProgram20);
  Recorder r;
  a.h.keys("m<Esc>");
  shell::runMainLoop(a.app, r.all());
  EXPECT_EQ(r.calls, (Calls{"blank", "stats", "role", "implants", "personality", "weapon", "fill",
                            "sheet"}));
  EXPECT_EQ(a.app.roleLetter, "M");
  EXPECT_EQ(a.app.quitFlag, "Y");
  EXPECT_EQ(a.app.printFormName, "Korva02");
}

TEST(MainLoop, RetrieveShowsTheSheetOnlyWhenSomethingWasLoaded) {
  for (const char* loaded : {"N", "Y"}) {
    App a(shell::kProgram20);
    Recorder r;
    auto steps = r.all();
    // The step stands in for the retrieve dialogue: the role name marks a stored character and the
    // flag tells whether one was loaded. In both cases the generating steps after it are skipped;
    // with "N" the loop goes straight back to the menu, where Esc ends it.
    steps.applyRole = r.step("retrieve", [loaded](shell::AppState& app) {
      app.roleName = std::string(generation::kPreGeneratedNpc);
      app.retrievedFlag = loaded;
    });
    a.h.keys("o<Esc>");
    shell::runMainLoop(a.app, steps);
    Calls want{"blank", "stats", "retrieve"};
    if (std::string(loaded) == "Y") want.push_back("sheet");
    EXPECT_EQ(r.calls, want) << loaded;
  }
}

TEST(MainLoop, AbandonWithASheetOpenRestartsTheSheet) {
  App a(shell::kProgram20);
  Recorder r;
  auto steps = r.all();
  int sheetRuns = 0;
  steps.runSheet = [&](shell::AppState& app) {
    r.calls.push_back("sheet");
    // A page other than 0 means an open sheet, which makes the loop restart the sheet and not the
    // menu. The second run also leaves 2 behind, so the 0 expected at the end is set by the loop
    // itself.
    app.sheet.page = 2;
    if (++sheetRuns == 1) throw platform::AbandonAction{};
  };
  a.h.keys("a<Esc>");
  shell::runMainLoop(a.app, steps);
  EXPECT_EQ(sheetRuns, 2);
  EXPECT_EQ(r.calls.back(), "sheet");
  EXPECT_EQ(std::count(r.calls.begin(), r.calls.end(), "blank"), 1);
  EXPECT_EQ(a.app.sheet.page, 0);
}

TEST(MainLoop, AbandonWithoutASheetResumesAtTheTop) {
  App a(shell::kProgram20);
  Recorder r;
  auto steps = r.all();
  int rolls = 0;
  steps.generateStatsAndSkills = [&](shell::AppState&) {
    r.calls.push_back("stats");
    if (++rolls == 1) throw platform::AbandonAction{};
  };
  steps.runSheet = [&](shell::AppState& app) {
    // The save on leaving runs with the sheet already closed: an abandon there goes to the top.
    r.calls.push_back("sheet");
    app.sheet.page = 0;
    // The passes: "a" abandons in the stats (rolls 1); "b" rolls to 2 and abandons here, raising
    // rolls to 3; "c" rolls to 4 and gets through. That makes three blanks but only two sheets.
    if (rolls == 2) {
      ++rolls;
      app.printFormName = "changed";
      throw platform::AbandonAction{};
    }
  };
  a.h.keys(
      "a"
      "b"
      "c<Esc>");
  shell::runMainLoop(a.app, steps);
  EXPECT_EQ(std::count(r.calls.begin(), r.calls.end(), "blank"), 3);
  EXPECT_EQ(std::count(r.calls.begin(), r.calls.end(), "sheet"), 2);
  EXPECT_EQ(a.app.printFormName, "Korva02");  // set again at the resume point
  EXPECT_EQ(a.app.roleLetter, "C");
}

TEST(Exit, StartsTheSiblingOnlyWhenItExists) {
  testing_support::TempDir dir;
  testing_support::ChangeDir cd(dir.path());
  {
    App a(shell::kProgram10);
    EXPECT_EQ(shell::exitProgram(a.app), "");
    EXPECT_FALSE(std::filesystem::exists(dir.file("Korva.skp")));
  }
  std::ofstream(dir.file("KORVA.EXE")) << "#!/bin/sh\n";
  {
    App a(shell::kProgram20);
    a.h.typeAhead("xyz");
    EXPECT_EQ(shell::exitProgram(a.app), "KORVA.EXE");
    EXPECT_TRUE(std::filesystem::exists(dir.file("Korva.skp")));
    EXPECT_EQ(std::filesystem::file_size(dir.file("Korva.skp")), 0u);
    EXPECT_EQ(a.app.con.PollKey(), "");  // keys typed ahead are discarded
  }
  // Four bytes of content tell a marker that was left alone from one created anew, which would be
  // empty.
  std::ofstream(dir.file("Korva.skp")) << "kept";
  {
    App a(shell::kProgram20);
    shell::exitProgram(a.app);
    EXPECT_EQ(std::filesystem::file_size(dir.file("Korva.skp")), 4u);  // never truncated
  }
}

// Start-up in each edition's order and the way out when the configuration cannot be read.
#include "shell/program.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>

#include "config/record.h"
#include "platform/keys.h"
#include "support/faulty_filesystem.h"
#include "support/fixed_clock.h"
#include "support/test_support.h"

namespace {

struct ProgramRun {
  testing_support::TempDir dir;
  testing_support::ChangeDir cd{dir.path()};
  testing_support::HeadlessTerminal terminal;
  testing_support::FaultyFileSystem fs;
  testing_support::FixedClock clock;
  bool trapMade = false;
  // Ends the program on any error; outlives the run, so the test sees what it was handed.
  testing_support::ScriptedTrap trap{{}, platform::Recovery::End};
  shell::ProgramParts parts;
  ProgramRun() {
    parts.makeTrap = [this](shell::AppState&) {
      trapMade = true;
      return trap.forwarder();
    };
  }
  shell::ProgramResult run(const shell::ProgramEdition& ed) {
    return shell::runProgram(ed, parts, terminal, fs, clock, {});
  }
};

}  // namespace

TEST(Program, EscOnTheMenuEndsWithTheConfigurationCreated) {
  ProgramRun r;
  r.terminal.keys("<Esc>");
  auto result = r.run(shell::kProgram20);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.sibling, "");
  EXPECT_TRUE(std::filesystem::exists(r.dir.file("Korva.cfg")));
}

// On a slow terminal, too, the "Please Wait" box the program shows while it ends is on the last
// frame: the frame throttle holds back no frame the program ends with.
TEST(Program, EscOnTheMenuEndsWithThePleaseWaitBoxShownOnASlowTerminal) {
  for (const shell::ProgramEdition* edition : {&shell::kProgram20, &shell::kProgram10}) {
    SCOPED_TRACE(std::string(edition->shell.programName));
    ProgramRun r;
    r.terminal.presentDelay = std::chrono::milliseconds(40);
    r.terminal.keys("<Esc>");
    EXPECT_EQ(r.run(*edition).exitStatus, 0);
    std::string screen;
    for (int row = 1; row <= platform::kRows; ++row)
      screen += testing_support::frameText(r.terminal.last, row, 1, platform::kCols) + "\n";
    EXPECT_NE(screen.find("Please Wait"), std::string::npos) << screen;
  }
}

TEST(Program, ConfigurationFailureBeforeTheTrapGivesAMessage) {
  ProgramRun r;
  r.fs.fail("replace", {EACCES, 0, -1, "Korva.cfg"});
  auto result = r.run(shell::kProgram20);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.message.find("Korva.cfg"), std::string::npos);
  EXPECT_NE(result.message.find("error 70"), std::string::npos);
  EXPECT_FALSE(r.trapMade);  // edition 2.0 installs the trap only afterwards
}

TEST(Program, EditionOneHandsConfigurationFailuresToTheTrap) {
  ProgramRun r;
  r.fs.fail("replace", {EACCES, 0, -1, "Korva.cfg"});
  auto result = r.run(shell::kProgram10);
  EXPECT_EQ(r.trap.seen, std::vector<int>{70});
  EXPECT_EQ(result.exitStatus, 0);  // the trap chose to end: the normal way out
  EXPECT_EQ(result.sibling, "");
}

// A Korva.cfg shorter than its record, as a write stopped midway leaves it, is replaced at start
// by the record of a new file, and a notice says so before the main menu; every whole file is
// read as it is and left alone, and a missing one is created without a notice.
TEST(Program, DamagedConfigurationIsReplacedWithANotice) {
  const std::string fresh = config::freshRecord();
  std::string own = fresh;
  own.replace(0, 15, " 9 14  1  0  7 ");
  struct Case {
    const char* what;
    std::optional<std::string> start;
    bool notice;
  } cases[] = {
      {"absent", std::nullopt, false},
      {"empty", "", true},
      {"torn in half", own.substr(0, 256), true},
      {"one byte short", own.substr(0, 511), true},
      {"whole", own, false},
      {"one record and part of the next", own + std::string(188, 'x'), false},
  };
  for (auto [ed, golden] : {std::pair{&shell::kProgram20, "shell_config_replaced_20"},
                            std::pair{&shell::kProgram10, "shell_config_replaced_10"}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(ed->shell.programName) + ", Korva.cfg " + c.what);
      ProgramRun r;
      r.terminal = testing_support::HeadlessTerminal({.recordWaits = true});
      if (c.start) std::ofstream(r.dir.file("Korva.cfg"), std::ios::binary) << *c.start;
      r.terminal.keys(c.notice ? "x<Esc>" : "<Esc>");
      const shell::ProgramResult result = r.run(*ed);
      EXPECT_EQ(result.exitStatus, 0);
      ASSERT_EQ(r.terminal.waits.size(), c.notice ? 2u : 1u);
      if (c.notice) {
        EXPECT_EQ(testing_support::compareWithGolden(r.terminal.waits[0], golden), "");
      }
      // The wait after the notice, or the only one: the main menu, in the colours of the file.
      const platform::Frame& menu = r.terminal.waits.back();
      EXPECT_NE(testing_support::frameRow(menu, 2).find("N o n - P l a y e r"), std::string::npos);
      const bool kept = c.start && !c.notice;
      EXPECT_EQ(menu.at(2, 10).attr, kept ? 0x19 : 0x0F) << "text 9 on 1, or the defaults";
      EXPECT_EQ(testing_support::readFile(r.dir.file("Korva.cfg")), kept ? *c.start : fresh);
    }
  }
}

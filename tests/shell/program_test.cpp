// Start-up in each edition's order and the way out when the configuration cannot be read.
#include "shell/program.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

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
  r.fs.fail("open", {EACCES, 0, -1, "Korva.cfg"});
  auto result = r.run(shell::kProgram20);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.message.find("Korva.cfg"), std::string::npos);
  EXPECT_NE(result.message.find("error 70"), std::string::npos);
  EXPECT_FALSE(r.trapMade);  // edition 2.0 installs the trap only afterwards
}

TEST(Program, EditionOneHandsConfigurationFailuresToTheTrap) {
  ProgramRun r;
  r.fs.fail("open", {EACCES, 0, -1, "Korva.cfg"});
  auto result = r.run(shell::kProgram10);
  EXPECT_EQ(r.trap.seen, std::vector<int>{70});
  EXPECT_EQ(result.exitStatus, 0);  // the trap chose to end: the normal way out
  EXPECT_EQ(result.sibling, "");
}

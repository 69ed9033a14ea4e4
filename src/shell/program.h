// Start-up in each edition's order, the main loop, and the exit with the hand-over to the
// sibling program. The subsystems are wired in through ProgramParts.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/filesystem.h"
#include "platform/terminal.h"
#include "shell/app_state.h"
#include "shell/main_loop.h"

namespace shell {

// What the shell needs of the subsystems above it.
struct ProgramParts {
  std::function<std::unique_ptr<platform::ErrorTrap>(AppState&)> makeTrap;
  // Called once the configuration is read.
  std::function<MainLoopSteps(AppState&)> makeSteps;
};

struct ProgramResult {
  int exitStatus = 0;
  std::string sibling;  // host path of the program to start in place of this one, or ""
  std::string message;  // for the user, printed after the terminal is restored
};

// `shippedFolder`: where the help file and printer forms are read from when the working folder
// has none ("" for the working folder only).
ProgramResult runProgram(const ProgramEdition& edition, const ProgramParts& parts,
                         platform::Terminal& terminal, platform::FileSystem& fs,
                         platform::Clock& clock, platform::DriveMap drives,
                         std::string shippedFolder = "");

}  // namespace shell

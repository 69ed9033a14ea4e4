// The main loop with its two resume points (the top of the loop, and the start of the sheet)
// and the exit steps. The steps of one pass are handed in, so the loop can be tested alone.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "shell/app_state.h"

namespace shell {

using Step = std::function<void(AppState&)>;

struct MainLoopSteps {
  Step blankWorkingRecord;
  Step generateStatsAndSkills;
  Step applyRole;  // sets app.roleName; the retrieve letter runs the retrieve dialogue
  Step generateImplants;
  Step generatePersonality;
  Step generateWeapon;
  Step fillSheetFromNpc;
  Step runSheet;
  Step help;                    // F1 on the main menu
  std::shared_ptr<void> owner;  // what the steps refer to, kept as long as they are
};

// Runs passes until the menu sets quitFlag. An abandoned action resumes at the top of the loop
// when no sheet is open, otherwise at the start of the sheet.
void runMainLoop(AppState& app, const MainLoopSteps& steps);

// The exit steps: closes all files, sets the colours, and when "Korva.exe" exists makes sure
// "Korva.skp" exists and empties the keyboard buffer. Returns the host path of the sibling
// program to start in place of this one, or "" to simply end.
std::string exitProgram(AppState& app);

}  // namespace shell

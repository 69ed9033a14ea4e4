// The main loop and the exit steps.
#include "shell/main_loop.h"

#include "generation/generation_edition.h"
#include "platform/errors.h"
#include "shell/main_menu.h"

namespace shell {
namespace {

void call(const Step& step, AppState& app) {
  if (step) step(app);
}

// The sheet's resume point: after an abandoned action with a sheet open the sheet starts again
// (on page 1, with no save request); with no sheet open the abandon goes on to the top.
void runSheetResumable(AppState& app, const MainLoopSteps& steps) {
  for (;;) {
    try {
      call(steps.runSheet, app);
      app.sheet.page = 0;
      return;
    } catch (const platform::AbandonAction&) {
      app.plat.files.closeAll();
      if (app.sheet.page == 0) throw;
    }
  }
}

void onePass(AppState& app, const MainLoopSteps& steps) {
  app.con.SetColors(app.colors.text, app.colors.back, app.colors.back);
  app.con.ClearScreen();
  mainMenu(app, [&] { call(steps.help, app); });
  if (app.quitFlag != "N") return;
  call(steps.blankWorkingRecord, app);
  call(steps.generateStatsAndSkills, app);
  call(steps.applyRole, app);
  if (app.roleName != generation::kPreGeneratedNpc) {
    call(steps.generateImplants, app);
    call(steps.generatePersonality, app);
    call(steps.generateWeapon, app);
    call(steps.fillSheetFromNpc, app);
  } else if (app.retrievedFlag != "Y") {
    return;
  }
  runSheetResumable(app, steps);
}

}  // namespace

void runMainLoop(AppState& app, const MainLoopSteps& steps) {
  for (;;) {
    // Resume point at the top of the loop.
    app.printFormName = std::string(app.edition.engine.printFormName);
    try {
      while (app.quitFlag == "N") onePass(app, steps);
      return;
    } catch (const platform::AbandonAction&) {
      app.plat.files.closeAll();
      app.sheet.page = 0;
    }
  }
}

std::string exitProgram(AppState& app) {
  app.plat.files.closeAll();
  app.con.SetColors(app.colors.text, app.colors.back, app.colors.back);
  std::string sibling = app.plat.files.find("Korva.exe");
  if (sibling.empty()) return "";
  app.plat.files.createIfAbsent("Korva.skp");
  app.con.emptyKeyboardBuffer();
  app.con.flush();
  return sibling;
}

}  // namespace shell

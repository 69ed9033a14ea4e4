// The subsystems wired together.
#include "shell/wiring.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "dialogues/print_screen.h"
#include "errors/error_handler.h"
#include "help/help_menu.h"
#include "platform/process.h"
#include "terminal/real_terminal.h"

namespace shell {

// Takes the data path from the settings, so the configuration must be read before construction.
// The print callback captures this object's address, so the object has to stay where it was built.
Subsystems::Subsystems(AppState& app)
    : app_(app),
      data_(app.plat.files, app.edition.engine.layout, app.edition.engine.storage,
            app.settings.dataPath),
      dialogues_(app.con, app.colors, app.edition.popups.dialogue, app.messages,
                 app.edition.engine.storage, data_,
                 [this](editions::WorkingRecord& record) { printNpc(record); }),
      generator_(app.edition.engine.generation, app.plat.clock) {}

void Subsystems::help() {
  help::HelpMenu(app_.con, app_.plat.files, app_.colors, app_.edition.help,
                 app_.edition.popups.dialogue, helpState_);
}

void Subsystems::save(editions::WorkingRecord& record) {
  dialogues_.save(record);
}

// On true the sheet closes itself and drops its save request, so the result must mean that the
// record is really gone.
bool Subsystems::remove(editions::WorkingRecord& record) {
  return dialogues_.deleteFromSheet(record);
}

void Subsystems::print(editions::WorkingRecord& record) {
  dialogues_.printFromSheet(record);
}

// Each step holds a bare pointer to this object and is valid only while it lives. The generating
// steps build on one another through generator_, so their results depend on the call order of the
// main loop.
MainLoopSteps Subsystems::steps() {
  MainLoopSteps steps;
  steps.help = [this](AppState&) { help(); };
  steps.blankWorkingRecord = [this](AppState& a) {
    dialogues_.blankWorkingRecord(a.workingRecord);
  };
  steps.generateStatsAndSkills = [this](AppState&) {
    generation::generateStatsAndSkills(generator_);
  };
  steps.applyRole = [this](AppState& a) {
    generation::applyRole(generator_, a.roleLetter, [this, &a] {
      // Reset before the dialogue opens, so a retrieve that fails or is abandoned leaves "N" and
      // the main loop skips the sheet instead of showing a blank record.
      a.retrievedFlag = "N";
      if (dialogues_.retrieve(a.workingRecord)) a.retrievedFlag = "Y";
    });
    // The main loop compares this name to choose between generating the rest of the character and
    // using the retrieved one.
    a.roleName = generator_.npc.roleName;
  };
  steps.generateImplants = [this](AppState&) { generation::generateImplants(generator_); };
  steps.generatePersonality = [this](AppState&) { generation::generatePersonality(generator_); };
  steps.generateWeapon = [this](AppState&) { generation::generateWeapon(generator_); };
  steps.fillSheetFromNpc = [this](AppState& a) {
    generation::fillSheetFromNpc(generator_.npc, a.workingRecord, a.edition.engine.layout);
  };
  steps.runSheet = [this](AppState& a) {
    // Built afresh for each run, but a.sheet outlives it: after an abandoned action the page and
    // save request are still there for the restart.
    sheet::SheetContext context{a.con,           a.editorColors, a.edition.sheet,
                                a.workingRecord, a.sheet,        *this};
    sheet::runSheet(context);
  };
  return steps;
}

void Subsystems::printNpc(editions::WorkingRecord& record) {
  dialogues::ScreenPrintContext context{app_.con, app_.plat.files, *app_.plat.printer,
                                        app_.edition.engine.print, app_.edition.popups.printer};
  dialogues::printOnScreen(context, record, app_.settings, app_.colors, app_.printFormName);
}

ProgramParts programParts() {
  ProgramParts parts;
  // Edition 1.0 calls this before the configuration is read, when app.colors does not yet hold the
  // configured colours.
  parts.makeTrap = [](AppState& app) -> std::unique_ptr<platform::ErrorTrap> {
    const errors::ErrorEdition edition{app.edition.popups.recovery, app.edition.shell.programName};
    return std::make_unique<errors::RuntimeErrorHandler>(app.con, app.colors, edition,
                                                         app.plat.clock, app.plat.files);
  };
  parts.makeSteps = [](AppState& app) {
    auto subsystems = std::make_shared<Subsystems>(app);
    MainLoopSteps steps = subsystems->steps();
    // Shares ownership with the steps; otherwise the subsystems would be destroyed on return and
    // every step would point at a dead object.
    steps.owner = subsystems;
    return steps;
  };
  return parts;
}

namespace {

// A line on standard error, through stdio: the programs need none of the C++ streams.
void printError(std::string_view text) {
  // Written by length, since a string_view need not end in a null character.
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace

int programMain(const ProgramEdition& edition) {
  ProgramResult result;
  try {
    terminal::RealTerminal terminal;
    result = runProgram(edition, programParts(), terminal, platform::realFileSystem(),
                        platform::systemClock(), platform::drivesFromEnvironment(),
                        platform::installedShareFolder());
    // Restored before anything is printed, so messages appear on the user's normal screen.
    terminal.restore();
  } catch (const std::exception& e) {
    platform::restoreBeforeExit();
    printError(e.what());
    return 1;
  }
  if (!result.message.empty()) printError(result.message);
  if (!result.sibling.empty()) {
    // Returns only on failure, with the error number; on success the sibling has already taken
    // over this process.
    int e = platform::replaceProcess(result.sibling);
    printError(std::string("Korva.exe could not be started: ") + std::strerror(e));
    return 1;
  }
  return result.exitStatus;
}

}  // namespace shell

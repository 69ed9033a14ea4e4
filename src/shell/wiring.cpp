// The subsystems wired together.
#include "shell/wiring.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

#include "generation/generator.h"
#include "help/help_menu.h"
#include "platform/process.h"
#include "platform/real_terminal.h"
#include "print/error_handler.h"
#include "print/print_engine.h"
#include "sheet/sheet.h"
#include "storage/data_file.h"
#include "storage/dialogues.h"

namespace shell {
namespace {

const generation::GenerationEdition& generationFor(const editions::Edition& edition) {
  return editions::tableOf(edition, generation::kGeneration20, generation::kGeneration10);
}

MainLoopSteps generationSteps(AppState& app) {
  // The generator (typed record, dice, transient state) lives for the whole run.
  auto gen = std::make_shared<generation::Generator>(generationFor(app.edition), app.plat.clock);
  MainLoopSteps steps;
  steps.blankWorkingRecord = storage::blankWorkingRecord;
  steps.generateStatsAndSkills = [gen](AppState&) { generation::generateStatsAndSkills(*gen); };
  steps.applyRole = [gen](AppState& a) {
    generation::applyRole(*gen, a.roleLetter, [&a] {
      if (a.dialogues.retrieve) a.dialogues.retrieve(a);
    });
    a.roleName = gen->npc.roleName;
  };
  steps.generateImplants = [gen](AppState&) { generation::generateImplants(*gen); };
  steps.generatePersonality = [gen](AppState&) { generation::generatePersonality(*gen); };
  steps.generateWeapon = [gen](AppState&) { generation::generateWeapon(*gen); };
  steps.fillSheetFromNpc = [gen](AppState& a) {
    generation::fillSheetFromNpc(gen->npc, a.workingRecord, a.edition.layout);
  };
  steps.runSheet = sheet::runSheet;

  return steps;
}

void installDialogues(AppState& app) {
  app.dialogues.help = [](AppState& a) { help::HelpMenu(a); };
  app.dialogues.save = storage::saveDialogue;
  app.dialogues.deleteFromSheet = storage::deleteFromSheet;
  app.dialogues.printFromSheet = storage::printFromSheet;
  app.dialogues.retrieve = storage::retrieveDialogue;
  app.dialogues.printNpc = print::printWorkingRecord;
}

}  // namespace

ProgramParts programParts(const editions::Edition&) {
  ProgramParts parts;
  parts.makeTrap = [](AppState& app) -> std::unique_ptr<platform::ErrorTrap> {
    return std::make_unique<print::RuntimeErrorHandler>(app.con, app.colors, app.edition,
                                                        app.plat.clock, app.plat.files);
  };
  parts.makeSteps = generationSteps;
  parts.installDialogues = installDialogues;
  return parts;
}

int programMain(const editions::Edition& edition) {
  ProgramResult result;
  try {
    platform::RealTerminal terminal;
    result = runProgram(edition, programParts(edition), terminal, platform::realFileSystem(),
                        platform::systemClock(), platform::drivesFromEnvironment());
    terminal.restore();
  } catch (const std::exception& e) {
    platform::restoreTerminal();
    std::cerr << e.what() << "\n";
    return 1;
  }
  if (!result.message.empty()) std::cerr << result.message << "\n";
  if (!result.sibling.empty()) {
    int e = platform::replaceProcess(result.sibling);
    std::cerr << "Korva.exe could not be started: " << std::strerror(e) << "\n";
    return 1;
  }
  return result.exitStatus;
}

}  // namespace shell

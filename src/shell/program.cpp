// Start-up, run and exit.
#include "shell/program.h"

#include "console/console.h"
#include "platform/platform.h"
#include "shell/configuration.h"

namespace shell {
namespace {

void takeColourCopies(AppState& app) {
  app.editorColors = {app.colors.text, app.colors.back, app.colors.popupText, app.colors.popupBack};
}

// True when a damaged file was replaced by the defaults.
bool readConfiguration(AppState& app) {
  std::array<std::string, 14> fieldBuffers;
  const bool replaced = ReadConfiguration(app.plat.files, app.settings, app.colors, fieldBuffers);
  takeColourCopies(app);
  return replaced;
}

std::string startupMessage(const platform::StartupFailure& f) {
  return "The configuration file Korva.cfg could not be read or created (error " +
         std::to_string(f.errorNumber) +
         "). Check that the current folder exists and is readable and writable, then start "
         "the program again.";
}

}  // namespace

ProgramResult runProgram(const ProgramEdition& edition, const ProgramParts& parts,
                         platform::Terminal& terminal, platform::FileSystem& fs,
                         platform::Clock& clock, platform::DriveMap drives,
                         std::string shippedFolder) {
  console::Console con(terminal);
  platform::Platform plat(fs, clock, std::move(drives));
  const std::string form(edition.engine.printFormName);
  plat.files.setShippedFiles(std::move(shippedFolder),
                             {std::string(edition.help.fileName), form + ".FRM", form + ".VAR"});
  AppState app(con, plat, edition);
  ProgramResult result;
  std::unique_ptr<platform::ErrorTrap> trap;
  bool replacedConfiguration = false;
  try {
    // Edition 1.0 installs the trap before reading the configuration, edition 2.0 after.
    app.quitFlag = "N";
    if (edition.shell.trapBeforeConfiguration) {
      trap = parts.makeTrap ? parts.makeTrap(app) : nullptr;
      if (trap) plat.trap.install(trap.get());
      app.quitFlag = "N";
      replacedConfiguration = readConfiguration(app);
    } else {
      replacedConfiguration = readConfiguration(app);
      trap = parts.makeTrap ? parts.makeTrap(app) : nullptr;
      if (trap) plat.trap.install(trap.get());
    }
  } catch (const platform::StartupFailure& f) {
    result.exitStatus = 1;
    result.message = startupMessage(f);
    return result;
  } catch (const platform::AbandonAction&) {
    result.exitStatus = 1;
    result.message =
        "The program could not start: the configuration file Korva.cfg could not be read.";
    return result;
  } catch (const platform::EndProgram&) {
    return result;
  }
  MainLoopSteps steps = parts.makeSteps ? parts.makeSteps(app) : MainLoopSteps{};
  try {
    if (replacedConfiguration) ShowReplacedConfiguration(app);
    runMainLoop(app, steps);
    result.sibling = exitProgram(app);
  } catch (const platform::EndProgram&) {
    // The error analysis screen chose to end: the normal way out, without the sibling.
    plat.files.closeAll();
  } catch (const platform::AbandonAction&) {
    // A failure during the exit steps (the marker file could not be made): end without the
    // sibling rather than returning to a loop that has already ended.
    plat.files.closeAll();
    result.sibling.clear();
  }
  con.flush();
  return result;
}

}  // namespace shell

// The application state that lives for the whole run, owned by the shell: the main loop and
// the main menu work on it, and the wiring turns it into the arguments of each subsystem. No
// subsystem includes this header.
#pragma once
#include <string>

#include "console/console.h"
#include "editions/record_layout.h"
#include "platform/platform.h"
#include "print/print_engine.h"
#include "sheet/field_editor.h"
#include "sheet/sheet.h"
#include "shell/program_edition.h"

namespace shell {

// The configuration values held for the run.
struct Settings : print::PrinterSettings {
  std::string dataPath;  // "" or a drive letter followed by ":\"
};

struct AppState {
  AppState(console::Console& c, platform::Platform& p, const ProgramEdition& e)
      : con(c), plat(p), edition(e) {}

  console::Console& con;
  platform::Platform& plat;
  const ProgramEdition& edition;

  console::ColorSet colors;
  // Copies taken once after the configuration is read, for the field editor.
  sheet::EditorColors editorColors;
  Settings settings;

  editions::WorkingRecord workingRecord;
  console::MessageLines messages;

  std::string quitFlag = "N";
  std::string roleLetter;
  std::string roleName;
  std::string retrievedFlag;
  std::string printFormName;
  sheet::SheetState sheet;  // page 0: no sheet open
};

}  // namespace shell

// One edition of the screen program as data: the engine's edition, the shell's own table and a
// reference to each screen subsystem's table. Each program's main hands its one to the program,
// which hands each subsystem its own table.
#pragma once
#include <string_view>

#include "console/popup_style.h"
#include "engine/edition.h"
#include "help/help_menu.h"
#include "sheet/sheet_edition.h"

namespace shell {

struct ShellEdition {
  std::string_view menuTitle;       // row 23 of the main menu
  std::string_view processingLine;  // line 2 of the "Please Wait" pop-up
  std::string_view programName;     // reported on the error analysis screen
  bool trapBeforeConfiguration;     // start-up installs the error trap before reading Korva.cfg
};

struct ProgramEdition {
  const engine::Edition& engine;
  const ShellEdition& shell;
  const sheet::SheetEdition& sheet;
  const help::HelpEdition& help;
  const console::PopupStyles& popups;
};

extern const ProgramEdition kProgram20;
extern const ProgramEdition kProgram10;

}  // namespace shell

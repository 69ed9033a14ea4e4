// One edition of the program as data: the shell's own table and a reference to each
// subsystem's table. Each program's main hands its one to the program, which hands each
// subsystem its own table.
#pragma once
#include <string_view>

#include "console/popup_style.h"
#include "editions/record_layout.h"
#include "generation/generation_edition.h"
#include "help/help_menu.h"
#include "print/print_edition.h"
#include "sheet/sheet_edition.h"
#include "storage/storage_edition.h"

namespace shell {

struct ShellEdition {
  std::string_view menuTitle;       // row 23 of the main menu
  std::string_view processingLine;  // line 2 of the "Please Wait" pop-up
  std::string_view printFormName;   // "Korva02"
  std::string_view programName;     // reported on the error analysis screen
  bool trapBeforeConfiguration;     // start-up installs the error trap before reading Korva.cfg
};

struct ProgramEdition {
  const ShellEdition& shell;
  const editions::RecordLayout& layout;
  const generation::GenerationEdition& generation;
  const sheet::SheetEdition& sheet;
  const storage::StorageEdition& storage;
  const print::PrintEdition& print;
  const help::HelpEdition& help;
  const console::PopupStyles& popups;
};

extern const ProgramEdition kProgram20;
extern const ProgramEdition kProgram10;

}  // namespace shell

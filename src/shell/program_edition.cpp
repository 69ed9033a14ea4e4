// The two editions of the program.
#include "shell/program_edition.h"

namespace shell {
namespace {

const ShellEdition kShell20{
    .menuTitle = "Korvantis NPC Generator 2.0",
    .processingLine = "          Processing occurring          ",
    .programName = "Kornpc02.exe",
    .trapBeforeConfiguration = false,
};

const ShellEdition kShell10{
    .menuTitle = "Korvantis NPC Generator 1.0",
    .processingLine = "Processing occurring",
    .programName = "Kornpc01.exe",
    .trapBeforeConfiguration = true,
};

// Edition 2.0 draws pop-ups over saved regions, each kind in its own buffer; edition 1.0 uses
// the fixed block for all of them.
constexpr console::PopupStyles kRegionPopups{
    .dialogue = console::PopupStyle::region(1, 10, 10),
    .printer = console::PopupStyle::region(2, 13, 13),
    .recovery = console::PopupStyle::region(3, 10, 10),
};
constexpr console::PopupStyles kFixedPopups{
    .dialogue = console::PopupStyle::fixedBlock(),
    .printer = console::PopupStyle::fixedBlock(),
    .recovery = console::PopupStyle::fixedBlock(),
};

}  // namespace

const ProgramEdition kProgram20{
    .engine = engine::kEdition20,
    .shell = kShell20,
    .sheet = sheet::kSheet20,
    .help = help::kHelp20,
    .popups = kRegionPopups,
};

const ProgramEdition kProgram10{
    .engine = engine::kEdition10,
    .shell = kShell10,
    .sheet = sheet::kSheet10,
    .help = help::kHelp10,
    .popups = kFixedPopups,
};

}  // namespace shell

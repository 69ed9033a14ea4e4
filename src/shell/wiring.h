// Wires the subsystems into the shell: the error trap, the screens the sheet and the role step
// open, and the steps of a main-loop pass. `programMain` is what each program's main calls with
// its edition.
#pragma once
#include "shell/program.h"
#include "shell/program_edition.h"

namespace shell {

ProgramParts programParts();

// Runs the program on the real terminal, then hands over to the sibling program when the
// exit found one. Returns the exit status.
int programMain(const ProgramEdition& edition);

}  // namespace shell

// Wires the subsystems into the shell: the error trap, the dialogues the sheet and the role step
// open, and the generation steps of a main-loop pass. `programMain` is what each program's main
// calls with its edition.
#pragma once
#include "editions/edition.h"
#include "shell/program.h"

namespace shell {

ProgramParts programParts(const editions::Edition& edition);

// Runs the program on the real terminal, then hands over to the sibling program when the
// exit found one. Returns the exit status.
int programMain(const editions::Edition& edition);

}  // namespace shell

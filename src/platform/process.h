// Handing the run over to another program: the terminal is put back first, then the program's
// image is replaced by the other one.
#pragma once
#include <string>

namespace platform {

// Puts something back as the user's shell expects it (the terminal backend's modes and screen)
// before this process ends or hands over. The platform knows no terminal: the backend installs
// its restore while it is live. A restore is run by every caller of restoreBeforeExit, so it
// must do nothing when there is nothing left to put back.
using ExitRestore = void (*)();
// Installs `restore`; installing one that is already installed does nothing.
void addExitRestore(ExitRestore restore);
// Runs every installed restore, in the order they were installed.
void restoreBeforeExit();

// Replaces this process with the executable file at `path` (started with argv[0] = path and no
// further arguments, without a shell, in the current directory). Returns only when that fails,
// with the errno; what was installed with addExitRestore runs first either way.
int replaceProcess(const std::string& path);

}  // namespace platform

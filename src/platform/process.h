// Handing the run over to another program: the terminal is put back first, then the program's
// image is replaced by the other one.
#pragma once
#include <string>

namespace platform {

// Replaces this process with the executable file at `path` (started with argv[0] = path and no
// further arguments, without a shell, in the current directory). Returns only when that fails,
// with the errno; the terminal is restored either way.
int replaceProcess(const std::string& path);

}  // namespace platform

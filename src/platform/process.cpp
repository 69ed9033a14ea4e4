// Process replacement for the hand-over to the sibling program.
#include "platform/process.h"

#include <unistd.h>

#include <cerrno>

#include "platform/printer.h"
#include "platform/real_terminal.h"

namespace platform {

int replaceProcess(const std::string& path) {
  restoreTerminal();
  // The program started in this one's place inherits its children: leave it no finished ones.
  collectPrintCommands();
  char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
  execv(path.c_str(), argv);
  return errno;
}

}  // namespace platform

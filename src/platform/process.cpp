// Process replacement for the hand-over to the sibling program, and the restores run before it.
#include "platform/process.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

#include "platform/printer.h"

namespace platform {

namespace {

std::mutex gMutex;
std::vector<ExitRestore> gRestores;

}  // namespace

void addExitRestore(ExitRestore restore) {
  std::lock_guard lock(gMutex);
  if (std::find(gRestores.begin(), gRestores.end(), restore) == gRestores.end())
    gRestores.push_back(restore);
}

void restoreBeforeExit() {
  std::vector<ExitRestore> restores;
  {
    std::lock_guard lock(gMutex);
    restores = gRestores;
  }
  for (ExitRestore restore : restores) restore();
}

int replaceProcess(const std::string& path) {
  restoreBeforeExit();
  // The program started in this one's place inherits its children: leave it no finished ones.
  collectPrintCommands();
  char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
  execv(path.c_str(), argv);
  return errno;
}

}  // namespace platform

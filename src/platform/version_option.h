// `--version` of the programs and tools: "NAME VERSION" on standard output, before anything
// else runs (no terminal set-up, no file read or made). KORVA_VERSION comes from CMake's one
// project version, given to each program's main.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/standard_output.h"

#ifndef KORVA_VERSION
#error "KORVA_VERSION is set by CMake for the programs and tools"
#endif

namespace platform {

// True, after printing the line, when the first argument is --version. When the line cannot
// be written the program ends here with status 1 and a message, so that no caller reports the
// failed write as success.
inline bool printedVersion(int argc, char** argv, const char* name) {
  if (argc < 2 || std::strcmp(argv[1], "--version") != 0) return false;
  std::printf("%s %s\n", name, KORVA_VERSION);
  if (!standardOutputWritten(name)) std::exit(1);
  return true;
}

}  // namespace platform

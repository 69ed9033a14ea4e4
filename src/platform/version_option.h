// `--version` of the programs and tools: "NAME VERSION" on standard output, before anything
// else runs (no terminal set-up, no file read or made). KORVA_VERSION comes from CMake's one
// project version, given to each program's main.
#pragma once
#include <cstdio>
#include <cstring>

#ifndef KORVA_VERSION
#error "KORVA_VERSION is set by CMake for the programs and tools"
#endif

namespace platform {

// True, after printing the line, when the first argument is --version.
inline bool printedVersion(int argc, char** argv, const char* name) {
  if (argc < 2 || std::strcmp(argv[1], "--version") != 0) return false;
  std::printf("%s %s\n", name, KORVA_VERSION);
  return true;
}

}  // namespace platform

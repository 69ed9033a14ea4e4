// `--version` of the programs and tools: "NAME VERSION" on standard output, before anything
// else runs (no terminal set-up, no file read or made). KORVA_VERSION comes from CMake's one
// project version, given to each program's main.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#ifndef KORVA_VERSION
#error "KORVA_VERSION is set by CMake for the programs and tools"
#endif

namespace platform {

// Writes `text` to standard output and flushes it. False, after "NAME: cannot write standard
// output" on standard error, when it did not all arrive (a full disk, a closed pipe).
inline bool wroteStandardOutput(const char* name, std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
    return true;
  std::fprintf(stderr, "%s: cannot write standard output\n", name);
  return false;
}

// True, after printing the line, when the first argument is --version. A line that cannot be
// written ends the process with status 1.
inline bool printedVersion(int argc, char** argv, const char* name) {
  if (argc < 2 || std::strcmp(argv[1], "--version") != 0) return false;
  if (!wroteStandardOutput(name, std::string(name) + " " + KORVA_VERSION + "\n")) std::exit(1);
  return true;
}

}  // namespace platform

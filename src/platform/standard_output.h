// Whether what a program printed reached its standard output: a full disk, a closed pipe or
// /dev/full is reported, not taken for success.
#pragma once
#include <cstdio>

namespace platform {

// Flushes standard output; false, after "NAME: cannot write standard output" on standard
// error, when a write to it failed. Output through std::cout goes through the same stream
// while it is synchronised with stdio (the default).
inline bool standardOutputWritten(const char* name) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  std::fprintf(stderr, "%s: cannot write standard output\n", name);
  return false;
}

}  // namespace platform

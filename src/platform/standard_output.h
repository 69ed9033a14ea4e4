// Whether what a program printed reached its standard output: a full disk, a closed pipe or
// /dev/full is reported, not taken for success.
#pragma once
#include <cstdio>
#include <string_view>

namespace platform {

// Flushes standard output; false, after "NAME: cannot write standard output" on standard
// error, when a write to it failed. Output through std::cout goes through the same stream
// while it is synchronised with stdio (the default).
inline bool standardOutputWritten(const char* name) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  std::fprintf(stderr, "%s: cannot write standard output\n", name);
  return false;
}

// Writes `text` to standard output and flushes it, as above.
inline bool wroteStandardOutput(const char* name, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  return standardOutputWritten(name);
}

}  // namespace platform

// Reading a file a tool is given to read, whole: a folder, a missing or unreadable file, or one
// that fails while it is read is a problem in plain words, never an empty input.
#pragma once
#include <cstddef>
#include <string>

namespace platform {

// Reads `path` ("-": standard input) into `bytes`, at most `limit` bytes. Returns "" or the
// problem: "is a folder", "no such file", "permission denied", "larger than N bytes", ...
std::string readInputFile(const std::string& path, std::string& bytes, size_t limit);

}  // namespace platform

// Whole-file reading for the tools' inputs.
#include "platform/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// Reads a whole input block by block and reports trouble as words, an empty string meaning
// success. Once the input is open, the first problem found ends the reading, and the end of the
// function closes the file and drops partial bytes. Errors without a wording here take the
// system's message with its first letter lowered.
std::string readProblem(int e) {
  switch (e) {
    case EISDIR:
      return "is a folder";
    case ENOENT:
      return "no such file";
    case ENOTDIR:
      return "no such folder";
    case EACCES:
    case EPERM:
      return "permission denied";
    case EIO:
      return "input/output error";
    default: {
      std::string words = std::strerror(e);
      if (!words.empty())
        words[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0])));
      return words;
    }
  }
}

}  // namespace

std::string readInputFile(const std::string& path, std::string& bytes, size_t limit) {
  bytes.clear();
  const bool standardInput = path == "-";
  const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return readProblem(errno);
  std::string problem;
  struct stat st {};
  // A folder can be opened read-only without an error, so its type is checked before reading.
  if (::fstat(fd, &st) != 0)
    problem = readProblem(errno);
  else if (S_ISDIR(st.st_mode))
    problem = readProblem(EISDIR);
  char block[1 << 16];
  while (problem.empty()) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      problem = readProblem(errno);
    } else if (n == 0) {
      break;
    } else if (bytes.size() + static_cast<size_t>(n) > limit) {
      // With a limit of 10, 8 bytes held and 3 more read stop here; exactly 10 are accepted.
      problem = "larger than " + std::to_string(limit) + " bytes";
    } else {
      bytes.append(block, static_cast<size_t>(n));
    }
  }
  if (!standardInput) ::close(fd);
  if (!problem.empty()) bytes.clear();
  return problem;
}

}  // namespace platform

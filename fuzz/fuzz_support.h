// What the fuzz targets share: a file system held in memory (fast, and each run starts from
// nothing), an error trap that abandons every action, a headless program state over both, the
// splitting of one fuzz input into several files, and the check that stops a run on a fault.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless_terminal.h"
#include "platform/platform.h"
#include "platform/printer.h"
#include "shell/app_state.h"
#include "shell/program_edition.h"
#include "shell/wiring.h"

namespace fuzzing {

// Files in one flat directory ("." and "/mem" name it); plenty for the program's own files.
class MemoryFileSystem : public platform::FileSystem {
 public:
  static constexpr const char* kDirectory = "/mem";

  void put(const std::string& name, std::string bytes);
  // The bytes of a file, or nullptr when it does not exist.
  const std::string* get(const std::string& name) const;

  int open(const std::string& path, int flags, int mode) override;
  int close(int fd) override;
  long pread(int fd, void* buf, size_t n, off_t offset) override;
  long pwrite(int fd, const void* buf, size_t n, off_t offset) override;
  long long size(int fd) override;
  int truncate(int fd, off_t length) override;
  int fsync(int fd) override;
  int rename(const std::string& from, const std::string& to) override;
  int unlink(const std::string& path) override;
  int lock(int fd, bool exclusive) override;
  int unlock(int fd) override;
  int listDir(const std::string& dir, std::vector<std::string>& names) override;
  int kind(const std::string& path) override;
  int sameFile(int fd, const std::string& path) override;
  int mkstemp(std::string& pathTemplate) override;

  int openCount() const { return static_cast<int>(open_.size()); }

 private:
  struct Open {
    std::shared_ptr<std::string> bytes;  // nullptr for the directory
    bool writable;
  };
  // The file name a path names in the directory, or "" when it names the directory or
  // lies elsewhere.
  static std::string nameOf(const std::string& path);
  static bool isDirectory(const std::string& path);
  Open* find(int fd);

  std::map<std::string, std::shared_ptr<std::string>> files_;
  std::map<int, Open> open_;
  int nextFd_ = 3;
  int nextTemp_ = 0;
};

// Counts the errors it is handed and abandons the action every time.
struct AbandoningTrap : platform::ErrorTrap {
  int errors = 0;
  platform::Recovery HandleRuntimeError(int, int) override {
    ++errors;
    return platform::Recovery::Abandon;
  }
};

// One program's state on a headless console, with the files in memory (drive D: is the same
// directory), the abandoning trap installed and a capturing printer as "LPT1".
struct Harness {
  explicit Harness(const shell::ProgramEdition& edition);

  MemoryFileSystem fs;
  platform::FixedClock clock;
  platform::Platform plat;
  AbandoningTrap trap;
  platform::HeadlessTerminal terminal;
  console::Console con{terminal};
  shell::AppState app;
  platform::CapturePrinter* printer;

  // The program's subsystems over this state, made at the first call (after the test has set
  // the configuration it wants).
  shell::Subsystems& wiring();

  // Replaces the key script (key notation).
  void keys(const std::string& notation);
  // Runs a step to its end: an abandoned action (after which every file is closed, as the
  // main loop does) and an exhausted key script both end it.
  void run(const std::function<void()>& step);
  // Stops the run when a file is still open.
  void checkNothingOpen() const;

 private:
  std::unique_ptr<shell::Subsystems> wiring_;
};

// The input as bytes of a file.
inline std::string asText(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// Runs a target's work on one input for edition 2.0, then for edition 1.0.
template <typename Input>
void forBothEditions(void (*fuzzEdition)(const shell::ProgramEdition&, const Input&),
                     const Input& input) {
  fuzzEdition(shell::kProgram20, input);
  fuzzEdition(shell::kProgram10, input);
}

// Splits the input at each `separator` into at most `count` parts (missing ones empty).
std::vector<std::string> sections(const uint8_t* data, size_t size, std::string_view separator,
                                  size_t count);

// Stops the run with a message when a condition of the readers' contract does not hold.
void check(bool condition, const char* what);

}  // namespace fuzzing

// Replacing the process with another program, and the restores installed run before it starts.
#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "support/test_support.h"

namespace {

using testing_support::TempDir;

// Runs platform::replaceProcess in a forked child and judges it from outside: by the exit status,
// by a file named trace that the started script writes, and by what reached the pseudo-terminal.
// writeFile and readFile prepare the scripts and fetch the trace, while runReplaced does the fork,
// the optional terminal and the wait. A successful call does not return, so the status is then the
// script's own; otherwise it is the errno.
void writeFile(const std::string& path, const std::string& text, mode_t mode) {
  std::ofstream(path) << text;
  chmod(path.c_str(), mode);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs replaceProcess in a child in `dir`, after `before` (in the child); the exit status when
// it returns is the errno.
int runReplaced(const TempDir& dir, const std::string& path, void (*before)() = nullptr) {
  pid_t child = fork();
  if (child == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(120);
    if (before) before();
    _exit(platform::replaceProcess(path));
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A restore that leaves a line in the file "restored" of the current folder each time it runs.
void noteRestore() {
  std::ofstream("restored", std::ios::app) << "restored\n";
}

TEST(ReplaceProcess, StartsTheFileWithItsPathAsArgumentZeroAndNoShell) {
  TempDir dir;
  writeFile(dir.file("Korva.exe"), "#!/bin/sh\necho \"$0|$#|$1\" > trace\nexit 7\n", 0755);
  EXPECT_EQ(runReplaced(dir, "Korva.exe"), 7);
  EXPECT_EQ(readFile(dir.file("trace")), "Korva.exe|0|\n");
}

TEST(ReplaceProcess, ReturnsTheErrnoWhenTheFileCannotRun) {
  TempDir dir;
  writeFile(dir.file("plain.exe"), "#!/bin/sh\ntouch trace\n", 0644);
  writeFile(dir.file("noscript.exe"), "touch trace\n", 0755);
  // A name with shell syntax is a file name, nothing more.
  const struct {
    const char* path;
    int error;
  } cases[] = {{"missing.exe", ENOENT},
               {"plain.exe", EACCES},
               {"noscript.exe", ENOEXEC},
               {"x; touch trace", ENOENT}};
  // ENOEXEC for the file without a #! line shows that nothing falls back to running it with sh, as
  // execvp would.
  for (const auto& c : cases) EXPECT_EQ(runReplaced(dir, c.path), c.error) << c.path;
  EXPECT_FALSE(std::filesystem::exists(dir.file("trace")));
}

TEST(ReplaceProcess, RunsEachInstalledRestoreOnceBeforeTheOtherProgramStarts) {
  TempDir dir;
  writeFile(dir.file("Korva.exe"), "#!/bin/sh\ncat restored > trace\n", 0755);
  // Installed twice, run once; the file is there before the other program looks.
  EXPECT_EQ(runReplaced(dir, "Korva.exe",
                        [] {
                          platform::addExitRestore(&noteRestore);
                          platform::addExitRestore(&noteRestore);
                        }),
            0);
  EXPECT_EQ(readFile(dir.file("trace")), "restored\n");
  // When the other program cannot start, the restore has run all the same.
  std::filesystem::remove(dir.file("restored"));
  EXPECT_EQ(runReplaced(dir, "missing.exe", [] { platform::addExitRestore(&noteRestore); }),
            ENOENT);
  EXPECT_EQ(readFile(dir.file("restored")), "restored\n");
}

}  // namespace

// Replacing the process with another program, and the terminal put back before it starts.
#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "platform/pty_fixture.h"
#include "platform/real_terminal.h"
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

// Runs replaceProcess in a child in `dir`, on the terminal when one is given; the exit status
// when it returns is the errno.
int runReplaced(const TempDir& dir, const std::string& path, testing_support::Pty* tty = nullptr) {
  const int ttyFd = tty ? tty->slave() : -1;
  pid_t child = fork();
  if (child == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(120);
    if (ttyFd >= 0) {
      // dup2 leaves close-on-exec off on the copies, so the started program keeps the terminal as
      // input and output although the slave was opened with O_CLOEXEC.
      dup2(ttyFd, 0);
      dup2(ttyFd, 1);
      platform::RealTerminal t({0, 1, "xterm-256color", true});
      // Once the program is replaced no destructor of t runs, so the modes have to be put back
      // inside replaceProcess.
      _exit(platform::replaceProcess(path));
    }
    _exit(platform::replaceProcess(path));
  }
  if (tty) tty->start();
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal gives -1, which no exit status equals.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

TEST(ReplaceProcess, TheTerminalIsRestoredBeforeTheOtherProgramStarts) {
  TempDir dir;
  testing_support::Pty pty(25, 80, false);
  writeFile(dir.file("Korva.exe"), "#!/bin/sh\nstty -a > trace\n", 0755);
  EXPECT_EQ(runReplaced(dir, "Korva.exe", &pty), 0);
  const std::string modes = readFile(dir.file("trace"));
  // The leading blank rules out -icanon; below, the blank after echo rules out echoe and echok.
  EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
  EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
  EXPECT_NE(pty.output().find("\x1b[?1049l"), std::string::npos);
}

}  // namespace

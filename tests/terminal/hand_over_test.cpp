// The real terminal installs its restore with the platform: handing over to another program puts
// the terminal back before that program starts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "platform/process.h"
#include "support/test_support.h"
#include "terminal/pty_fixture.h"
#include "terminal/real_terminal.h"

namespace {

// A forked child opens the real terminal on a pseudo-terminal and replaces itself with a script
// that saves the terminal modes, which the parent then checks.
TEST(HandOver, TheTerminalIsRestoredBeforeTheOtherProgramStarts) {
  testing_support::TempDir dir;
  testing_support::Pty pty(25, 80, false);
  const std::string script = dir.file("Korva.exe");
  std::ofstream(script) << "#!/bin/sh\nstty -a > trace\n";
  chmod(script.c_str(), 0755);
  const int ttyFd = pty.slave();
  pid_t child = fork();
  if (child == 0) {
    // The script is started by a relative name and writes its trace to the current directory, so
    // both need this change.
    if (chdir(dir.path().c_str()) != 0) _exit(120);
    dup2(ttyFd, 0);
    dup2(ttyFd, 1);
    terminal::RealTerminal t({0, 1, "xterm-256color", true});
    _exit(platform::replaceProcess("Korva.exe"));
  }
  pty.start();
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string modes = testing_support::readFile(dir.file("trace"));
  // The leading space matters: stty prints a mode that is off as "-icanon", which must not match.
  EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
  EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
  // This sequence leaves the alternate screen.
  EXPECT_NE(pty.output().find("\x1b[?1049l"), std::string::npos);
}

}  // namespace

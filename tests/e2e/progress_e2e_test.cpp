// korvanpc's progress line on standard error: shown on a terminal for a command of more than
// 10,000 characters or a PDF, cleared at the end, and never with --quiet, into a file or for a
// short command. The tool runs with standard error on a pseudo-terminal (Python's pty) and
// standard output in a file.
#include <gtest/gtest.h>

#include "korvanpc_support.h"

namespace {

using e2e::Folder;

// The bytes the tool wrote to the terminal; `stderrToFile` sends standard error to a file.
std::string terminalBytes(const Folder& dir, const std::string& args, bool stderrToFile = false) {
  dir.write("on_terminal.py", std::string(R"(import os, pty, sys
pid, fd = pty.fork()
if pid == 0:
    out = os.open('out.bin', os.O_WRONLY | os.O_CREAT | os.O_TRUNC)
    os.dup2(out, 1)
    if sys.argv[1] == 'file':
        err = os.open('err.txt', os.O_WRONLY | os.O_CREAT | os.O_TRUNC)
        os.dup2(err, 2)
    os.execv(sys.argv[2], sys.argv[2:])
seen = b''
while True:
    try:
        chunk = os.read(fd, 65536)
    except OSError:
        break
    if not chunk:
        break
    seen += chunk
_, status = os.waitpid(pid, 0)
open('terminal.bin', 'wb').write(seen)
sys.exit(os.waitstatus_to_exitcode(status))
)"));
  const std::string command = "cd '" + dir.path().string() + "' && python3 on_terminal.py " +
                              (stderrToFile ? "file " : "terminal ") +
                              (e2e::runFolder() / "korvanpc").string() + " " + args;
  EXPECT_EQ(std::system(command.c_str()), 0) << args;
  return dir.read("terminal.bin");
}

TEST(KorvanpcProgress, OnATerminalForLongCommandsOnly) {
  Folder dir;
  const std::string longRun = "generate --count 30000 --seed 4 --format csv";
  std::string shown = terminalBytes(dir, longRun);
  EXPECT_NE(shown.find("\rgenerate: 0 of 30000 characters (0%)"), std::string::npos) << shown;
  EXPECT_NE(shown.find(" of 30000 characters ("), std::string::npos);
  // The line is cleared at the end: blanks over it and the cursor back at its start.
  const size_t last = shown.rfind('\r', shown.size() - 2);
  ASSERT_NE(last, std::string::npos);
  EXPECT_EQ(shown.back(), '\r');
  EXPECT_EQ(shown.substr(last + 1, shown.size() - last - 2).find_first_not_of(' '),
            std::string::npos);
  EXPECT_NE(dir.read("out.bin").find("\r\n2.0,"), std::string::npos) << "the CSV is on stdout";

  // A data file holds fewer than 10,000 characters: an export shows its progress for a PDF.
  ASSERT_EQ(e2e::korvanpc::tool(dir.path(), "generate --count 30 --seed 5 --save").status, 0);
  shown = terminalBytes(dir, "export --output all.pdf");
  EXPECT_NE(shown.find("\rexport: 0 of 30 characters (0%)"), std::string::npos) << shown;

  const struct {
    std::string args;
    bool stderrToFile;
  } silent[] = {
      {longRun + " --quiet", false},
      {"export --output all.pdf --quiet", false},
      {"export --format json", false},
      {"generate --count 10000 --format csv", false},
      {longRun, true},
  };
  for (const auto& c : silent) {
    SCOPED_TRACE(c.args);
    shown = terminalBytes(dir, c.args, c.stderrToFile);
    EXPECT_EQ(shown.find("characters ("), std::string::npos) << shown;
    if (c.stderrToFile) {
      EXPECT_EQ(dir.read("err.txt").find("characters ("), std::string::npos);
    }
  }
}

}  // namespace

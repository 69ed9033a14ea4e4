// `--version` of every program and tool of this build: one line with the version CMake keeps,
// exit status 0, and nothing else done (no terminal output, no file made in the working folder),
// also with a terminal type that would otherwise be refused and no terminal at all. The screen
// programs' other arguments: --help, and the refusal of everything else, without a terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "command_output.h"
#include "tmux_session.h"

namespace {

using e2e::runCommand;
using e2e::shellQuoted;
namespace fs = std::filesystem;

struct Program {
  const char* name;
  fs::path path;
};

std::vector<Program> programs() {
  std::vector<Program> list = {{"Kornpc02", e2e::programPath("Kornpc02")},
                               {"Kornpc01", e2e::programPath("Kornpc01")}};
  for (const char* tool : {"korvanpc", "korvaweb", "korvacfg", "formbuild", "helpbuild"})
    list.push_back({tool, e2e::runFolder() / tool});
  return list;
}

TEST(Version, EveryProgramPrintsOneLineAndDoesNothingElse) {
  for (const Program& p : programs()) {
    for (const char* term : {"xterm-256color", "dumb"}) {
      SCOPED_TRACE(std::string(p.name) + " with TERM=" + term);
      e2e::Folder work;
      const auto run =
          runCommand("cd " + shellQuoted(work.path().string()) + " && TERM=" + term +
                     " timeout 10 " + shellQuoted(p.path.string()) + " --version </dev/null");
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.output, std::string(p.name) + " " KORVA_VERSION "\n");
      EXPECT_TRUE(fs::is_empty(work.path())) << "no Korva.cfg, data file or other file made";
    }
  }
}

// Each line run with no terminal and no TERM, in an empty folder: the status, the first line on
// standard output and on standard error, and nothing made in the folder. " >FILE" at the end
// sends standard output there.
TEST(Version, ScreenProgramsAnswerTheirArgumentsWithoutATerminal) {
  struct Case {
    std::string args;
    int status;
    std::string out, err;  // with NAME for the program's name
  } cases[] = {
      {"--help", 0, "usage: NAME [--help | --version]", ""},
      {"-h", 0, "usage: NAME [--help | --version]", ""},
      {"--version", 0, "NAME " KORVA_VERSION, ""},
      {"--bogus", 2, "", "NAME: unknown option '--bogus'"},
      {"-x", 2, "", "NAME: unknown option '-x'"},
      {"Kornpc02.dat", 2, "", "NAME: unexpected argument 'Kornpc02.dat'"},
      {"-", 2, "", "NAME: unexpected argument '-'"},
      {"--help --bogus", 2, "", "NAME: unexpected argument '--bogus'"},
      {"--version --version", 2, "", "NAME: unexpected argument '--version'"},
      {"-- --help", 2, "", "NAME: unexpected argument '--help'"},
      {"--help >/dev/full", 1, "", "NAME: cannot write standard output"},
      {"--version >/dev/full", 1, "", "NAME: cannot write standard output"},
  };
  auto named = [](std::string text, const std::string& name) {
    if (const size_t at = text.find("NAME"); at != std::string::npos) text.replace(at, 4, name);
    return text;
  };
  auto firstLine = [](const std::string& text) { return text.substr(0, text.find('\n')); };
  for (const char* name : {"Kornpc02", "Kornpc01"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + " " + c.args);
      e2e::Folder work, said;
      std::string args = c.args, stdoutTo = (said / "out").string();
      if (const size_t at = args.find(" >"); at != std::string::npos) {
        stdoutTo = args.substr(at + 2);
        args.resize(at);
      }
      // In a subshell, so that its redirections stand against the one runCommand adds.
      const auto run =
          runCommand("(cd " + shellQuoted(work.path().string()) + " && env -u TERM timeout 10 " +
                     shellQuoted(e2e::programPath(name)) + " " + args + " </dev/null >" + stdoutTo +
                     " 2>" + shellQuoted((said / "err").string()) + ")");
      EXPECT_EQ(run.status, c.status);
      const std::string out = fs::exists(said / "out") ? said.read("out") : "";
      const std::string err = said.read("err");
      EXPECT_EQ(firstLine(out), named(c.out, name));
      EXPECT_EQ(firstLine(err), named(c.err, name));
      // A refusal gives the usage line after its reason.
      if (c.status == 2) {
        EXPECT_EQ(err.substr(err.find('\n') + 1),
                  named("usage: NAME [--help | --version]\n", name));
      }
      EXPECT_TRUE(fs::is_empty(work.path())) << "no Korva.cfg, data file or other file made";
    }
  }
}

}  // namespace

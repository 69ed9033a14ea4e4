// `--version` of every program and tool of this build: one line with the version CMake keeps,
// exit status 0, and nothing else done (no terminal output, no file made in the working folder),
// also with a terminal type that would otherwise be refused and no terminal at all.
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

}  // namespace

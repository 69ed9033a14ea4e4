// Running the companion tool korvanpc of this build in a folder, for the end-to-end tests.
#pragma once
#include <string>

#include "tmux_session.h"

namespace e2e::korvanpc {

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// How the shell runs the tool: commands before it ("ulimit -f 100; ") and where its standard
// output goes instead of the capture (then ToolRun::out stays empty).
struct ToolShell {
  std::string before;
  std::string stdoutTo;
  std::string stdinFrom = "/dev/null";
};

// Runs `korvanpc ARGS` (a shell word list) in the folder, with standard input from /dev/null
// unless the shell says otherwise.
ToolRun tool(const std::filesystem::path& folder, const std::string& args,
             const ToolShell& shell = {});

// The data file of three of the Rust Vipers (two Solos, a Netrunner, with a note) and two
// characters more, as the tool saves them.
std::string gangFile();

// The stored list as the tool prints it: record numbers in list order.
std::vector<int> listedRecords(const std::filesystem::path& folder, const std::string& args = "");

}  // namespace e2e::korvanpc

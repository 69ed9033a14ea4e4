/*
 * Runs korvanpc through the shell in a given folder, captures its output, and builds the
 * stored-file fixture and the record list on that.
 */
#include "korvanpc_support.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace e2e::korvanpc {

ToolRun tool(const std::filesystem::path& folder, const std::string& args, const ToolShell& shell) {
  // A separate folder keeps the captures out of the one the tool works in.
  Folder capture;
  const std::string out =
      shell.stdoutTo.empty() ? "'" + (capture / "out").string() + "'" : shell.stdoutTo;
  const std::string command = "cd '" + folder.string() + "' && " + shell.before +
                              "'" KORVA_RUN_DIR "/korvanpc' " + args + " <" + shell.stdinFrom + " >" + out +
                              " 2>'" + (capture / "err").string() + "'";
  const int raw = std::system(command.c_str());
  ToolRun r;
  // -1 is outside the exit statuses 0 to 255.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  if (shell.stdoutTo.empty()) r.out = capture.read("out");
  r.err = capture.read("err");
  return r;
}

std::string gangFile() {
  Folder dir;
  tool(dir.path(),
       "generate --seed 5 --role solo=2 --role netrunner=1 --save "
       "--note 'Rust Vipers, session 12'");
  // Appends to the same file: the Vipers are records 1 to 3, the cops 4 and 5.
  tool(dir.path(), "generate --seed 9 --count 2 --role cop --save");
  return dir.read("Kornpc02.dat");
}

std::vector<int> listedRecords(const std::filesystem::path& folder, const std::string& args) {
  std::istringstream lines(tool(folder, "list " + args).out);
  std::vector<int> records;
  // stoi stops after the leading number and throws if a line has none.
  for (std::string line; std::getline(lines, line);) records.push_back(std::stoi(line));
  return records;
}

}  // namespace e2e::korvanpc

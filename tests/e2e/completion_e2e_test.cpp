// The bash completion of completions/korvantis.bash: the script sourced into bash, its function
// run on partial command lines as bash runs it on Tab, and COMPREPLY compared, in a folder with
// data files, a JSON file and a folder; and its options of each korvanpc command compared with
// those the built tool's --help lists, so that a new option without completion shows up.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "command_output.h"
#include "korvanpc_support.h"

namespace {

using e2e::Folder;
using e2e::runCommand;
using e2e::shellQuoted;

// Splits the line into COMP_WORDS as bash does (at blanks, and "=" a word of its own; a line
// ending in a blank or "=" completes an empty word), calls the function `complete` names for
// its command and prints COMPREPLY sorted, one a line.
const char* kRunner = R"(source "$1"
line=$2
split=${line//=/ = }
read -ra words <<<"$split"
[[ $split == *" " ]] && words+=("")
COMP_WORDS=("${words[@]}")
COMP_CWORD=$((${#words[@]} - 1))
COMP_LINE=$line
COMP_POINT=${#line}
function=$(complete -p "${words[0]##*/}" | sed -n 's/.*-F \([^ ]*\).*/\1/p')
COMPREPLY=()
"$function" "${words[0]}" "${words[COMP_CWORD]}" "${words[COMP_CWORD - 1]}"
((${#COMPREPLY[@]} == 0)) || printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
)";

class BashCompletion : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("runner.sh", kRunner);
    dir_.write("Kornpc02.dat", "");
    dir_.write("KORNPC01.DAT", "");
    dir_.write("gang.json", "[]");
    dir_.write("notes.txt", "");
    std::filesystem::create_directory(dir_ / "old");
  }

  // COMPREPLY for the line, one word a line.
  std::string completed(const std::string& line) const {
    const auto run =
        runCommand("cd " + shellQuoted(dir_.path().string()) + " && bash runner.sh " +
                   shellQuoted(KORVA_COMPLETIONS_DIR "/korvantis.bash") + " " + shellQuoted(line));
    EXPECT_EQ(run.status, 0) << line;
    return run.output;
  }

  Folder dir_;
};

std::string lines(std::vector<std::string> words) {
  std::sort(words.begin(), words.end());
  std::string text;
  for (const auto& w : words) text += w + "\n";
  return text;
}

TEST_F(BashCompletion, OffersWhatEachPartialLineCanGoOnWith) {
  const std::string korvacfg = (e2e::runFolder() / "korvacfg").string();
  const struct {
    std::string line;
    std::vector<std::string> offered;
  } cases[] = {
      {"korvanpc ", {"generate", "edit", "reroll", "delete", "list", "export", "import", "print"}},
      {"korvanpc ge", {"generate"}},
      {"korvanpc --v", {"--version"}},
      {"korvanpc generate --ro", {"--role"}},
      {"korvanpc generate --role ",
       {"cop", "corporate", "fixer", "jock", "media", "medtech", "netrunner", "nomad", "pirate",
        "privateeye", "punk", "rocker", "solo", "techie"}},
      {"korvanpc generate --role p", {"pirate", "privateeye", "punk"}},
      {"korvanpc generate --edition 1.0 --role me", {"media"}},
      {"korvanpc generate --edition ", {"1.0", "2.0"}},
      {"korvanpc export --format ", {"text", "markdown", "json", "csv", "html", "pdf"}},
      {"korvanpc list --format ", {"text", "json"}},
      {"korvanpc export --format=j", {"json"}},
      {"korvanpc export --format=", {"text", "markdown", "json", "csv", "html", "pdf"}},
      {"korvanpc generate -f m", {"markdown"}},
      {"korvanpc generate -r so", {"solo"}},
      {"korvanpc export --layout ", {"sheet", "card", "mini", "roster"}},
      {"korvanpc generate --paper l", {"letter"}},
      {"korvanpc list --sort r", {"record", "role"}},
      {"korvanpc reroll --section s", {"skills", "stats"}},
      {"korvanpc generate --count ", {}},
      {"korvanpc list ", {"KORNPC01.DAT", "Kornpc02.dat", "old"}},
      {"korvanpc export K", {"KORNPC01.DAT", "Kornpc02.dat"}},
      {"korvanpc print --data ", {"KORNPC01.DAT", "Kornpc02.dat", "old"}},
      {"korvanpc generate --save ", {"KORNPC01.DAT", "Kornpc02.dat", "old"}},
      {"korvanpc generate --save --no", {"--no-names", "--no-notes", "--note"}},
      {"korvanpc import Kornpc02.dat ", {"KORNPC01.DAT", "Kornpc02.dat", "gang.json", "old"}},
      {"korvanpc export --output n", {"notes.txt"}},
      {korvacfg + " --preset ", {"escp", "pcl", "plain"}},
      {korvacfg + " --graphics ", {"N", "Y"}},
      {korvacfg + " --dr", {"--drive"}},
      {"korvaweb --edition ", {"1.0", "2.0"}},
      {"korvaweb --l", {"--listen"}},
      {"korvaweb K", {"KORNPC01.DAT", "Kornpc02.dat"}},
      {"formbuild --edition ", {"1.0", "2.0"}},
      {"helpbuild --", {"--version"}},
      {"Kornpc02 --", {"--help", "--version"}},
      {"Kornpc01 ", {"--help", "--version"}},
  };
  for (const auto& c : cases) EXPECT_EQ(completed(c.line), lines(c.offered)) << c.line;
}

// The long options `korvanpc ARGS --help` lists, and the commands of `korvanpc --help`.
std::vector<std::string> helpWords(const std::string& args, bool commands) {
  Folder dir;
  const auto help = e2e::korvanpc::tool(dir.path(), args + " --help");
  EXPECT_EQ(help.status, 0) << help.err;
  std::vector<std::string> words;
  std::istringstream in(help.out);
  bool inCommands = false;
  const std::regex option(R"(^\s+(?:-\w,)?(--[a-z][a-z-]*))");
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (commands) {
      if (line.starts_with("Subcommands:")) inCommands = true;
      if (inCommands && line.starts_with("  ") && line[2] != ' ')
        words.push_back(line.substr(2, line.find(' ', 2) - 2));
    } else if (std::regex_search(line, m, option)) {
      words.push_back(m[1]);
    }
  }
  return words;
}

TEST_F(BashCompletion, KnowsEveryCommandAndOptionTheToolLists) {
  const auto commands = helpWords("", true);
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(completed("korvanpc "), lines(commands));
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    const auto options = helpWords(command, false);
    ASSERT_FALSE(options.empty());
    EXPECT_EQ(completed("korvanpc " + command + " --"), lines(options));
  }
}

}  // namespace

// The builders formbuild, helpbuild and exportschema from the command line: for each command
// line its exit status, the first line of standard output and of standard error, and the files
// of the working folder it made or changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "command_output.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;
using e2e::Folder;
using e2e::shellQuoted;

using Snapshot = std::map<std::string, std::string>;

// Keys are paths relative to the folder, so snapshots taken at two moments can be compared name by
// name. An entry that is not a regular file is kept as its name with a trailing slash and no
// bytes: the fixture's folder D becomes "D/", and a folder that a command makes shows up as a
// change.
Snapshot snapshot(const fs::path& folder) {
  Snapshot s;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    if (!entry.is_regular_file()) {
      s[name + "/"] = "";
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    s[name] = bytes.str();
  }
  return s;
}

// A name is reported when it is new, when its bytes differ, or when it is gone. A file written
// again with the same bytes is not reported, since only names and contents are compared. With
// my.form before and my.form, Out.FRM and Out.VAR after, the result is Out.FRM and Out.VAR.
std::set<std::string> changed(const Snapshot& before, const Snapshot& after) {
  std::set<std::string> names;
  for (const auto& [name, bytes] : after)
    if (auto it = before.find(name); it == before.end() || it->second != bytes) names.insert(name);
  for (const auto& [name, bytes] : before)
    if (!after.count(name)) names.insert(name);
  return names;
}

// Without a newline, find gives npos and substr returns the whole text. An empty result therefore
// means an empty text or one that starts with a newline.
std::string firstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

const std::string kVersion = KORVA_VERSION;
const std::string kFormbuild = std::string(KORVA_RUN_DIR) + "/formbuild";
const std::string kHelpbuild = std::string(KORVA_RUN_DIR) + "/helpbuild";
const std::string kExportschema = std::string(KORVA_BUILD_DIR) + "/tools/exportschema/exportschema";
const std::string kHelpSource = std::string(KORVA_COMPLETIONS_DIR) + "/../data/help/korva02.txt";

// The statuses in the tables follow one rule: 0 for done, 2 for a command line that is refused, 1
// for a read, a write or a form pair that fails. `files` uses the names that changed() gives, and
// a removed file counts too.
struct Case {
  std::string command;  // run in the working folder; "formbuild" and so on name the tools
  int status;
  std::string out, err;  // first lines
  std::set<std::string> files;
  std::string before = "";  // shell commands that set the folder up first
};

// The working folder of every case: a form source, the form pair of the reproduction of a
// format code no source can hold, a folder and a help source.
void fixture(const Folder& dir) {
  dir.write("my.form", "Name {2:1,5}\n");
  // The blank after \xe7 ends the hex escape; a hex digit in that place would be read as part of
  // it.
  dir.write("M.FRM", "Name \xe7        \r\n");
  // The blank at the end matters: it makes the format code "X ", which the `--source M` case
  // expects to be refused.
  dir.write("M.VAR", "  2 0 0X ");
  // D serves as a source that is a folder, as an output that is a folder, and as a base name with
  // no D.FRM beside it.
  fs::create_directory(dir / "D");
  fs::copy_file(kHelpSource, dir / "help.txt");
}

// Each case gets a fresh fixture, so no case sees the files of another. The captured streams go to
// a second folder, or they would count among the files the command made.
void runCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Folder dir, streams;
    fixture(dir);
    // Shell functions let the tables name the tools plainly while the quoted full paths are run;
    // "$@" hands each argument on unchanged, blanks included.
    const std::string setUp = "cd " + shellQuoted(dir.path().string()) + " && formbuild() { " +
                              shellQuoted(kFormbuild) + " \"$@\"; }; helpbuild() { " +
                              shellQuoted(kHelpbuild) + " \"$@\"; }; exportschema() { " +
                              shellQuoted(kExportschema) + " \"$@\"; }; ";
    if (!c.before.empty()) {
      // A failed assertion returns from runCases, so the cases after this one are not run.
      ASSERT_EQ(e2e::runCommand("bash -c " + shellQuoted(setUp + c.before)).status, 0);
    }
    // Taken after the set-up commands, so that their files are not charged to the command:
    // `formbuild --source Good` expects no files although its set-up has just built the pair Good.
    const Snapshot start = snapshot(dir.path());
    const std::string out = (streams / "out").string(), err = (streams / "err").string();
    // The redirections belong to the braces, so one inside the command wins: with `>/dev/full` the
    // captured output stays empty, and `<my.form` replaces /dev/null. A command that reads
    // standard input without one gets end of file instead of waiting.
    const e2e::CommandResult r = e2e::runCommand(
        "bash -c " + shellQuoted(setUp + "{ " + c.command + "; } >" + shellQuoted(out) + " 2>" +
                                 shellQuoted(err) + " </dev/null"));
    const std::string stdoutText = readAll(out), stderrText = readAll(err);
    EXPECT_EQ(r.status, c.status) << stderrText;
    EXPECT_EQ(firstLine(stdoutText), c.out);
    EXPECT_EQ(firstLine(stderrText), c.err);
    EXPECT_EQ(changed(start, snapshot(dir.path())), c.files);
  }
}

const std::set<std::string> kNone;

TEST(BuilderTools, FormbuildCommandLines) {
  const std::string usage = "usage: formbuild [--edition 2.0|1.0] [--] SOURCE OUTBASE";
  // One OUTBASE gives two files, so a successful build must change both and nothing else.
  const std::set<std::string> out = {"Out.FRM", "Out.VAR"};
  // /dev/full opens but refuses every byte, so only a program that checks its writes reports it.
  // /proc/self/mem opens too, but reading from its start fails, which tests a read error apart
  // from a failed open. With D.FRM a folder, the empty file set also demands that no D.VAR is left
  // behind. Mixed joins the form text built from my.form with the field list built from another
  // source.
  runCases({
      {"formbuild --help", 0, usage, "", kNone},
      {"formbuild -h my.form Out", 0, usage, "", kNone},
      {"formbuild --version", 0, "formbuild " + kVersion, "", kNone},
      {"formbuild --help >/dev/full", 1, "", "formbuild: cannot write standard output", kNone},
      {"formbuild --version >/dev/full", 1, "", "formbuild: cannot write standard output", kNone},
      {"formbuild", 2, "", "formbuild: SOURCE is missing", kNone},
      {"formbuild --bogus my.form Out", 2, "", "formbuild: unknown option --bogus", kNone},
      {"formbuild -x my.form Out", 2, "", "formbuild: unknown option -x", kNone},
      {"formbuild --edition", 2, "", "formbuild: --edition needs a value", kNone},
      {"formbuild --edition 3.0 my.form Out", 2, "", "formbuild: unknown edition 3.0 (2.0 or 1.0)",
       kNone},
      {"formbuild my.form", 2, "", "formbuild: OUTBASE is missing", kNone},
      {"formbuild my.form Out extra", 2, "", "formbuild: unexpected argument extra", kNone},
      {"formbuild --edition 2.0 my.form Out", 0, "", "", out},
      {"formbuild --edition=1.0 my.form Out", 0, "", "", out},
      {"formbuild - Out <my.form", 0, "", "", out},
      {"formbuild -- -odd.form Out", 0, "", "", out, "cp my.form ./-odd.form"},
      {"formbuild D Out", 1, "", "formbuild: cannot read D: is a folder", kNone},
      {"formbuild /proc/self/mem Out", 1, "",
       "formbuild: cannot read /proc/self/mem: input/output error", kNone},
      {"formbuild missing.form Out", 1, "", "formbuild: cannot read missing.form: no such file",
       kNone},
      {"formbuild my.form D", 1, "", "formbuild: cannot write D.FRM: is a folder", kNone,
       "mkdir D.FRM"},
      {"formbuild --source Good", 0, "Name {2:1,5}", "", kNone, "formbuild my.form Good"},
      {"formbuild --source Good >/dev/full", 1, "", "formbuild: cannot write standard output",
       kNone, "formbuild my.form Good"},
      {"formbuild --source", 2, "", "formbuild: BASE is missing", kNone},
      {"formbuild --source D", 1, "", "formbuild: cannot read D.FRM: no such file", kNone},
      // A format code that ends in a blank: refused, not a source that does not build.
      {"formbuild --source M", 1, "",
       "M.FRM:1: the format code \"X \" ends in a blank; no source can hold it", kNone},
      // The form text of one pair beside the field list of another.
      {"formbuild --source Mixed", 1, "",
       "Mixed.FRM: the field list was built with another form text", kNone,
       "formbuild my.form Old && echo 'Other {3}' | formbuild - New && cp Old.FRM Mixed.FRM && "
       "cp New.VAR Mixed.VAR"},
  });
}

TEST(BuilderTools, HelpbuildCommandLines) {
  const std::string usage = "usage: helpbuild [--] SOURCE OUTPUT";
  // The set-up copies to ./-help.txt because cp would take a bare -help.txt for options; helpbuild
  // gets the bare name after `--`.
  runCases({
      {"helpbuild --help", 0, usage, "", kNone},
      {"helpbuild --version", 0, "helpbuild " + kVersion, "", kNone},
      {"helpbuild --help >/dev/full", 1, "", "helpbuild: cannot write standard output", kNone},
      {"helpbuild --version >/dev/full", 1, "", "helpbuild: cannot write standard output", kNone},
      {"helpbuild --bogus help.txt OUT.HL", 2, "", "helpbuild: unknown option --bogus", kNone},
      {"helpbuild help.txt", 2, "", "helpbuild: OUTPUT is missing", kNone},
      {"helpbuild help.txt OUT.HL", 0, "", "", {"OUT.HL"}},
      {"helpbuild -- -help.txt OUT.HL", 0, "", "", {"OUT.HL"}, "cp help.txt ./-help.txt"},
      {"helpbuild D OUT.HL", 1, "", "helpbuild: cannot read D: is a folder", kNone},
      {"helpbuild /proc/self/mem OUT.HL", 1, "",
       "helpbuild: cannot read /proc/self/mem: input/output error", kNone},
  });
}

TEST(BuilderTools, ExportschemaCommandLines) {
  const std::string usage = "usage: exportschema [--] 2.0|1.0 OUTPUT";
  // Here /dev/full is the OUTPUT argument, so the message names the path and the disk full reason;
  // as a redirection it gives the standard output message instead.
  runCases({
      {"exportschema --help", 0, usage, "", kNone},
      {"exportschema --version", 0, "exportschema " + kVersion, "", kNone},
      {"exportschema --version >/dev/full", 1, "", "exportschema: cannot write standard output",
       kNone},
      {"exportschema --bogus 2.0 s.json", 2, "", "exportschema: unknown option --bogus", kNone},
      {"exportschema 3.0 s.json", 2, "", "exportschema: unknown edition 3.0 (2.0 or 1.0)", kNone},
      {"exportschema 2.0", 2, "", "exportschema: OUTPUT is missing", kNone},
      {"exportschema 2.0 s.json", 0, "", "", {"s.json"}},
      {"exportschema 1.0 /dev/full", 1, "", "exportschema: cannot write /dev/full: disk full",
       kNone},
      {"exportschema 1.0 D", 1, "", "exportschema: cannot write D: is a folder", kNone},
  });
}

// The one --version of the programs and of korvacfg reports a line it could not write too.
TEST(BuilderTools, EveryVersionLineThatCannotBeWrittenIsReported) {
  for (const std::string& program : {e2e::programPath("Kornpc02"), e2e::programPath("Kornpc01"),
                                     std::string(KORVA_RUN_DIR) + "/korvacfg"}) {
    SCOPED_TRACE(program);
    Folder dir;
    // The parentheses keep the cd in a subshell, and the program starts in an empty folder so that
    // anything it creates there is noticed below.
    const e2e::CommandResult r =
        e2e::runCommand("(cd " + shellQuoted(dir.path().string()) + " && " + shellQuoted(program) +
                        " --version >/dev/full)");
    EXPECT_EQ(r.status, 1);
    // The whole output is compared, not its first line, so one more line of text fails the test.
    // The prefix is the program's file name without its folders, such as Kornpc02.
    EXPECT_EQ(r.output, fs::path(program).filename().string() + ": cannot write standard output\n");
    EXPECT_TRUE(fs::is_empty(dir.path()));
  }
}

}  // namespace

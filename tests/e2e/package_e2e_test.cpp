// The Debian package of this build: its dependencies, files (the export schemas among them) and
// manual pages, lintian's verdict, the programs' --version, the shell completion, and Kornpc02
// unpacked from it into a scratch root and started from an empty folder, where it finds the
// installed help file and printer form (and, with the installed folder gone, no help file).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "command_output.h"
#include "flow_support.h"

namespace {

using namespace e2e::flows;
using e2e::runCommand;
using e2e::shellQuoted;
using e2e::TmuxSession;
namespace fs = std::filesystem;

// Builds the Debian package afresh for each test, unpacks it into a scratch root and checks it
// from there, so nothing has to be installed on the machine. The fixture's setup runs first and
// leaves the path of the package file and the unpacked tree; the tests read their fields and files
// or run the unpacked programs. Two lists drive the loops: the programs expected in usr/bin, and
// the data files expected in the shared folder. The last test goes furthest, driving an unpacked
// program through a terminal session, then hiding the shared folder and starting it again.
const std::vector<std::string> kPrograms = {"Kornpc02",  "Kornpc01", "korvacfg", "formbuild",
                                            "helpbuild", "korvanpc", "korvaweb"};
// Compared byte for byte with the run folder's copies in one test, and required to be absent from
// the working folder in another.
const std::vector<std::string> kShipped = {"KORVA02.HL",  "KORVA01.HL",  "Korva02.FRM",
                                           "Korva02.VAR", "Korva01.FRM", "Korva01.VAR"};

// Reads in binary, so the bytes arrive unchanged, zero bytes included. A file that cannot be
// opened gives "" rather than an error, so callers that search for the absence of a text must
// first know the file exists.
std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The package built from the build folder into a scratch folder, and unpacked with dpkg -x
// into a scratch root.
class Package : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can rely on deb_ and the
  // unpacked tree.
  void SetUp() override {
    const auto built =
        runCommand("cpack -G DEB --config " + shellQuoted(KORVA_BUILD_DIR "/CPackConfig.cmake") +
                   " -B " + shellQuoted(out_.path().string()));
    ASSERT_EQ(built.status, 0) << built.output;
    // The package's file name is not assumed: the file is found by its extension, at the top level
    // of the output folder only.
    for (const auto& entry : fs::directory_iterator(out_.path()))
      if (entry.path().extension() == ".deb") deb_ = entry.path().string();
    ASSERT_FALSE(deb_.empty()) << built.output;
    // dpkg -x only extracts the files: it needs no root rights, runs no maintainer scripts and
    // registers nothing with the system's package database.
    const auto unpacked =
        runCommand("dpkg -x " + shellQuoted(deb_) + " " + shellQuoted(root().string()));
    ASSERT_EQ(unpacked.status, 0) << unpacked.output;
  }

  fs::path root() const { return root_.path(); }
  fs::path bin(const std::string& name) const { return root() / "usr/bin" / name; }
  fs::path share() const { return root() / "usr/share/korvantis"; }

  std::string deb_;

 private:
  e2e::Folder out_, root_;
};

TEST_F(Package, HoldsTheProgramsTheShippedFilesAndManualPagesWithTheirRuntimes) {
  const auto depends = runCommand("dpkg-deb -f " + shellQuoted(deb_) + " Depends");
  ASSERT_EQ(depends.status, 0) << depends.output;
  // Substring matches, so an entry with a version bound, such as "libstdc++6 (>= 12)", counts as
  // well.
  for (const char* runtime : {"libncursesw6", "libstdc++6"})
    EXPECT_NE(depends.output.find(runtime), std::string::npos) << depends.output;
  for (const char* testOnly : {"gtest", "gmock", "benchmark"})
    EXPECT_EQ(depends.output.find(testOnly), std::string::npos) << depends.output;

  // Taken from the folder itself rather than from kPrograms, so a program added to the package but
  // not to that list still needs a manual page below.
  std::set<std::string> installed;
  for (const auto& entry : fs::directory_iterator(root() / "usr/bin"))
    installed.insert(entry.path().filename().string());
  for (const std::string& program : kPrograms) {
    SCOPED_TRACE(program);
    // Fatal, because a missing program would read as "" and pass the search for "gtest_" below.
    ASSERT_TRUE(installed.count(program));
    // GoogleTest linked in would bring its option names along.
    EXPECT_EQ(contentOf(bin(program)).find("gtest_"), std::string::npos);
  }
  for (const std::string& program : installed) {
    SCOPED_TRACE(program);
    const fs::path page = root() / "usr/share/man/man1" / (program + ".1.gz");
    ASSERT_TRUE(fs::exists(page)) << "every installed program has a compressed manual page";
    // -ww turns on all warnings and -z suppresses the formatted page, leaving only diagnostics to
    // print. Warnings alone do not change groff's exit status, so the output is checked too.
    const auto check =
        runCommand("zcat " + shellQuoted(page.string()) + " | groff -ww -z -man -Tutf8");
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.output, "") << "groff warnings";
    const std::string source = runCommand("zcat " + shellQuoted(page.string())).output;
    EXPECT_TRUE(source.starts_with(".TH ")) << source.substr(0, 80);
    // Only the first line is searched. The quotes are part of the match, so a version 2.1 would
    // not be satisfied by "Korvantis 2.10".
    EXPECT_NE(source.substr(0, source.find('\n')).find("\"Korvantis " KORVA_VERSION "\""),
              std::string::npos)
        << "the .TH line names this version";
    for (const char* part :
         {".SH NAME", ".SH SYNOPSIS", ".SH DESCRIPTION", ".SH FILES", ".SH ENVIRONMENT",
          ".SH EXIT STATUS", ".SH EXAMPLES", "KORVA_PRINTER", "KORVA_DRIVE_A"})
      EXPECT_NE(source.find(part), std::string::npos) << part;
  }
  for (const std::string& name : kShipped)
    EXPECT_EQ(contentOf(share() / name), contentOf(e2e::runFolder() / name)) << name;
  for (const char* edition : {"2.0", "1.0"}) {
    const std::string name = std::string("korvantis-export-") + edition + ".schema.json";
    const std::string schema = contentOf(share() / "schema" / name);
    // Without this check, a schema missing from both places would compare equal, as "" with "".
    EXPECT_FALSE(schema.empty()) << name;
    EXPECT_EQ(schema, contentOf(fs::path(KORVA_SCHEMA_DIR) / name)) << name;
  }
}

// lintian, as Debian's archive runs it: no error and no warning.
TEST_F(Package, PassesLintian) {
  const auto lint = runCommand("lintian --fail-on error,warning " + shellQuoted(deb_));
  EXPECT_EQ(lint.status, 0) << lint.output;
  std::istringstream lines(lint.output);
  // The exit status already covers errors and warnings; going through the lines makes a failure
  // show the very tag.
  for (std::string line; std::getline(lines, line);)
    EXPECT_FALSE(line.starts_with("E: ") || line.starts_with("W: ")) << line;
  // The hardened build: none of the information tags that name a missing protection or a
  // section Debian's tools strip.
  const auto info = runCommand("lintian --display-info " + shellQuoted(deb_));
  // Information tags do not affect the exit status and are hidden by default, so they are
  // requested and then looked for by name.
  for (const char* tag : {"hardening-no-bindnow", "hardening-no-fortify-functions",
                          "hardening-no-relro", "hardening-no-pie", "binary-has-unneeded-section"})
    EXPECT_EQ(info.output.find(tag), std::string::npos) << info.output;
}

TEST_F(Package, CarriesTheVersionCopyrightAndChangelogAndEveryProgramAnswersVersion) {
  const auto version = runCommand("dpkg-deb -f " + shellQuoted(deb_) + " Version");
  // The exact match also rules out a Debian revision: with version 2.1, "2.1-1" would fail.
  EXPECT_EQ(version.output, KORVA_VERSION "\n");
  const fs::path doc = root() / "usr/share/doc/korvantis";
  EXPECT_TRUE(contentOf(doc / "copyright")
                  .starts_with("Format: https://www.debian.org/doc/packaging-manuals/"
                               "copyright-format/1.0/\n"));
  const auto changelog = runCommand("zcat " + shellQuoted((doc / "changelog.gz").string()));
  // A Debian changelog has its newest entry first, so its opening words must name this version.
  EXPECT_TRUE(changelog.output.starts_with("korvantis (" KORVA_VERSION ") "))
      << changelog.output.substr(0, 80);
  for (const std::string& program : kPrograms) {
    // With standard input at end of file, a program that went on to read input would not wait for
    // the terminal.
    const auto answer = runCommand(shellQuoted(bin(program).string()) + " --version </dev/null");
    EXPECT_EQ(answer.status, 0) << program;
    EXPECT_EQ(answer.output, program + " " KORVA_VERSION "\n");
  }
}

// korvanpc opens its PDF writer, a library of its own alone, from /usr/lib/korvantis/modules.
TEST_F(Package, InstalledKorvanpcWritesAPdfThroughItsPrivateModule) {
  const fs::path module = root() / "usr/lib/korvantis/modules/libkorva_pdf.so";
  ASSERT_TRUE(fs::exists(module));
  // Shared libraries are loaded without needing the execute bit, and the package must leave it off
  // for the owner.
  EXPECT_EQ(fs::status(module).permissions() & fs::perms::owner_exec, fs::perms::none);
  e2e::Folder work;
  const std::string pdf = (work.path() / "a.pdf").string();
  // No --format is given: the .pdf ending of the output name is what selects the PDF writer.
  const auto made = runCommand(shellQuoted(bin("korvanpc").string()) +
                               " generate --count 2 --seed 1 --output " + shellQuoted(pdf));
  ASSERT_EQ(made.status, 0) << made.output;
  EXPECT_TRUE(contentOf(pdf).starts_with("%PDF-"));
}

// bash-completion finds each program's completion where the package puts it, and zsh and fish
// have theirs in their vendor folders.
TEST_F(Package, InstallsShellCompletionWhereEachShellLooks) {
  for (const std::string& program : kPrograms) {
    SCOPED_TRACE(program);
    // bash-completion itself comes from the host, while XDG_DATA_DIRS points its search at the
    // unpacked tree. The steps are joined with &&, and complete -p fails when nothing is
    // registered for the program, so a zero status means the file was found and took effect.
    const auto loaded = runCommand("XDG_DATA_DIRS=" + shellQuoted((root() / "usr/share").string()) +
                                   " bash -c 'source /usr/share/bash-completion/bash_completion && "
                                   "__load_completion " +
                                   program + " && complete -p " + program + "'");
    EXPECT_EQ(loaded.status, 0) << loaded.output;
    EXPECT_NE(loaded.output.find(" -F _korva"), std::string::npos) << loaded.output;
    EXPECT_TRUE(fs::exists(root() / "usr/share/fish/vendor_completions.d" / (program + ".fish")));
    // One zsh file serves all the programs: its first line, where zsh reads the #compdef names,
    // must list each. The leading space keeps a name from matching the tail of a longer word.
    const std::string zsh = contentOf(root() / "usr/share/zsh/vendor-completions/_korvanpc");
    EXPECT_NE(zsh.substr(0, zsh.find('\n')).find(" " + program), std::string::npos);
  }
}

TEST_F(Package, InstalledProgramStartedInAnEmptyFolderUsesTheInstalledHelpAndForm) {
  const EditionFlow& e = kFlows[0];
  TmuxSession s;
  // Writes the settings before the first start, so the session runs with the known plain preset.
  const auto configured =
      runCommand(shellQuoted(bin("korvacfg").string()) + " --file " +
                 shellQuoted((s.work() / "Korva.cfg").string()) + " --preset plain");
  ASSERT_EQ(configured.status, 0) << configured.output;
  s.start(bin("Kornpc02").string());
  ASSERT_TRUE(atMenu(s, e));

  s.sendKeys("<F1>");
  // Compares the 11 characters of " 1. H E L P" at their exact place, so the same text elsewhere
  // on the screen does not count.
  ASSERT_TRUE(s.waitFor([](const TmuxSession& t) { return t.at(6, 6, 11) == " 1. H E L P"; },
                        "the topic list"));
  s.sendKeys("<Enter>");
  ASSERT_TRUE(s.waitForText("USING THE NPC GENERATOR"));
  s.sendKeys("x");
  // The program redraws in its own time, so the closed topic is awaited before the next key is
  // sent.
  ASSERT_TRUE(s.waitFor([](const TmuxSession& t) { return !t.contains("USING THE NPC"); },
                        "the topic to close"));
  s.sendKeys("<Esc>");
  ASSERT_TRUE(atMenu(s, e));

  ASSERT_TRUE(generate(s, e.roles[3].letter));
  ASSERT_TRUE(typeName(s, "Ivo Installed"));
  s.sendKeys("<F4>");
  ASSERT_TRUE(answer(s, "Print Korva NPC Character ?", "y"));
  ASSERT_TRUE(s.waitFor([](const TmuxSession& t) { return !t.contains("Printing Korva NPC"); },
                        "the printout to end"));
  // No printer destination is passed at the start, and the printout lands in this file in the
  // working folder.
  const std::string printout = s.work().read("LPT1.prn");
  EXPECT_NE(printout.find("Name Ivo Installed"), std::string::npos) << printout;
  EXPECT_NE(printout.find("|- STATISTICS"), std::string::npos) << printout;
  // Guards the next line: with fewer than two characters the unsigned subtraction would wrap and
  // substr would throw.
  ASSERT_GE(printout.size(), 2u);
  // The printout ends with a carriage return and a form feed, which ejects the page.
  EXPECT_EQ(printout.substr(printout.size() - 2), "\r\f");
  ASSERT_TRUE(saveAndLeave(s, e));
  s.sendKeys("<Esc>");
  // Starts at -1 so that a status never filled in cannot pass for a clean exit.
  int status = -1;
  ASSERT_TRUE(s.waitForExit(status));
  EXPECT_EQ(status, 0);
  // The working folder got the configuration, data and printout, and no shipped file.
  for (const std::string& name : kShipped) EXPECT_FALSE(fs::exists(s.work() / name)) << name;
  EXPECT_TRUE(fs::exists(s.work() / e.dataFile));

  // Without the installed folder the help file is missing, as in a folder without one.
  fs::rename(share(), root() / "usr/share/korvantis.gone");
  // The first run has exited, so the session and its working folder are used again; settings and
  // saved data are still there, and only the shared folder has gone.
  s.start(bin("Kornpc02").string());
  ASSERT_TRUE(atMenu(s, e));
  s.sendKeys("<F1>");
  ASSERT_TRUE(s.waitForText(e.missingHelp));
  s.sendKeys("x");
  // A missing help file is not fatal: after a key the menu is back and the program can be left as
  // usual.
  ASSERT_TRUE(atMenu(s, e));
  s.sendKeys("<Esc>");
  ASSERT_TRUE(s.waitForExit(status));
}

}  // namespace

// The companion tool korvanpc from the command line: reproducible seeds, the export, import,
// export round trip, the CSV read by a standard reader, the HTML printed by a browser, and
// failed writes that store nothing. The command lines refused with their messages are rows of
// korvanpc_commands_test.cpp.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "korvanpc_support.h"

namespace {

using e2e::Folder;
using e2e::korvanpc::tool;
using e2e::korvanpc::ToolRun;
using e2e::korvanpc::ToolShell;
using Json = nlohmann::json;

// Makes the failure message for a tool run: its status, all of standard error and at most the
// first 400 bytes of standard output, so that a failed run with thousands of characters stays
// readable in the log.
std::string shown(const ToolRun& r) {
  return "status " + std::to_string(r.status) + "\nstderr: " + r.err +
         "\nstdout: " + r.out.substr(0, 400);
}

// Runs the tool twice with one seed in each format and compares the output byte for byte. Then it
// goes the other way, from a batch to its members: the seed and role printed with a character must
// be enough to make it again in a run of its own.
TEST(KorvanpcSeeds, SameSeedSameBytesAndEachCharacterAgainFromItsOwnSeed) {
  Folder dir;
  for (const char* format : {"text", "markdown", "json", "csv", "html"}) {
    const std::string args = std::string("generate --seed 77 --count 4 --format ") + format;
    const ToolRun a = tool(dir.path(), args);
    ASSERT_EQ(a.status, 0) << shown(a);
    EXPECT_EQ(a.err, "") << "a given seed is not shown again";
    EXPECT_EQ(tool(dir.path(), args).out, a.out) << format;
  }
  const Json all = Json::parse(tool(dir.path(), "generate --seed 77 --count 4 --format json").out);
  ASSERT_EQ(all.size(), 4u);
  // The first character's seed is the seed of the run itself. The others have to be read from the
  // output, which is why the loop below takes each seed from the JSON.
  EXPECT_EQ(all[0]["seed"], 77);
  for (const Json& c : all) {
    // dump() gives the seed's digits as they stand in the JSON. The role goes in single quotes
    // because names such as "Med Tech" and "Private Eye" hold a space, which the shell would
    // otherwise split into two arguments.
    const ToolRun alone =
        tool(dir.path(), "generate --count 1 --format json --seed " + c["seed"].dump() +
                             " --role '" + c["role"].get<std::string>() + "'");
    ASSERT_EQ(alone.status, 0) << shown(alone);
    // The whole object is compared, so the replayed character must report the same seed as well as
    // the same values.
    EXPECT_EQ(Json::parse(alone.out)[0], c);
  }

  // Without a seed one is chosen and shown, and replays the run.
  const ToolRun chosen = tool(dir.path(), "generate --count 3 --format json");
  // This has to be an ASSERT, as the cut below relies on the "seed " prefix and the newline being
  // there. On a shorter text the unsigned size() - 6 would wrap round or substr would throw.
  ASSERT_TRUE(chosen.err.starts_with("seed ") && chosen.err.ends_with("\n")) << chosen.err;
  // The prefix "seed " takes 5 characters and the newline 1. For "seed 42\n", 8 characters long,
  // this is substr(5, 2), which gives "42".
  const std::string seed = chosen.err.substr(5, chosen.err.size() - 6);
  // A text of digits alone can go on the next command line as it is, without quotes.
  ASSERT_EQ(seed.find_first_not_of("0123456789"), std::string::npos) << chosen.err;
  EXPECT_EQ(tool(dir.path(), "generate --count 3 --format json --seed " + seed).out, chosen.out);
}

// Covers how --role is read and shared out. A name matches whatever its case and with a space
// before it, a letter stands for a role, and repeated options are used in turn.
TEST(KorvanpcGenerate, RolesTakeTurnsAndNamesCanBeLeftBlank) {
  Folder dir;
  const ToolRun r = tool(dir.path(),
                         "generate --seed 3 --count 5 --format json --role cop "
                         "--role ' Med tech' --role m");
  ASSERT_EQ(r.status, 0) << shown(r);
  const Json all = Json::parse(r.out);
  // Character i gets role i mod 3 of the options given: 0 and 3 are Cop, 1 and 4 are Med Tech, and
  // 2 is the role of the letter m, Solo in edition 2.0.
  const char* expected[] = {"Cop", "Med Tech", "Solo", "Cop", "Med Tech"};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(all[i]["role"], expected[i]);
    EXPECT_NE(all[i]["name"], "");
  }
  const Json blank =
      Json::parse(tool(dir.path(), "generate --seed 3 --no-names --format json").out);
  EXPECT_EQ(blank[0]["name"], "");
  const Json old =
      Json::parse(tool(dir.path(), "generate --edition 1.0 --role L --format json").out);
  // In edition 1.0 the letter for Solo is L, where edition 2.0 takes m, so a letter has a meaning
  // only together with its edition. Characters of 1.0 also come without the "current" object.
  EXPECT_EQ(old[0]["edition"], "1.0");
  EXPECT_EQ(old[0]["role"], "Solo");
  EXPECT_FALSE(old[0].contains("current"));
}

// Takes six characters from the first folder through JSON into the second, which has no data file
// at the start. Equal bytes in both data files show that the import encodes each record as the
// save did, and the second export shows that reading them back loses nothing either.
TEST(KorvanpcStored, ExportImportExportGivesTheSameJsonInBothEditions) {
  for (const char* edition : {"2.0", "1.0"}) {
    SCOPED_TRACE(edition);
    Folder first, second;
    const ToolRun saved = tool(first.path(), std::string("generate --seed 5 --count 6 --save "
                                                         "--format csv --edition ") +
                                                 edition);
    ASSERT_EQ(saved.status, 0) << shown(saved);
    // edition is a plain char pointer. Making one side a std::string compares the text, where ==
    // on two pointers would compare addresses.
    const std::string dataFile = edition == std::string("2.0") ? "Kornpc02.dat" : "Kornpc01.dat";
    // The bytes of one record, which differ between the editions: six characters make 12288 bytes
    // in 2.0 and 9216 in 1.0.
    const size_t length = edition == std::string("2.0") ? 2048 : 1536;
    ASSERT_EQ(first.read(dataFile).size(), 6 * length);

    const std::string onEdition = std::string(" --edition ") + edition;
    const ToolRun exported =
        tool(first.path(), "export --format json --output all.json" + onEdition);
    ASSERT_EQ(exported.status, 0) << shown(exported);
    // No --edition is given here. The tool tells it from the data file's name, so the import also
    // checks that Kornpc01.dat is taken as edition 1.0.
    const ToolRun imported =
        tool(second.path(), "import " + dataFile + " '" + (first / "all.json").string() + "'");
    ASSERT_EQ(imported.status, 0) << shown(imported);
    EXPECT_EQ(second.read(dataFile), first.read(dataFile)) << "the same records";
    EXPECT_EQ(tool(second.path(), "export --format json" + onEdition).out, first.read("all.json"));

    // Stored characters carry no seed; the rest is as generated.
    Json generated = Json::parse(
        tool(first.path(),
             std::string("generate --seed 5 --count 6 --format json --edition ") + edition)
            .out);
    // The seed is the one field a data file does not keep. It has to go before the comparison, or
    // every character would differ from its stored self.
    for (Json& c : generated) c.erase("seed");
    EXPECT_EQ(Json::parse(first.read("all.json")), generated);
  }
}

// Frames and grafts raise a rolled BODY past the 20 a user may type on the sheet; the stored
// character still goes out and comes back in.
TEST(KorvanpcStored, ACurrentBodyPastTheSheetsRangeComesBackThroughImport) {
  // The seed is picked for the character it gives, one whose current BODY is above 20. Import
  // refuses other values the sheet does not take, so this checks that a rolled value past the
  // typing range is let through.
  Folder first, second;
  ASSERT_EQ(tool(first.path(), "generate --seed 8605589522111259 --save").status, 0);
  const ToolRun exported = tool(first.path(), "export --format json --output one.json");
  ASSERT_EQ(exported.status, 0) << shown(exported);
  // Keeps the test honest: if a change to the generator gave this seed a BODY of 20 or less, the
  // round trip would still pass without trying the case it is here for. Another seed would then be
  // needed.
  ASSERT_GT(Json::parse(first.read("one.json"))[0]["current"]["BODY"].get<int>(), 20);
  const ToolRun imported =
      tool(second.path(), "import Kornpc02.dat '" + (first / "one.json").string() + "'");
  ASSERT_EQ(imported.status, 0) << shown(imported);
  EXPECT_EQ(second.read("Kornpc02.dat"), first.read("Kornpc02.dat"));
}

// Works out the expected order and choices from an unfiltered export of nine characters, then
// compares them with what the tool's own sorting and filters return. In that export element i is
// record i + 1.
TEST(KorvanpcStored, ListAndExportChooseBySortRoleNameAndRecord) {
  Folder dir;
  ASSERT_EQ(tool(dir.path(), "generate --seed 21 --count 9 --save").status, 0);
  const Json all = Json::parse(tool(dir.path(), "export --format json").out);
  ASSERT_EQ(all.size(), 9u);
  // The stored list's order: role, then name.
  std::vector<std::pair<std::string, int>> keys;
  // The byte 1 between role and name sorts below any printable character, so roles are compared in
  // full before names count. Records are numbered from 1, hence i + 1.
  for (int i = 0; i < 9; ++i)
    keys.push_back(
        {all[i]["role"].get<std::string>() + "\x01" + all[i]["name"].get<std::string>(), i + 1});
  // Compares the text alone, not the record number. Being stable, the sort leaves characters of
  // equal role and name in record order.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<int> byRole;
  for (const auto& k : keys) byRole.push_back(k.second);
  EXPECT_EQ(e2e::korvanpc::listedRecords(dir.path()), byRole);
  EXPECT_EQ(e2e::korvanpc::listedRecords(dir.path(), "--sort record"),
            (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));

  // Record 5 lends its role and name to the filters below, so each filter has at least one match
  // in the file.
  const std::string role = all[4]["role"];
  const std::string name = all[4]["name"];
  const ToolRun byRoleOnly = tool(dir.path(), "export --format json --role '" + role + "'");
  for (const Json& c : Json::parse(byRoleOnly.out)) EXPECT_EQ(c["role"], role);
  // Leaves out the first letter, so a match must be found inside the name and not just at its
  // start. The letters are then turned to capitals to show that --name ignores case. For "Hal
  // Stone" the option would be "AL ".
  std::string part = name.substr(1, 3);
  // toupper is defined for the values of unsigned char and EOF, so a negative char, as in an
  // accented name, has to be cast first.
  for (char& ch : part) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  const Json byName =
      Json::parse(tool(dir.path(), "export --format json --name '" + part + "'").out);
  EXPECT_FALSE(byName.empty());
  for (const Json& c : byName)
    EXPECT_NE(c["name"].get<std::string>().find(name.substr(1, 3)), std::string::npos);
  const Json picked = Json::parse(tool(dir.path(), "export --format json 5 2").out);
  ASSERT_EQ(picked.size(), 2u);
  // Records named on the command line come in the order they were given, 5 before 2, and not in
  // the order of the file.
  EXPECT_EQ(picked[0], all[4]);
  EXPECT_EQ(picked[1], all[1]);

  // Accented capitals match their small letters too.
  Json accented = Json::array({all[0]});
  // The new name also makes this entry differ from record 1, from which it is copied. Unchanged,
  // it would be a character the file already holds, which import refuses.
  accented[0]["name"] = "Renée Çelik";
  dir.write("accented.json", accented.dump());
  ASSERT_EQ(tool(dir.path(), "import Kornpc02.dat accented.json").status, 0);
  // The file held nine characters, so the imported one is record 10. In UTF-8 these accented
  // letters take two bytes each, so changing the case byte by byte as for ASCII would not find the
  // name.
  EXPECT_EQ(e2e::korvanpc::listedRecords(dir.path(), "--name 'RENÉE ÇEL'"), std::vector<int>{10});
}

// Exports the same four characters as CSV and as JSON and lets a Python script compare them field
// by field. The checks on the raw text after it cover what a tolerant reader would not notice,
// such as the line ends and the exact quoting.
TEST(KorvanpcStored, CsvReadsBackThroughPythonsCsvModule) {
  Folder dir;
  ASSERT_EQ(tool(dir.path(), "generate --seed 8 --count 3 --save").status, 0);
  // A character whose name and notes hold quotes, commas and a line's worth of text.
  Json extra = Json::parse(tool(dir.path(), "export --format json 1").out);
  // The quotes must come out doubled, and the comma makes quotes around the whole field necessary;
  // the last check on the file looks for both.
  extra[0]["name"] = "Zoë \"Ace\", Müller";
  extra[0]["notes"][0] = "Owes 500, \"soon\"; ask at Café Rot";
  // Texts a spreadsheet would run are written with an apostrophe, which a reader takes off.
  extra[0]["notes"][1] = "=HYPERLINK(\"http://x\")";
  // This text has an apostrophe of its own before the minus. It must be written with a second one,
  // so that a reader who takes one off gets back the first.
  extra[0]["notes"][2] = "'-1 to Cool";
  dir.write("extra.json", extra.dump());
  ASSERT_EQ(tool(dir.path(), "import Kornpc02.dat extra.json").status, 0);
  ASSERT_EQ(tool(dir.path(), "export --format csv --output all.csv").status, 0);
  ASSERT_EQ(tool(dir.path(), "export --format json --output all.json").status, 0);
  // text() takes off one apostrophe if the first character after all leading ones is =, +, -, @, a
  // tab or a CR: "''-1 to Cool" becomes "'-1 to Cool", while "'tis" stays as it is. flat() turns
  // nested JSON into column names joined by dots, with list items counted from 1, as in notes.1. A
  // null becomes an empty text, and so does the seed, which stored characters lack but the CSV has
  // a column for.
  dir.write("check.py", R"(import csv, json, sys
rows = list(csv.DictReader(open('all.csv', newline='', encoding='utf-8')))
def text(v):
    k = len(v) - len(v.lstrip("'"))
    return v[1:] if k and v[k:k + 1] in ('=', '+', '-', '@', '\t', '\r') else v
rows = [{k: text(v) for k, v in r.items()} for r in rows]
characters = json.load(open('all.json', encoding='utf-8'))
def flat(value, name, out):
    if isinstance(value, dict):
        for k, v in value.items(): flat(v, name + [k], out)
    elif isinstance(value, list):
        for i, v in enumerate(value): flat(v, name + [str(i + 1)], out)
    else:
        out['.'.join(name)] = '' if value is None else str(value)
    return out
assert len(rows) == len(characters), (len(rows), len(characters))
for row, c in zip(rows, characters):
    expected = flat(c, [], {})
    expected.setdefault('seed', '')
    assert row == expected, [(k, row.get(k), expected.get(k)) for k in row if row.get(k) != expected.get(k)]
print('ok', len(rows))
)");
  // Both output streams of the script go to a file in a folder of its own, so a failed Python
  // assert shows up in the test's message.
  Folder capture;
  const std::string command = "cd '" + dir.path().string() + "' && python3 check.py >'" +
                              (capture / "out").string() + "' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << capture.read("out");
  // Three generated characters and the imported one. The number matters because the script's loop
  // would also pass on two empty files.
  EXPECT_EQ(capture.read("out"), "ok 4\n");
  EXPECT_NE(dir.read("all.csv").find("\"Zoë \"\"Ace\"\", Müller\""), std::string::npos);
  EXPECT_NE(dir.read("all.csv").find("\r\n"), std::string::npos) << "RFC 4180 line ends";
  // The note with quotes and an added apostrophe is quoted and its inner quotes are doubled. The
  // next note has no comma, quote or line end, so it stands bare with its two apostrophes.
  EXPECT_NE(dir.read("all.csv").find(",\"'=HYPERLINK(\"\"http://x\"\")\",''-1 to Cool,"),
            std::string::npos);
}

TEST(KorvanpcStored, HtmlPrintsOneCharacterPerPageInChromium) {
  Folder dir, profile;
  ASSERT_EQ(tool(dir.path(), "generate --seed 12 --count 3 --save").status, 0);
  ASSERT_EQ(tool(dir.path(), "export --format html --output sheets.html").status, 0);
  const std::string sandbox = geteuid() == 0 ? " --no-sandbox" : "";
  const std::string command =
      "cd '" + dir.path().string() +
      "' && chromium --headless --disable-gpu --no-first-run "
      "--disable-background-networking --disable-component-update --disable-sync" +
      sandbox + " --user-data-dir='" + profile.path().string() +
      "' --no-pdf-header-footer --print-to-pdf=sheets.pdf file://" +
      (dir / "sheets.html").string() + " >chromium.log 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << dir.read("chromium.log");
  Folder capture;
  auto pdf = [&](const std::string& args) {
    const std::string c = "cd '" + dir.path().string() + "' && " + args + " >'" +
                          (capture / "out").string() + "' 2>&1";
    EXPECT_EQ(std::system(c.c_str()), 0) << args;
    return capture.read("out");
  };
  const std::string info = pdf("pdfinfo sheets.pdf");
  const size_t pages = info.find("Pages:");
  ASSERT_NE(pages, std::string::npos) << info;
  EXPECT_EQ(std::stoi(info.substr(pages + 6)), 3) << info;
  const Json all = Json::parse(tool(dir.path(), "export --format json").out);
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    const std::string text = pdf("pdftotext -layout -f " + std::to_string(page) + " -l " +
                                 std::to_string(page) + " sheets.pdf -");
    const Json& c = all[static_cast<size_t>(page - 1)];
    for (const char* key : {"name", "role"})
      EXPECT_NE(text.find(c[key].get<std::string>()), std::string::npos) << key << "\n" << text;
    for (int other = 1; other <= 3; ++other)
      if (other != page) {
        EXPECT_EQ(text.find(all[static_cast<size_t>(other - 1)]["name"].get<std::string>()),
                  std::string::npos);
      }
  }
}

// Output to a device must go into the device. A tool that put a finished file in place under the
// given name could turn /dev/null into an ordinary file when run as root. The second half checks
// that a regular output file gets the same bytes as standard output.
TEST(KorvanpcOutput, ADeviceIsWrittenAndNeverReplaced) {
  Folder dir;
  const ToolRun r = tool(dir.path(), "generate --count 3 --seed 2 --output /dev/null");
  ASSERT_EQ(r.status, 0) << shown(r);
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  const ToolRun file = tool(dir.path(), "generate --count 3 --seed 2 --output sheets.txt");
  ASSERT_EQ(file.status, 0) << shown(file);
  EXPECT_EQ(dir.read("sheets.txt"), tool(dir.path(), "generate --count 3 --seed 2").out);
}

// A full disk or a file size limit while writing: the command fails with one line, leaves no
// output file behind and stores nothing it did not also show; an import stores all or nothing.
TEST(KorvanpcOutput, AFailedWriteIsReportedAndStoresNothing) {
  // The limit (in the shell's 512-byte blocks) lets the data file grow by 50 records (100 KB)
  // but not by 100, nor take the 147 KB text of 50 characters.
  const ToolShell limited{"trap '' XFSZ; ulimit -f 235; ", ""};
  const struct Case {
    const char* what;
    std::string args;
    ToolShell shell;
    std::string message;
    bool stored;  // the 50 characters are in the data file afterwards
  } cases[] = {
      {"an output file past the size limit", "generate --count 50 --seed 5 --output out.txt",
       limited, "korvanpc: out.txt: file size limit reached\n", false},
      {"a save with its output file past the limit",
       "generate --count 50 --seed 5 --save --output out.txt", limited,
       "korvanpc: out.txt: file size limit reached\n", false},
      {"an import past the size limit", "import Kornpc02.dat all.json", limited,
       "korvanpc: Kornpc02.dat: file size limit reached\n", false},
      {"JSON to a full device",
       "generate --count 2000 --seed 5 --format json --output /dev/full",
       {},
       "korvanpc: cannot write /dev/full\n",
       false},
      {"standard output on a full device",
       "export --format json",
       {"", "/dev/full"},
       "korvanpc: cannot write standard output\n",
       false},
      {"a list on a full device", "list", {"", "/dev/full"},
       "korvanpc: cannot write standard output\n", false},
      {"a list as JSON on a full device", "list --format json", {"", "/dev/full"},
       "korvanpc: cannot write standard output\n", false},
      {"the version on a full device", "--version", {"", "/dev/full"},
       "korvanpc: cannot write standard output\n", false},
      {"the help on a full device", "generate --help", {"", "/dev/full"},
       "korvanpc: cannot write standard output\n", false},
      {"a save shown on a full standard output",
       "generate --count 50 --seed 5 --save",
       {"", "/dev/full"},
       "korvanpc: cannot write standard output; the 50 characters were saved in Kornpc02.dat\n",
       true},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    Folder dir;
    ASSERT_EQ(tool(dir.path(), "generate --seed 4 --count 2 --save").status, 0);
    ASSERT_EQ(
        tool(dir.path(), "generate --seed 6 --count 100 --format json --output all.json").status,
        0);
    const std::string before = dir.read("Kornpc02.dat");
    const ToolRun r = tool(dir.path(), t.args, t.shell);
    EXPECT_EQ(r.status, 1) << shown(r);
    EXPECT_EQ(r.err, t.message);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out.txt.partial"));
    const std::string after = dir.read("Kornpc02.dat");
    if (t.stored) {
      EXPECT_EQ(after.size(), before.size() + 50 * 2048);
      EXPECT_EQ(after.substr(0, before.size()), before);
    } else {
      EXPECT_TRUE(after == before) << "the data file is unchanged";
    }
  }
}

}  // namespace

TEST(KorvanpcDataFiles, ADataFileOfItsOwnNameHasSideFilesOfItsOwn) {
  // A deletion of the programs' data file under way beside a data file of the user's own name:
  // the tool's recovery of gang.dat leaves the programs' compacted copy and journal alone, and
  // a write to gang.dat journals under its own name.
  Folder dir;
  ASSERT_EQ(tool(dir.path(), "generate --seed 4 --count 2 --save").status, 0);
  // Neither text is a real compaction or journal. If the tool took these files for its own and
  // replayed, rewrote or removed them, the comparison at the end would show it.
  dir.write("Kornpc02.tmp", "a compaction under way");
  dir.write("Kornpc02.jnl", "a write under way");
  const ToolRun r = tool(dir.path(), "generate --seed 5 --count 3 --save gang.dat");
  ASSERT_EQ(r.status, 0) << r.err;
  // The name gang.dat does not tell the edition, so list has to be given it. The save before it
  // went without and wrote 2.0 records, as the size of 3 * 2048 bytes confirms.
  EXPECT_EQ(tool(dir.path(), "list gang.dat --edition 2.0").status, 0);
  EXPECT_EQ(dir.read("Kornpc02.tmp"), "a compaction under way");
  EXPECT_EQ(dir.read("Kornpc02.jnl"), "a write under way");
  EXPECT_EQ(std::filesystem::file_size(dir / "gang.dat"), 3u * 2048);
  // Once the write is done its journal must be gone, since one left behind would look like a write
  // that was cut short.
  EXPECT_FALSE(std::filesystem::exists(dir / "gang.jnl"));
}

// A bare korvanpc and a mistyped command show the commands; a seed copied from a JSON export
// through jq gives the character again, role and name included, without --role.
TEST(KorvanpcCommandLine, UsageListsTheCommandsAndASeedReadByJqReplays) {
  Folder dir;
  const ToolRun bare = tool(dir.path(), "");
  // Looks for each command at the start of a line, indented by two spaces and followed by a blank,
  // so that a mention of the word elsewhere in the usage text does not count.
  for (const char* command : {"generate", "list", "export", "import", "print"})
    EXPECT_NE(bare.err.find("\n  " + std::string(command) + " "), std::string::npos) << bare.err;
  const std::string typo = tool(dir.path(), "lsit").err;
  // The first lines differ, as one says that no command was given and the other names the typo.
  // From the first newline on both must be the same text.
  EXPECT_EQ(typo.substr(typo.find('\n')), bare.err.substr(bare.err.find('\n')));

  // No seed is given, so each run of the test tries other seeds. jq may hold numbers as doubles,
  // which are exact up to 9007199254740991, the highest seed the tool takes; a larger one could
  // come out of jq rounded.
  const ToolRun batch = tool(dir.path(), "generate --count 20 --role solo --format json");
  ASSERT_EQ(batch.status, 0) << shown(batch);
  dir.write("batch.json", batch.out);
  Folder capture;
  const std::string jq = "cd '" + dir.path().string() + "' && jq -r '.[].seed' batch.json >'" +
                         (capture / "seeds").string() + "'";
  ASSERT_EQ(std::system(jq.c_str()), 0);
  std::istringstream seeds(capture.read("seeds"));
  const Json all = Json::parse(batch.out);
  size_t i = 0;
  for (std::string seed; std::getline(seeds, seed); ++i) {
    // There is no --role here on purpose: the seed alone must bring back the solo, although a run
    // without a role could give any other.
    const ToolRun alone = tool(dir.path(), "generate --format json --seed " + seed);
    ASSERT_EQ(alone.status, 0) << shown(alone);
    EXPECT_EQ(Json::parse(alone.out)[0], all[i]) << seed;
  }
  // The loop ends when the lines run out, so without this count an empty output from jq would
  // pass.
  EXPECT_EQ(i, 20u);
  // One run seed, two roles: two different people.
  const Json solo =
      Json::parse(tool(dir.path(), "generate --role solo --seed 2026 --format json").out);
  const Json netrunner =
      Json::parse(tool(dir.path(), "generate --role netrunner --seed 2026 --format json").out);
  EXPECT_NE(solo[0]["name"], netrunner[0]["name"]);
  // The role has a part in the character's seed: at least one of the two differs from the 2026
  // that was given. This is how a seed from the output can stand for the role as well.
  EXPECT_NE(solo[0]["seed"], netrunner[0]["seed"]);
}

TEST(KorvanpcDataFiles, AHugeSparseFileIsReadOnlyAsFarAsTheProgramsRead) {
  // 2 GB of holes: a million records on paper. Only the first 9998 are read, with a notice.
  Folder dir;
  dir.write("Kornpc02.dat", "");
  // Enlarging the empty file leaves a hole that takes up almost no disk space and reads as zero
  // bytes. 2^31 / 2048 gives the 1048576 records of the notice. The ull is needed because 2^31
  // does not fit in an int.
  std::filesystem::resize_file(dir / "Kornpc02.dat", 1ull << 31);
  const ToolRun r = tool(dir.path(), "list --sort record");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "korvanpc: Kornpc02.dat holds 1048576 records; only the first 9998 are read, as the "
            "programs do\n");
  // The list has one line for each record and no heading, so the number of newlines is the number
  // of records read.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 9998);
}

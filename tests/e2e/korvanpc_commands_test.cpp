// korvanpc's command lines as tables, one per command: each row is a command line, its exit
// status, the first line of its output (standard error when it wrote there, else standard
// output) and the records it changed, in a folder holding two saved characters, the gang of
// five, or nothing. Every row also checks what holds for every command: a failed one writes
// nothing to standard output, says one line (status 1), leaves no output file, and no
// command leaves a journal or a compacted copy behind; a backup exists only after a deletion.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "korvanpc_support.h"

namespace {

using e2e::Folder;
using e2e::korvanpc::tool;
using e2e::korvanpc::ToolRun;
using Json = nlohmann::json;

// Runs the tool in small folders and compares what it prints and leaves there with what a table
// row states. Each test builds its rows and hands them to runTable, which works out the starting
// data file once and then gives every row a fresh folder, so no row sees another's files. A row
// goes through setup, an optional lock, the tool run and the lock's release, then checks of
// status, text and data file. The data file is cut into blocks of 2048 bytes, so a row can say by
// number which records change, go or come.
constexpr size_t kRecord = 2048;

// Text for a failed expectation. Standard output is cut to its first 400 bytes, since an export or
// a large generate can be very long; standard error is given whole.
std::string shown(const ToolRun& r) {
  return "status " + std::to_string(r.status) + "\nstderr: " + r.err +
         "\nstdout: " + r.out.substr(0, 400);
}

// Cuts a data file into whole records and drops a shorter tail: of 3000 bytes it returns one
// record, because the second would end at 4096. Changes in such a tail are therefore invisible
// here, which is why runTable also compares the raw bytes when a row expects no change.
std::vector<std::string> recordsOf(const std::string& bytes) {
  std::vector<std::string> records;
  for (size_t at = 0; at + kRecord <= bytes.size(); at += kRecord)
    records.push_back(bytes.substr(at, kRecord));
  return records;
}

// Holds an exclusive advisory lock on a file, as a program does during an operation, until it
// goes away.
class LockHolder {
 public:
  // Returns once the child has reported over the pipe, so a tool started afterwards meets a lock
  // that is already being held. The file is opened without O_CREAT and has to exist beforehand.
  explicit LockHolder(const std::filesystem::path& file) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      const int fd = open(file.c_str(), O_RDWR);
      // The lock belongs to the child's open descriptor, so it lasts as long as the child does.
      // Nothing unlocks it explicitly; the end of the process does.
      flock(fd, LOCK_EX);
      char byte = 1;
      // The byte is sent only after flock has returned, which is what makes it a signal to go on.
      // The child leaves by _exit, so it runs none of the exit handlers and flushes none of the
      // buffers it inherited from the test process.
      if (write(ready[1], &byte, 1) != 1) _exit(1);
      // Sleeps with the descriptor open until the destructor's signal arrives.
      pause();
      _exit(0);
    }
    char byte = 0;
    // Blocks until the child's byte arrives. Without this wait the tool could run before the lock
    // is taken and a locked row would pass or fail by chance.
    if (read(ready[0], &byte, 1) != 1) pid_ = -1;
    close(ready[0]);
    close(ready[1]);
  }
  // Kills the child and then waits for it. The wait reaps the process, and by the time it returns
  // the child's descriptors are closed, so the lock is gone.
  ~LockHolder() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

 private:
  // Stays at -1 when there is no child to end. The destructor tests for a positive value because
  // kill with -1 would signal every process the user may signal.
  pid_t pid_ = -1;
};

// What a table's folder holds before each row.
enum class Start {
  // The starting content is then an empty string, which runTable takes to mean that no data file
  // is written.
  Nothing,   // an empty folder
  // The fixed seed lets a row generate the same two characters again and be refused as a
  // duplicate.
  TwoSaved,  // generate --seed 4 --count 2 --save
  Gang,      // e2e::korvanpc::gangFile()
};

// What a row adds to its folder.
struct Setup {
  // An empty string means the table's own starting file is used, so a row cannot ask for a data
  // file of zero bytes this way.
  std::string dataFile = "";  // replaces Kornpc02.dat
  std::string jsonFile = "";  // bad.json
  // Needs a data file in the row's folder, from the table or from dataFile, because LockHolder
  // does not create one.
  bool locked = false;        // a running program holds Kornpc02.dat meanwhile
  // Runs in the row's folder after the files are written, and the rows end it with "; " so that
  // the tool's command can follow. What these commands do to Kornpc02.dat counts as the row's own
  // change, since the comparison starts from the bytes written before them.
  std::string before = "";    // shell commands before the tool
  // With /dev/null the tool has no terminal to ask questions on, which the delete row without
  // --yes depends on.
  std::string stdinFrom = "/dev/null";
};

// One command and what it must leave behind. The rows use designated initializers, so members have
// to be named in the order declared here, and a new member belongs where existing positional rows
// keep their meaning. Members left out stand for no change, no setup and no demand on standard
// output.
struct Row {
  // Passes through a shell, so rows can use quotes and even $(...) to build an argument.
  std::string args;  // the whole command line
  // In these tables 2 goes with a command line that cannot be parsed, such as an unknown option,
  // and 1 with one that parses but is refused: --count 1000001 gives 1, while a --count of twenty
  // digits gives 2.
  int status;
  // The first line of standard error, or of standard output when standard error is empty;
  // ending in "...", only its beginning.
  std::string firstLine;
  std::set<size_t> changed = {};  // records of Kornpc02.dat (numbered as before) that change
  std::set<size_t> deleted = {};  // records that are gone; every other one keeps its bytes
  // Only the number of new records is checked, through the size of the file; their content is not
  // compared.
  size_t added = 0;               // records added after the last
  Setup setup = {};
  // When given, the beginning of the first line of standard output too.
  std::string output = "";
};

// Standard error wins even when the command succeeds, so a dry run yields "dry run: nothing
// written" although its changes are on standard output; a row checks those through output. Text
// without a line break is returned whole, because find then gives npos.
std::string firstLineOf(const ToolRun& r) {
  const std::string& text = r.err.empty() ? r.out : r.err;
  return text.substr(0, text.find('\n'));
}

// Runs each row in a folder of its own and checks it against the starting bytes. Expectations let
// a row continue after a mismatch; the one assertion, on the number of records, ends the whole
// table.
void runTable(Start start, const std::vector<Row>& rows) {
  // Worked out once per table and written afresh for each row, so the tool that makes the saved
  // characters need not run again for every row.
  const std::string original = [&] {
    Folder dir;
    if (start == Start::TwoSaved) {
      // An ASSERT here would not compile, as it returns nothing from a function that has to return
      // a string.
      EXPECT_EQ(tool(dir.path(), "generate --seed 4 --count 2 --save").status, 0);
    }
    if (start == Start::Gang) return e2e::korvanpc::gangFile();
    return dir.read("Kornpc02.dat");
  }();
  for (const Row& row : rows) {
    // Puts the command line into each failure message; otherwise a failure would only point at the
    // shared check below.
    SCOPED_TRACE(row.args);
    Folder dir;
    // The reference for all later comparisons: the bytes as written, before the row's shell
    // commands and the tool touch them.
    const std::string before = row.setup.dataFile.empty() ? original : row.setup.dataFile;
    if (!before.empty()) dir.write("Kornpc02.dat", before);
    if (!row.setup.jsonFile.empty()) dir.write("bad.json", row.setup.jsonFile);
    std::optional<LockHolder> lock;
    // emplace builds the holder in place. Assigning a temporary would copy its pid, and the
    // temporary's destructor would then kill the child and drop the lock before the tool runs.
    if (row.setup.locked) lock.emplace(dir / "Kornpc02.dat");
    const ToolRun r = tool(dir.path(), row.args, {row.setup.before, "", row.setup.stdinFrom});
    // The holder has to live through the tool's run and no longer, so it ends here and not with
    // the row.
    lock.reset();
    EXPECT_EQ(r.status, row.status) << shown(r);
    const std::string line = firstLineOf(r);
    // Drops the three dots and compares only what stands before them: "## ..." asks for a line
    // beginning with "## ", and "..." alone accepts whatever line comes.
    if (row.firstLine.ends_with("...")) {
      EXPECT_TRUE(line.starts_with(row.firstLine.substr(0, row.firstLine.size() - 3))) << line;
    } else {
      EXPECT_EQ(line, row.firstLine) << shown(r);
    }
    // An empty output is the beginning of every string, so rows that leave it out pass.
    EXPECT_TRUE(r.out.starts_with(row.output)) << r.out.substr(0, 200);
    // These file checks look for out.txt by name, so a failing row has to use --output out.txt for
    // them to prove anything about its output file.
    if (row.status != 0) {
      EXPECT_EQ(r.out, "") << "a failed command shows nothing";
      EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
      EXPECT_FALSE(std::filesystem::exists(dir / "out.txt.partial"));
    }
    // Exactly one line break means one complete line. Status 2 is left out of this check.
    if (row.status == 1) {
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }

    const std::vector<std::string> was = recordsOf(before);
    const std::vector<std::string> now = recordsOf(dir.read("Kornpc02.dat"));
    // Covers refused saves and imports in an empty folder: a file created and then left without
    // records would fail here, though the record counts would agree at zero.
    if (before.empty() && row.added == 0) {
      EXPECT_FALSE(std::filesystem::exists(dir / "Kornpc02.dat")) << "no data file is made";
    }
    // An assertion because the loop below indexes now by position and would read past its end if
    // records were missing. Deleting 2 and 4 of five gives 5 - 2 + 0 = 3.
    ASSERT_EQ(now.size(), was.size() - row.deleted.size() + row.added);
    // Comparing whole files also catches a changed tail that recordsOf drops. EXPECT_TRUE keeps a
    // failure short, where EXPECT_EQ would print both files, up to 20 million bytes each in the
    // rows with a full file.
    if (row.changed.empty() && row.deleted.empty() && row.added == 0) {
      EXPECT_TRUE(dir.read("Kornpc02.dat") == before) << "the data file is unchanged";
    }
    // Two positions run side by side: n counts the old records from 1, as the tool does, and at
    // counts the new ones from 0. With 2 and 4 of five deleted, old records 1, 3 and 5 are
    // compared with now[0], now[1] and now[2].
    size_t at = 0;
    for (size_t n = 1; n <= was.size(); ++n) {
      if (row.deleted.contains(n)) continue;
      if (row.changed.contains(n)) {
        // A listed record has to differ, so a row's new values must not happen to equal the old
        // ones.
        EXPECT_NE(now[at], was[n - 1]) << "record " << n << " should have changed";
      } else {
        EXPECT_EQ(now[at], was[n - 1]) << "record " << n << " should be as it was";
      }
      // Moves on only for records that survived; a deleted one takes no place in the new file.
      ++at;
    }
    // Works in both directions: a deletion must leave a backup equal to the starting file, and a
    // row that deletes nothing, dry runs and refusals included, must leave none.
    EXPECT_EQ(std::filesystem::exists(dir / "Kornpc02.bak"), !row.deleted.empty());
    if (!row.deleted.empty()) {
      EXPECT_EQ(dir.read("Kornpc02.bak"), before);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "Kornpc02.jnl"));
    EXPECT_FALSE(std::filesystem::exists(dir / "Kornpc02.tmp"));
  }
}

// Two entries of the JSON export of `generate --seed 1`, changed by `change`.
std::string twoEntries(const std::function<void(Json&)>& change) {
  // Static, so the tool runs once for all callers; the fixed seed gives the same entry in every
  // test run.
  static const Json entry = [] {
    Folder d;
    return Json::parse(tool(d.path(), "generate --seed 1 --format json").out)[0];
  }();
  Json two = Json::array({entry, entry});
  change(two);
  return two.dump();
}

// Opens a single quote that the text after it has to close, as in kRun + "korvacfg' --drive D".
// The quotes keep a folder name with spaces one shell word.
const std::string kRun = "'" KORVA_RUN_DIR "/";

// No row lists a change, so each one also requires the two saved characters to stay byte for byte
// the same.
TEST(KorvanpcTable, NoCommand) {
  const std::vector<Row> rows = {
      {"", 2, "korvanpc: no command given"},
      {"lsit", 2, "korvanpc: unknown command \"lsit\"; did you mean \"list\"?"},
      {"generat --count 2", 2, "korvanpc: unknown command \"generat\"; did you mean \"generate\"?"},
      {"roll", 2, "korvanpc: unknown command \"roll\"; did you mean \"reroll\"?"},
      {"--bogus", 2, "korvanpc: unknown option \"--bogus\"; give a command first"},
  };
  runTable(Start::TwoSaved, rows);
}

// Limits are tried on both sides: the seed 9007199254740991 is accepted, while -1 and numbers too
// large for 64 bits get the same refusal. Seed 4 repeats the characters already saved and is
// refused until duplicates are allowed. The data drive row expects records 1 to 3 in drive/ and
// lists nothing as added, because Kornpc02.dat in the working folder must stay untouched.
TEST(KorvanpcTable, Generate) {
  // One record short of the limit of 9998, so one more would fit and the two a row asks for make
  // 9999. Blank records count as characters here.
  const std::string full(9997 * kRecord, ' ');
  const std::vector<Row> rows = {
      {"generate --role Wizard --output out.txt", 1,
       "korvanpc: unknown role \"Wizard\"; the roles of edition 2.0 are Cop, Corporate, Fixer, "
       "Jock, Media, Med Tech, Netrunner, Nomad, Pirate, Private Eye, Punk, Rocker, Solo, "
       "Techie"},
      {"generate --edition 1.0 --role 'Med Tech'", 1,
       "korvanpc: unknown role \"Med Tech\"; the roles of edition 1.0 are Cop, Corporate, "
       "Fixer, Jock, Media, Netrunner, Nomad, Pirate, Private Eye, Punk, Rocker, Solo, Techie"},
      {"generate --count 0 --save --output out.txt", 1,
       "korvanpc: --count must be 1 to 1000000, not 0"},
      {"generate --count 1000001", 1, "korvanpc: --count must be 1 to 1000000, not 1000001"},
      {"generate --count 99999999999999999999", 2,
       "korvanpc: --count: 99999999999999999999 is more than 1000000 (korvanpc generate --help "
       "shows the options)"},
      {"generate --rol solo", 2,
       "korvanpc: generate: unknown option \"--rol\"; did you mean \"--role\"? (korvanpc generate "
       "--help shows the options)"},
      {"generate --role solos", 1,
       "korvanpc: unknown role \"solos\" (did you mean \"Solo\"?); the roles of edition 2.0 are "
       "..."},
      // Short options, md for markdown, - for standard output.
      {"generate -n 2 -s 9 -r solo -f md -q -o -", 0, "## ..."},
      {"generate --output /missing/x.md", 1,
       "korvanpc: cannot write /missing/x.md: its folder /missing does not exist"},
      {"generate --count many", 2,
       "korvanpc: Could not convert: --count = many (korvanpc generate --help shows the options)"},
      {"generate --seed -1", 2,
       "korvanpc: --seed: -1 is not a seed; a seed is a whole number from 0 to 9007199254740991 "
       "(korvanpc generate --help shows the options)"},
      {"generate --seed 18446744073709551616", 2,
       "korvanpc: --seed: 18446744073709551616 is not a seed; a seed is a whole number from 0 to "
       "9007199254740991 (korvanpc generate --help shows the options)"},
      {"generate --seed 99999999999999999999999", 2,
       "korvanpc: --seed: 99999999999999999999999 is not a seed; a seed is a whole number from 0 "
       "to 9007199254740991 (korvanpc generate --help shows the options)"},
      {"generate --seed abc", 2,
       "korvanpc: --seed: abc is not a seed; a seed is a whole number from 0 to 9007199254740991 "
       "(korvanpc generate --help shows the options)"},
      {"generate --seed 9007199254740991", 0, "..."},
      {.args = "generate --count 2 --seed 9 --save",
       .status = 0,
       .firstLine = "saved 2 characters as records 3 to 4 of Kornpc02.dat",
       .added = 2},
      {"generate --count 2 --seed 4 --save", 1,
       "korvanpc: Kornpc02.dat already holds these characters, as records 1, 2; give "
       "--allow-duplicates to save them again"},
      {.args = "generate --count 2 --seed 4 --save --allow-duplicates",
       .status = 0,
       .firstLine = "saved 2 characters as records 3 to 4 of Kornpc02.dat",
       .added = 2},
      {"generate --save gang.md", 1,
       "korvanpc: --save gang.md names a markdown file, not a data file; write it with --output "
       "gang.md (--save alone stores the characters in the data file)"},
      {.args = "generate --count 2 --save --output out.txt",
       .status = 1,
       .firstLine =
           "korvanpc: Kornpc02.dat holds 9997 characters; 2 more would pass its limit of 9998",
       .setup = {.dataFile = full}},
      {.args = "generate --save Kornpc02.dat --output out.txt",
       .status = 1,
       .firstLine =
           "korvanpc: Kornpc02.dat is in use by another program; try again when it is done",
       .setup = {.locked = true}},
      // The data drive of Korva.cfg.
      {.args = "generate --count 3 --seed 1 --save",
       .status = 0,
       .firstLine = "saved 3 characters as records 1 to 3 of drive/Kornpc02.dat",
       .setup = {.before =
                     kRun +
                     "korvacfg' --drive D >/dev/null; mkdir drive; export KORVA_DRIVE_D=drive; "}},
  };
  runTable(Start::TwoSaved, rows);
}

// Counts per role, pins and notes refused before anything is rolled or stored.
TEST(KorvanpcTable, GenerateRefusesPinsAndCountsPerRole) {
  // Each row carries --save, so a refusal that came too late would leave a data file to be found.
  // In the last row the shell's printf prints one x for each of the 76 numbers from seq, one more
  // than a notes line takes.
  const std::vector<Row> rows = {
      {"generate --seed 1 --save --role solo=0", 1,
       "korvanpc: --role solo=0: a count per role is a whole number of 1 or more"},
      {"generate --seed 1 --save --role solo=-2", 1,
       "korvanpc: --role solo=-2: a count per role is a whole number of 1 or more"},
      {"generate --seed 1 --save --role wizard=2", 1, "korvanpc: unknown role \"wizard\"..."},
      {"generate --seed 1 --save --role solo=2 --role cop", 1,
       "korvanpc: give every --role a count (--role solo=3) or none"},
      {"generate --seed 1 --save --role solo=2 --count 4", 1,
       "korvanpc: --count and counts per role (--role solo=3) do not go together"},
      {"generate --seed 1 --save --set age=-3", 1,
       "korvanpc: --set age=-3: age takes 0 to 99 or a blank, not -3"},
      {"generate --seed 1 --save --set stats.REF=12", 1,
       "korvanpc: --set stats.REF=12: stats.REF takes 0 to 10 or a blank, not 12"},
      {"generate --seed 1 --save --set stats.REF=ten", 1,
       "korvanpc: --set stats.REF=ten: stats.REF takes 0 to 10 or a blank, not \"ten\""},
      {"generate --seed 1 --save --set sex=Q", 1,
       "korvanpc: --set sex=Q: sex takes M, F or a blank, not \"Q\""},
      {"generate --seed 1 --save --set colour=red", 1,
       "korvanpc: --set colour=red: edition 2.0 has no field \"colour\"..."},
      {"generate --seed 1 --save --set role=Cop", 1,
       "korvanpc: --set role=Cop: the role chooses the tables; give it with --role"},
      {"generate --seed 1 --save --set noequals", 1,
       "korvanpc: --set noequals: give FIELD=VALUE, FIELD a key of export --format json"},
      {"generate --seed 1 --save --role netrunner --set skills.Stealth=3", 1,
       "korvanpc: --set skills.Stealth=3: Netrunner has no skill \"Stealth\"..."},
      {"generate --seed 1 --save --set 'name=A name far too long for its field'", 1,
       "korvanpc: --set name=A name far too long for its field: name takes at most 25 "
       "characters, not 33"},
      {"generate --seed 1 --save --edition 1.0 --set current.EMP=3", 1,
       "korvanpc: --set current.EMP=3: edition 1.0 has no field \"current.EMP\"..."},
      {"generate --seed 1 --save --note \"$(printf 'x%.0s' $(seq 76))\"", 1,
       "korvanpc: --note \"" + std::string(76, 'x') +
           "\": a notes line takes at most 75 characters, not 76"},
  };
  // Starting from nothing makes runTable require that no Kornpc02.dat exists afterwards.
  runTable(Start::Nothing, rows);
}

// Listing writes nothing; the ZOY row still names record 2 as changed because its setup renames
// that character first. The last rows set the data drive to a missing folder: plain list fails on
// it, while --data with a file name gets past it.
TEST(KorvanpcTable, List) {
  const std::vector<Row> rows = {
      {.args = "list",
       .status = 1,
       .firstLine =
           "korvanpc: Kornpc02.dat is not a data file of edition 2.0: its size is not a whole "
           "number of 2048-byte records",
       .setup = {.dataFile = std::string(3000, ' ')}},
      {"list characters.dat", 1,
       "korvanpc: cannot tell the edition of characters.dat; name it Kornpc02.dat or "
       "Kornpc01.dat, or give --edition"},
      {"list typo/Kornpc02.dat", 1, "korvanpc: typo/Kornpc02.dat does not exist"},
      {"list --edition 1.0", 1, "korvanpc: Kornpc01.dat does not exist"},
      {"list --edition 2.0 .", 1, "korvanpc: . is a folder, not a data file"},
      // Accents and letter case aside: y finds ÿ.
      {.args = "list --search ZOY",
       .status = 0,
       .firstLine = "     2  Rocker        Zo\xC3\xBF Hart",
       .changed = {2},
       .setup = {.before = kRun + "korvanpc' edit 2 --set 'name=Zo\xC3\xBF Hart' >/dev/null; "}},
      {"list 8-5", 1, "korvanpc: the range 8-5 is empty"},
      // The data drive of Korva.cfg.
      {.args = "list",
       .status = 1,
       .firstLine =
           "korvanpc: the data drive D of Korva.cfg has no folder: set KORVA_DRIVE_D to the folder "
           "of the data files (or korvacfg --drive none)",
       .setup = {.before = kRun + "korvacfg' --drive D >/dev/null; unset KORVA_DRIVE_D; "}},
      {.args = "list",
       .status = 1,
       .firstLine =
           "korvanpc: the data drive D of Korva.cfg is KORVA_DRIVE_D=gone, a folder that does not "
           "exist",
       .setup = {.before = kRun + "korvacfg' --drive D >/dev/null; export KORVA_DRIVE_D=gone; "}},
      {.args = "list --data Kornpc02.dat",
       .status = 0,
       .firstLine = "     1  ...",
       .setup = {.before = kRun + "korvacfg' --drive D >/dev/null; export KORVA_DRIVE_D=gone; "}},
  };
  runTable(Start::TwoSaved, rows);
}

// The file of 2048 x's is exactly one record, so it passes the size check that stops the 3000-byte
// file in the List table and fails on its first bad field instead. Asking for records 1 and 3
// fails entirely, though record 1 exists.
TEST(KorvanpcTable, Export) {
  const std::vector<Row> rows = {
      {"export --format rtf", 2,
       "korvanpc: --format: rtf not in {text,markdown,json,csv,html,pdf} (korvanpc export --help "
       "shows the options)"},
      {.args = "export --output out.txt",
       .status = 1,
       .firstLine =
           "korvanpc: Kornpc02.dat is not a data file of edition 2.0: record 1: field age holds "
           "\"xxx\", not a number",
       .setup = {.dataFile = std::string(2048, 'x')}},
      {"export 1 3 --output out.txt", 1,
       "korvanpc: record 3 does not exist in Kornpc02.dat (it holds 2 characters)"},
      {"export --format json --output x.csv", 1,
       "korvanpc: --format json does not match --output x.csv, the name of a csv file"},
      {"export kornpc02.dat --format json --output lower.json", 0, ""},
      {"export --edition 2.0 .", 1, "korvanpc: . is a folder, not a data file"},
  };
  runTable(Start::TwoSaved, rows);
}

// Messages count entries and notes from 1 where the lambdas index from 0: j[0]["notes"][3] is
// reported as entry 1, notes.4. "Corporate Spy" has 13 characters, one more than role holds. Every
// refusal also has to leave the data file unchanged, so a good first entry is not stored when the
// second is bad.
TEST(KorvanpcTable, Import) {
  const std::string full(9997 * kRecord, ' ');
  // Valid entries, for the rows where the data file is the reason for the refusal: it is too full
  // or locked.
  const std::string two = twoEntries([](Json&) {});
  const std::vector<Row> rows = {
      {.args = "import Kornpc02.dat bad.json",
       .status = 1,
       .firstLine =
           "korvanpc: bad.json: the JSON does not parse at line 1, column 13, after \"\"edition\": "
           "\"",
       .setup = {.jsonFile = "[{\"edition\": "}},
      {.args = "import Kornpc02.dat bad.json",
       .status = 1,
       .firstLine = "korvanpc: bad.json: entry 2: field cyberware.bodyPlating is missing",
       .setup = {.jsonFile = twoEntries([](Json& j) { j[1]["cyberware"].erase("bodyPlating"); })}},
      {.args = "import Kornpc02.dat bad.json",
       .status = 1,
       .firstLine = "korvanpc: bad.json: entry 1: field stats.REF is not a whole number or null",
       .setup = {.jsonFile = twoEntries([](Json& j) { j[0]["stats"]["REF"] = "7"; })}},
      {.args = "import Kornpc02.dat bad.json",
       .status = 1,
       .firstLine = "korvanpc: bad.json: entry 2: field role is longer than its 12 characters",
       .setup = {.jsonFile = twoEntries([](Json& j) { j[1]["role"] = "Corporate Spy"; })}},
      {.args = "import Kornpc02.dat bad.json",
       .status = 1,
       .firstLine =
           "korvanpc: bad.json: entry 1: field notes.4 has a character outside the code page",
       .setup = {.jsonFile = twoEntries([](Json& j) { j[0]["notes"][3] = "Kraków → Łódź"; })}},
      {.args = "import Kornpc02.dat bad.json",
       .status = 1,
       .firstLine =
           "korvanpc: bad.json: entry 1: field stats.REF holds 11; the sheet takes 0 to 10 or a "
           "blank",
       .setup = {.jsonFile = twoEntries([](Json& j) { j[0]["stats"]["REF"] = 11; })}},
      {.args = "import Kornpc02.dat bad.json",
       .status = 1,
       .firstLine =
           "korvanpc: bad.json: entry 2: field sex holds \"m\"; the sheet takes M, F or a blank",
       .setup = {.jsonFile = twoEntries([](Json& j) { j[1]["sex"] = "m"; })}},
      {.args = "import Kornpc02.dat bad.json",
       .status = 1,
       .firstLine =
           "korvanpc: bad.json: entry 2: field name holds \"Ann\\u007f\"; the sheet does not take "
           "\"\\u007f\"",
       .setup = {.jsonFile = twoEntries([](Json& j) { j[1]["name"] = "Ann\x7f"; })}},
      {.args = "import Kornpc02.dat bad.json",
       .status = 1,
       .firstLine = "korvanpc: bad.json: entry 1: field notes.2 holds \"Go \u2190\"; the sheet "
                    "does not take "
                    "\"\u2190\"",
       .setup = {.jsonFile = twoEntries([](Json& j) { j[0]["notes"][1] = "Go \u2190"; })}},
      {.args = "import Kornpc02.dat bad.json",
       .status = 1,
       .firstLine = "korvanpc: bad.json: entry 2: field edition is 1.0, the data file's is 2.0",
       .setup = {.jsonFile = twoEntries([](Json& j) {
                   j[1]["edition"] = "1.0";
                   // Edition 1.0 has no current.EMP, as the table of refused pins shows, so this
                   // group is removed from an entry that claims to be 1.0 and the edition itself
                   // is what gets reported.
                   j[1].erase("current");
                   // Taken by reference, so the values change in the entry and not in copies.
                   for (Json& s : j[1]["skills"]) s["value"] = 1;
                 })}},
      {.args = "import Kornpc02.dat bad.json",
       .status = 1,
       .firstLine =
           "korvanpc: Kornpc02.dat holds 9997 characters; 2 more would pass its limit of 9998",
       .setup = {.dataFile = full, .jsonFile = two}},
      {.args = "import Kornpc02.dat bad.json",
       .status = 1,
       .firstLine =
           "korvanpc: Kornpc02.dat is in use by another program; try again when it is done",
       .setup = {.jsonFile = two, .locked = true}},
      {.args = "import Kornpc02.dat empty.json",
       .status = 0,
       .firstLine = "empty.json holds no characters: nothing to import",
       .setup = {.before = "echo '[]' >empty.json; "}},
      {.args = "import Kornpc02.dat all.json",
       .status = 1,
       .firstLine = "korvanpc: Kornpc02.dat already holds these characters, as records 1, 2; give "
                    "--allow-duplicates to import them again",
       .setup = {.before = kRun + "korvanpc' export --output all.json; "}},
      {"import missing.json", 1, "korvanpc: missing.json does not exist"},
      {"import Kornpc02.dat .", 1, "korvanpc: . is a folder, not a JSON file"},
      {"import Kornpc02.dat /proc/self/mem", 1,
       "korvanpc: cannot read /proc/self/mem: input/output error"},
      // Standard input, and -- before a name that looks like an option.
      {.args = "import Kornpc02.dat -",
       .status = 1,
       .firstLine = "korvanpc: standard input: entry 1: field edition is missing",
       .setup = {.jsonFile = "[{\"name\": \"x\"}]", .stdinFrom = "bad.json"}},
      {.args = "import Kornpc02.dat -- -odd.json",
       .status = 0,
       .firstLine = "imported 2 characters into Kornpc02.dat as records 3 to 4",
       .added = 2,
       .setup = {.before = kRun + "korvanpc' generate -n 2 -s 77 -f json -o ./-odd.json; "}},
  };
  runTable(Start::TwoSaved, rows);
}

// An import refused into a data file that does not exist yet leaves none behind.
TEST(KorvanpcTable, ImportIntoNoFile) {
  // The second row needs 9999 characters, one above the limit, to be refused even by an empty
  // start: 0 + 9999 is more than 9998.
  const std::vector<Row> rows = {
      {.args = "import Kornpc02.dat bad.json",
       .status = 1,
       .firstLine = "korvanpc: bad.json: entry 1: field edition is missing",
       .setup = {.jsonFile = "[{\"name\": \"x\"}]"}},
      {.args = "import Kornpc02.dat big.json",
       .status = 1,
       .firstLine = "korvanpc: Kornpc02.dat holds 0 characters; 9999 more would pass its limit of "
                    "9998",
       .setup = {.before = kRun + "korvanpc' generate -n 9999 -s 5 -q -o big.json; "}},
  };
  runTable(Start::Nothing, rows);
}

// The gang has five records, so record 9 is out of range. The dry run names no changed record and
// is checked on both streams: the notice on standard error, the change it would make on standard
// output.
TEST(KorvanpcTable, Edit) {
  const std::vector<Row> rows = {
      {.args = "edit 2 --set stats.EMP=9 --set weapon=.45",
       .status = 0,
       .firstLine = "record 2: stats.EMP...",
       .changed = {2}},
      {.args = "edit Kornpc02.dat 4 --note 'owes the Vipers'",
       .status = 0,
       .firstLine = "record 4: notes.1 blank -> owes the Vipers",
       .changed = {4}},
      {.args = "edit 2 --set age=30 --dry-run",
       .status = 0,
       .firstLine = "dry run: nothing written",
       .output = "record 2: age "},
      {"edit 2 --set age=-3", 1, "korvanpc: --set age=-3: age takes 0 to 99 or a blank, not -3"},
      {"edit 2 --set colour=red", 1,
       "korvanpc: --set colour=red: edition 2.0 has no field \"colour\"..."},
      {"edit 9 --set age=30", 1,
       "korvanpc: record 9 does not exist in Kornpc02.dat (it holds 5 characters)"},
      {"edit 2", 1, "korvanpc: edit needs --set FIELD=VALUE or --note"},
      {"edit 1 2 --set age=30", 1, "korvanpc: edit takes one record number"},
      {"edit 2 --set age=30 --expect-name 'Someone Else'", 1,
       "korvanpc: record 2 holds \"Reginald M\xC3\xA4lzer\" (Solo), not \"Someone Else\"; nothing "
       "changed"},
      // A field key in any letter case.
      {.args = "edit 2 --set stats.emp=9 --set WEAPON=.45",
       .status = 0,
       .firstLine = "record 2: stats.EMP...",
       .changed = {2}},
  };
  runTable(Start::Gang, rows);
}

// The first line speaks only of the first record chosen, so `changed` is what proves that the
// others were rerolled too and the rest left alone. A range includes both ends, 4-5 giving 4 and
// 5, and --search with --role takes only records that match both. Fixed seeds make the outcome
// repeatable.
TEST(KorvanpcTable, Reroll) {
  const std::vector<Row> rows = {
      {.args = "reroll 1 3 --section cyberware --seed 11",
       .status = 0,
       .firstLine = "record 1: cyberware rerolled (seed 11): ...",
       .changed = {1, 3}},
      {.args = "reroll --search vipers --role netrunner --section name --seed 4",
       .status = 0,
       .firstLine = "record 3: name rerolled (seed 4): ...",
       .changed = {3}},
      {.args = "reroll 4-5 --section personality --seed 2",
       .status = 0,
       .firstLine = "record 4: personality rerolled (seed 2): ...",
       .changed = {4, 5}},
      {"reroll 2 --section stats --seed 3 --dry-run", 0, "dry run: nothing written"},
      {"reroll 2 --section stats --expect-name 'Someone Else'", 1,
       "korvanpc: record 2 holds \"..."},
      {"reroll 2 --section looks", 1,
       "korvanpc: unknown section \"looks\"; the sections are stats, skills, cyberware, "
       "personality, weapon, name"},
      {"reroll --search nobody --section stats", 1,
       "korvanpc: no stored character in Kornpc02.dat matches --search nobody"},
      {"reroll 6 --section stats", 1,
       "korvanpc: record 6 does not exist in Kornpc02.dat (it holds 5 characters)"},
  };
  runTable(Start::Gang, rows);
}

TEST(KorvanpcTable, Delete) {
  // Asks the tool for the name of record 2, so the rows follow the gang file if that name changes.
  // The export of one record is still an array, hence the [0]. The rows put the name between
  // single quotes for the shell, so it must not contain one, and its first four bytes must be a
  // shorter text than the whole name for the partial-name row to mean anything.
  const std::string second = [] {
    Folder dir;
    dir.write("Kornpc02.dat", e2e::korvanpc::gangFile());
    return Json::parse(tool(dir.path(), "export --format json 2").out)[0]["name"]
        .get<std::string>();
  }();
  // Five in the gang less one deleted; rows that delete two spell out 3 instead.
  const std::string left = "4 characters left in Kornpc02.dat; the file as it was is its backup";
  const std::vector<Row> rows = {
      {.args = "delete 2 4 --yes",
       .status = 0,
       .firstLine = "3 characters left in Kornpc02.dat; the file as it was is its backup",
       .deleted = {2, 4},
       .output = "record 2 (Solo, "},
      {.args = "delete 2 --expect-name '" + second + "'",
       .status = 0,
       .firstLine = left,
       .deleted = {2},
       .output = "record 2 (Solo, " + second + "): deleted\n"},
      {.args = "delete --search vipers --role solo --yes",
       .status = 0,
       .firstLine = "3 characters left in Kornpc02.dat; the file as it was is its backup",
       .deleted = {1, 2},
       .output = "record 1 (Solo, "},
      // The whole name, not a part of it.
      {"delete 2 --expect-name '" + second.substr(0, 4) + "'", 1,
       "korvanpc: record 2 holds \"" + second + "\" (Solo), not \"" + second.substr(0, 4) +
           "\"; nothing deleted"},
      {"delete 2 --expect-name 'Someone Else'", 1,
       "korvanpc: record 2 holds \"" + second + "\" (Solo), not \"Someone Else\"; nothing deleted"},
      {"delete 2 3 --expect-name a --expect-name b --expect-name c", 1,
       "korvanpc: give one --expect-name for all the records or one for each; 3 given for 2 "
       "records"},
      {"delete 2", 1,
       "korvanpc: delete without --expect-name asks first, and this is not a terminal; give "
       "--yes to delete without asking"},
      {.args = "delete 2 --yes --dry-run",
       .status = 0,
       .firstLine = "dry run: nothing written",
       .output = "record 2 (Solo, " + second + "): would be deleted\n"},
      {"delete Vex", 1,
       "korvanpc: \"Vex\" is neither a record number nor a data file; to choose characters by "
       "their name, give --name \"Vex\""},
      {"delete 7 --yes", 1,
       "korvanpc: record 7 does not exist in Kornpc02.dat (it holds 5 characters)"},
      {"delete --search nobody --yes", 1,
       "korvanpc: no stored character in Kornpc02.dat matches --search nobody"},
  };
  // Every row starts from the full gang again, so record numbers in one row are not shifted by the
  // deletions of another.
  runTable(Start::Gang, rows);
}

}  // namespace

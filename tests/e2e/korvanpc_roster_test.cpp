// korvanpc's gang commands against the built tool: counts per role, fixed fields and notes of
// generate; edit, reroll and delete of stored characters; the search. Each change command's
// cases check the status, the message and that every other record kept its bytes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "korvanpc_support.h"

namespace {

using e2e::Folder;
using e2e::korvanpc::tool;
using e2e::korvanpc::ToolRun;
using Json = nlohmann::json;

// Record n of Kornpc02.dat starts at byte (n - 1) * 2048. The last test also writes 2048 out by
// hand to reach record 2.
constexpr size_t kRecord20 = 2048;

// Standard output is cut to 600 characters so that a failed export of whole characters doesn't
// bury the status and the error text.
std::string shown(const ToolRun& r) {
  return "status " + std::to_string(r.status) + "\nstderr: " + r.err +
         "\nstdout: " + r.out.substr(0, 600);
}

// Cuts the file into whole records, with record n at index n - 1. A tail shorter than a record is
// dropped and empty input gives no records, so callers compare the number of records before they
// index.
std::vector<std::string> recordsOf(const std::string& bytes) {
  std::vector<std::string> records;
  for (size_t at = 0; at + kRecord20 <= bytes.size(); at += kRecord20)
    records.push_back(bytes.substr(at, kRecord20));
  return records;
}

// `args` is appended as typed, so it can be a record number such as "2". A bad status doesn't stop
// here: output that isn't JSON then makes parse throw, which fails the test as well.
Json exported(const Folder& dir, const std::string& args = "") {
  const ToolRun r = tool(dir.path(), "export --format json " + args);
  EXPECT_EQ(r.status, 0) << shown(r);
  return Json::parse(r.out);
}

// Three of the Rust Vipers (two Solos, a Netrunner, with a note) and two characters more.
std::string gangFile() {
  Folder dir;
  // Records 1 and 2 become the Solos and record 3 the Netrunner; the second command appends the
  // Cops as 4 and 5. The tests below name records by these numbers. The seeds matter too: the
  // search for MALZER expects record 2, whose text comes from seed 5.
  const ToolRun gang = tool(dir.path(),
                            "generate --seed 5 --role solo=2 --role netrunner=1 --save "
                            "--note 'Rust Vipers, session 12'");
  EXPECT_EQ(gang.status, 0) << shown(gang);
  const ToolRun more = tool(dir.path(), "generate --seed 9 --count 2 --role cop --save");
  EXPECT_EQ(more.status, 0) << shown(more);
  return dir.read("Kornpc02.dat");
}

TEST(KorvanpcRoster, GenerateCountsPerRolePinsAndNotes) {
  Folder dir;
  // The baseline roll: the pinned run below repeats its seed and roles, so any difference between
  // the two comes from the pins. Neither run has --save, which keeps the folder without a data
  // file for the refusals.
  const Json plain = Json::parse(tool(dir.path(),
                                      "generate --seed 5 --role solo=2 --role netrunner=1 "
                                      "--format json")
                                     .out);
  ASSERT_EQ(plain.size(), 3u);
  EXPECT_EQ(plain[0]["role"], "Solo");
  EXPECT_EQ(plain[1]["role"], "Solo");
  EXPECT_EQ(plain[2]["role"], "Netrunner");

  const ToolRun pinned = tool(dir.path(),
                              "generate --seed 5 --role solo=2 --role netrunner=1 --format json "
                              "--set stats.EMP=10 --set age=30 --set 'name=Vex Rook' "
                              "--set skills.Awareness/Notice=9 --note 'Rust Vipers' --note two");
  ASSERT_EQ(pinned.status, 0) << shown(pinned);
  const Json all = Json::parse(pinned.out);
  ASSERT_EQ(all.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    Json c = all[i];
    EXPECT_EQ(c["name"], "Vex Rook");
    EXPECT_EQ(c["age"], 30);
    EXPECT_EQ(c["stats"]["EMP"], 10);
    // Skills are an array here, and the test relies on Awareness/Notice being the second entry for
    // the Solo and the Netrunner alike.
    EXPECT_EQ(c["skills"][1]["value"], 9);
    EXPECT_EQ(c["notes"][0], "Rust Vipers");
    EXPECT_EQ(c["notes"][1], "two");
    // The implants' humanity loss stays what the roll gave.
    const Json& p = plain[i];
    // With a rolled EMP of 7 and a current EMP of 4 the loss is 3, so the pinned EMP of 10 must
    // come out as a current 7.
    const int loss = p["stats"]["EMP"].get<int>() - p["current"]["EMP"].get<int>();
    // A current EMP of 0 may hide a larger loss than the subtraction shows, so such a character is
    // left out of this check.
    if (p["current"]["EMP"].get<int>() > 0) {
      EXPECT_EQ(c["current"]["EMP"].get<int>(), 10 - loss);
    }
    // Everything else is rolled as without the pins.
    for (const char* key : {"name", "age", "notes", "current"}) c.erase(key);
    c["stats"]["EMP"] = p["stats"]["EMP"];
    c["skills"][1]["value"] = p["skills"][1]["value"];
    Json q = p;
    for (const char* key : {"name", "age", "notes", "current"}) q.erase(key);
    EXPECT_EQ(c, q);
  }

  // `message` need only be part of the error output. The last row's note is built by the shell:
  // seq gives 76 arguments and printf writes one x for each, one more than a notes line takes.
  struct Refusal {
    const char* args;
    int status;
    const char* message;
  } refusals[] = {
      {"--role solo=0", 1, "--role solo=0: a count per role is a whole number of 1 or more"},
      {"--role solo=-2", 1, "a count per role is a whole number of 1 or more"},
      {"--role wizard=2", 1, "unknown role \"wizard\""},
      {"--role solo=2 --role cop", 1, "give every --role a count"},
      {"--role solo=2 --count 4", 1, "--count and counts per role"},
      {"--set age=-3", 1, "--set age=-3: age takes 0 to 99 or a blank, not -3"},
      {"--set stats.REF=12", 1, "stats.REF takes 0 to 10 or a blank, not 12"},
      {"--set stats.REF=ten", 1, "stats.REF takes 0 to 10 or a blank, not \"ten\""},
      {"--set sex=Q", 1, "sex takes M, F or a blank"},
      {"--set colour=red", 1, "has no field \"colour\""},
      {"--set role=Cop", 1, "give it with --role"},
      {"--set noequals", 1, "give FIELD=VALUE"},
      {"--role netrunner --set skills.Stealth=3", 1, "Netrunner has no skill \"Stealth\""},
      {"--set 'name=A name far too long for its field'", 1, "name takes at most 25 characters"},
      {"--edition 1.0 --set current.EMP=3", 1, "edition 1.0 has no field \"current.EMP\""},
      {"--note \"$(printf 'x%.0s' $(seq 76))\"", 1, "a notes line takes at most 75 characters"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.args);
    const ToolRun run = tool(dir.path(), std::string("generate --seed 1 --save ") + r.args);
    EXPECT_EQ(run.status, r.status) << shown(run);
    EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
    // The folder is shared by all rows, so this holds only as long as no refused command, nor any
    // run before, has saved anything.
    EXPECT_FALSE(std::filesystem::exists(dir / "Kornpc02.dat"));
  }
}

// One change command on the gang's file: its status, words in its output, and which records
// (numbered as before) may differ afterwards; `deleted` records are gone, the rest unchanged.
struct ChangeCase {
  std::string args;
  int status;
  std::string says;  // in standard output and error together
  // Stricter than "may": runCases fails when a record named here kept its bytes.
  std::set<size_t> changed;
  // Also decides about the backup: a case with an empty set must leave no Kornpc02.bak.
  std::set<size_t> deleted;
};

// Builds the gang file once and gives each case a new folder with a copy, so record numbers in a
// case always mean the original five. A failed ASSERT returns from this function and skips the
// remaining cases.
void runCases(const std::vector<ChangeCase>& cases) {
  const std::string original = gangFile();
  const std::vector<std::string> before = recordsOf(original);
  ASSERT_EQ(before.size(), 5u);
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.args);
    Folder dir;
    dir.write("Kornpc02.dat", original);
    const ToolRun run = tool(dir.path(), c.args);
    EXPECT_EQ(run.status, c.status) << shown(run);
    EXPECT_NE((run.out + run.err).find(c.says), std::string::npos) << shown(run);
    const std::vector<std::string> after = recordsOf(dir.read("Kornpc02.dat"));
    // This has to stop the case, because the loop below indexes `after` on the strength of this
    // size.
    ASSERT_EQ(after.size(), before.size() - c.deleted.size());
    // `n` counts the records as they were and `at` those that remain. With 2 and 4 deleted,
    // records 1, 3 and 5 are compared with `after` at 0, 1 and 2.
    size_t at = 0;
    for (size_t n = 1; n <= before.size(); ++n) {
      if (c.deleted.contains(n)) continue;
      if (c.changed.contains(n))
        EXPECT_NE(after[at], before[n - 1]) << "record " << n << " should have changed";
      else
        EXPECT_EQ(after[at], before[n - 1]) << "record " << n << " should be as it was";
      ++at;
    }
    // A backup exists exactly when records were deleted, and then holds the whole file from
    // before. Edits, rerolls, dry runs and refusals must leave none.
    EXPECT_EQ(std::filesystem::exists(dir / "Kornpc02.bak"), !c.deleted.empty());
    if (!c.deleted.empty()) {
      EXPECT_EQ(dir.read("Kornpc02.bak"), original);
    }
    // Checked after refused commands too: no case may leave a journal or temporary file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "Kornpc02.jnl"));
    EXPECT_FALSE(std::filesystem::exists(dir / "Kornpc02.tmp"));
  }
}

// Dry runs and refusals have both sets empty, which makes runCases require all five records to be
// byte for byte the same.
TEST(KorvanpcRoster, EditChangesOneRecordOrNothing) {
  runCases({
      {"edit 2 --set stats.EMP=9 --set weapon=.45", 0, "record 2: stats.EMP", {2}, {}},
      {"edit Kornpc02.dat 4 --note 'owes the Vipers'",
       0,
       "notes.1 blank -> owes the Vipers",
       {4},
       {}},
      {"edit 2 --set age=30 --dry-run", 0, "dry run: nothing written", {}, {}},
      {"edit 2 --set age=-3", 1, "age takes 0 to 99 or a blank, not -3", {}, {}},
      {"edit 2 --set colour=red", 1, "has no field \"colour\"", {}, {}},
      {"edit 9 --set age=30", 1, "record 9 does not exist", {}, {}},
      {"edit 2", 1, "edit needs --set", {}, {}},
      {"edit 1 2 --set age=30", 1, "edit takes one record number", {}, {}},
  });
}

// Selectors narrow each other: "vipers" matches records 1 to 3, and the Netrunner role leaves 3
// alone.
TEST(KorvanpcRoster, RerollChangesTheChosenRecordsOnly) {
  runCases({
      {"reroll 1 3 --section cyberware --seed 11", 0, "record 3: cyberware rerolled", {1, 3}, {}},
      {"reroll --search vipers --role netrunner --section name --seed 4",
       0,
       "record 3: name rerolled (seed 4)",
       {3},
       {}},
      {"reroll 4-5 --section personality --seed 2",
       0,
       "record 5: personality rerolled",
       {4, 5},
       {}},
      {"reroll 2 --section stats --seed 3 --dry-run", 0, "dry run", {}, {}},
      {"reroll 2 --section looks", 1, "unknown section \"looks\"", {}, {}},
      {"reroll --search nobody --section stats", 1, "matches --search nobody", {}, {}},
      {"reroll 6 --section stats", 1, "record 6 does not exist", {}, {}},
  });
}

TEST(KorvanpcRoster, DeleteIsGuardedAndCompactsOnce) {
  Folder dir;
  dir.write("Kornpc02.dat", gangFile());
  // The name comes from the seed, so it is read rather than written out. runCases builds the gang
  // file anew, and the name fits there because equal seeds give equal characters.
  const std::string second = exported(dir, "2")[0]["name"];
  runCases({
      {"delete 2 4 --yes", 0, "record 4 (Cop", {}, {2, 4}},
      {"delete 2 --expect-name '" + second + "'", 0, "deleted", {}, {2}},
      {"delete --search vipers --role solo --yes", 0, "record 2 (Solo", {}, {1, 2}},
      {"delete 2 --expect-name 'Someone Else'", 1, "record 2 holds \"" + second + "\"", {}, {}},
      {"delete 2 3 --expect-name a --expect-name b --expect-name c", 1, "one for each", {}, {}},
      {"delete 2", 1, "give --yes", {}, {}},
      {"delete 2 --yes --dry-run", 0, "dry run", {}, {}},
      {"delete 7 --yes", 1, "record 7 does not exist", {}, {}},
      {"delete --search nobody --yes", 1, "matches --search nobody", {}, {}},
  });
}

TEST(KorvanpcRoster, RerolledSectionsKeepEveryOtherFieldAndReplay) {
  Folder dir;
  dir.write("Kornpc02.dat", gangFile());
  const Json before = exported(dir);
  struct Case {
    const char* section;
    // Rerolling one section can carry others along, as cyberware does with the current and derived
    // values. Members listed here are left out of the comparison; one that is missing from the
    // list must stay equal.
    std::vector<std::string> moves;  // the members that may change
  } cases[] = {
      {"cyberware", {"cyberware", "current", "derived"}},
      {"stats", {"stats", "current", "derived"}},
      {"skills", {"skills"}},
      {"personality", {"personality", "clothing"}},
      {"weapon", {"weapon"}},
      {"name", {"name"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    Folder copy;
    copy.write("Kornpc02.dat", dir.read("Kornpc02.dat"));
    const std::string args = std::string("reroll 1-5 --seed 21 --section ") + c.section;
    const ToolRun run = tool(copy.path(), args);
    ASSERT_EQ(run.status, 0) << shown(run);
    const Json rolled = exported(copy);
    ASSERT_EQ(rolled.size(), 5u);
    // Compares all five together, since a single record may happen to roll what it had before.
    EXPECT_NE(rolled, before) << "no record got a new " << c.section;
    for (size_t i = 0; i < 5; ++i) {
      Json after = rolled[i];
      Json was = before[i];
      for (const std::string& key : c.moves) {
        after.erase(key);
        was.erase(key);
      }
      EXPECT_EQ(after, was) << "record " << i + 1;
    }
    // The same seed gives the same record again.
    Folder again;
    again.write("Kornpc02.dat", dir.read("Kornpc02.dat"));
    ASSERT_EQ(tool(again.path(), args).status, 0);
    EXPECT_EQ(again.read("Kornpc02.dat"), copy.read("Kornpc02.dat"));
  }
  // Stats move the current values by the same steps.
  Folder copy;
  copy.write("Kornpc02.dat", dir.read("Kornpc02.dat"));
  ASSERT_EQ(tool(copy.path(), "reroll 1 --seed 21 --section stats").status, 0);
  const Json was = before[0];
  const Json now = exported(copy)[0];
  // The gap between current value and stat must survive: a REF of 8 with a current 6 that is
  // rerolled to 5 needs a current 3.
  for (const char* stat : {"REF", "BODY"})
    EXPECT_EQ(now["current"][stat].get<int>() - now["stats"][stat].get<int>(),
              was["current"][stat].get<int>() - was["stats"][stat].get<int>())
        << stat;
}

TEST(KorvanpcRoster, SearchIgnoresCaseAndAccentsAndListGivesJson) {
  Folder dir;
  dir.write("Kornpc02.dat", gangFile());
  // Both edits carry accents, so the searches for "zoe" and "smorg" show that name and weapon are
  // matched without them, and by part of a word.
  ASSERT_EQ(tool(dir.path(), "edit 4 --set 'name=Zoë Mälzer' --set weapon=Smörgåsbord").status, 0);
  struct Case {
    const char* args;
    // Order counts in the comparison. Rows that expect several records therefore pass --sort
    // record, and "5 1-2" comes back as 1, 2, 5.
    std::vector<int> records;
  } cases[] = {
      {"--search VIPERS --sort record", {1, 2, 3}},
      {"--search vipers --role netrunner", {3}},
      {"--search zoe", {4}},
      {"--search MALZER --sort record", {2, 4}},
      {"--search smorg", {4}},
      {"--search cop --sort record", {4, 5}},  // the role
      // Records and ranges, narrowed by the other selectors.
      {"2-4 --sort record", {2, 3, 4}},
      {"5 1-2 --sort record", {1, 2, 5}},
      {"1-5 --search vipers --role netrunner", {3}},
      {"4 1 --search vipers", {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(e2e::korvanpc::listedRecords(dir.path(), c.args), c.records);
  }
  // Finding nothing is an error with status 1, not an empty list.
  const ToolRun none = tool(dir.path(), "list --search nobody");
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("no stored character"), std::string::npos) << none.err;
  EXPECT_EQ(tool(dir.path(), "export --search nobody").status, 1);
  // Both records exist, but the Vipers are 1 to 3, so nothing is left once the selectors are
  // combined.
  EXPECT_EQ(tool(dir.path(), "export 4-5 --search vipers").status, 1);
  EXPECT_EQ(tool(dir.path(), "list 3-9").status, 1);   // past the last record
  EXPECT_EQ(tool(dir.path(), "print 4-2").status, 1);  // an empty range

  const ToolRun json = tool(dir.path(), "list --format json --search vipers --sort record");
  ASSERT_EQ(json.status, 0) << shown(json);
  const Json listed = Json::parse(json.out);
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[2]["record"], 3);
  EXPECT_EQ(listed[2]["role"], "Netrunner");
  // The key has to be present with a null value, because operator[] on a const Json may not be
  // used with a missing key.
  EXPECT_TRUE(listed[2]["seed"].is_null());
  EXPECT_EQ(listed[2]["notes"], Json::array({"Rust Vipers, session 12"}));
}

}  // namespace

TEST(KorvanpcRoster, ARoleEditedOnASheetIsFoundByItsText) {
  // A role no edition has, as a sheet lets a user type it: --role finds it by its own text,
  // letter case and blanks aside, and a role of the edition still by its menu name.
  Folder dir;
  std::string bytes = gangFile();
  // Skips record 1 and writes at byte 26 of record 2. The text is padded to exactly the 12 bytes
  // it replaces; another length would shift every byte after it and break the record boundaries.
  bytes.replace(2048 + 26, 12, "Gang Boss   ");  // record 2's role field
  dir.write("Kornpc02.dat", bytes);
  EXPECT_EQ(e2e::korvanpc::listedRecords(dir.path(), "--role 'gang  boss'"), std::vector<int>{2});
  EXPECT_EQ(e2e::korvanpc::listedRecords(dir.path(), "--role GANGBOSS"), std::vector<int>{2});
  EXPECT_EQ(tool(dir.path(), "list --role wizard").status, 1);
}

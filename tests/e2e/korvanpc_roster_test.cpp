// korvanpc's gang commands against the built tool: counts per role, fixed fields and notes of
// generate; rerolled sections of stored characters; the search. The command lines of edit,
// reroll and delete and their refusals are rows of korvanpc_commands_test.cpp.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "korvanpc_support.h"

namespace {

using e2e::Folder;
using e2e::korvanpc::tool;
using e2e::korvanpc::ToolRun;
using Json = nlohmann::json;

// Standard output is cut to 600 characters so that a failed export of whole characters doesn't
// bury the status and the error text.
std::string shown(const ToolRun& r) {
  return "status " + std::to_string(r.status) + "\nstderr: " + r.err +
         "\nstdout: " + r.out.substr(0, 600);
}

// `args` is appended as typed, so it can be a record number such as "2". A bad status doesn't stop
// here: output that isn't JSON then makes parse throw, which fails the test as well.
Json exported(const Folder& dir, const std::string& args = "") {
  const ToolRun r = tool(dir.path(), "export --format json " + args);
  EXPECT_EQ(r.status, 0) << shown(r);
  return Json::parse(r.out);
}

TEST(KorvanpcRoster, GenerateCountsPerRolePinsAndNotes) {
  Folder dir;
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
    EXPECT_EQ(c["skills"][1]["value"], 9);
    EXPECT_EQ(c["notes"][0], "Rust Vipers");
    EXPECT_EQ(c["notes"][1], "two");
    // The implants' humanity loss stays what the roll gave.
    const Json& p = plain[i];
    const int loss = p["stats"]["EMP"].get<int>() - p["current"]["EMP"].get<int>();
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
}

TEST(KorvanpcRoster, RerolledSectionsKeepEveryOtherFieldAndReplay) {
  Folder dir;
  dir.write("Kornpc02.dat", e2e::korvanpc::gangFile());
  const Json before = exported(dir);
  struct Case {
    const char* section;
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
  for (const char* stat : {"REF", "BODY"})
    EXPECT_EQ(now["current"][stat].get<int>() - now["stats"][stat].get<int>(),
              was["current"][stat].get<int>() - was["stats"][stat].get<int>())
        << stat;
}

TEST(KorvanpcRoster, SearchIgnoresCaseAndAccentsAndListGivesJson) {
  Folder dir;
  dir.write("Kornpc02.dat", e2e::korvanpc::gangFile());
  ASSERT_EQ(tool(dir.path(), "edit 4 --set 'name=Zoë Mälzer' --set weapon=Smörgåsbord").status, 0);
  struct Case {
    const char* args;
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
  const ToolRun none = tool(dir.path(), "list --search nobody");
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("no stored character"), std::string::npos) << none.err;
  EXPECT_EQ(tool(dir.path(), "export --search nobody").status, 1);
  EXPECT_EQ(tool(dir.path(), "export 4-5 --search vipers").status, 1);
  EXPECT_EQ(tool(dir.path(), "list 3-9").status, 1);   // past the last record
  EXPECT_EQ(tool(dir.path(), "print 4-2").status, 1);  // an empty range

  const ToolRun json = tool(dir.path(), "list --format json --search vipers --sort record");
  ASSERT_EQ(json.status, 0) << shown(json);
  const Json listed = Json::parse(json.out);
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[2]["record"], 3);
  EXPECT_EQ(listed[2]["role"], "Netrunner");
  EXPECT_TRUE(listed[2]["seed"].is_null());
  EXPECT_EQ(listed[2]["notes"], Json::array({"Rust Vipers, session 12"}));
}

}  // namespace

TEST(KorvanpcRoster, ARoleEditedOnASheetIsFoundByItsText) {
  // A role no edition has, as a sheet lets a user type it: --role finds it by its own text,
  // letter case and blanks aside, and a role of the edition still by its menu name.
  Folder dir;
  std::string bytes = e2e::korvanpc::gangFile();
  bytes.replace(2048 + 26, 12, "Gang Boss   ");  // record 2's role field
  dir.write("Kornpc02.dat", bytes);
  EXPECT_EQ(e2e::korvanpc::listedRecords(dir.path(), "--role 'gang  boss'"), std::vector<int>{2});
  EXPECT_EQ(e2e::korvanpc::listedRecords(dir.path(), "--role GANGBOSS"), std::vector<int>{2});
  EXPECT_EQ(tool(dir.path(), "list --role wizard").status, 1);
}

// The companion tool and the programs on one data file, the programs in tmux: what the tool
// saves the program retrieves and what the program saves the tool exports, and the tool's
// printout of stored characters is byte for byte the program's.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "flow_support.h"
#include "korvanpc_support.h"

namespace {

using namespace e2e::flows;
using e2e::TmuxSession;
using e2e::korvanpc::tool;
using Json = nlohmann::json;

class KorvanpcWithPrograms : public ::testing::TestWithParam<EditionFlow> {};

std::string editionOf(const EditionFlow& e) {
  return std::string(e.dataFile) == "Kornpc02.dat" ? "2.0" : "1.0";
}

Json exported(const TmuxSession& s, const EditionFlow& e) {
  const auto r = tool(s.work().path(), "export --format json --edition " + editionOf(e));
  EXPECT_EQ(r.status, 0) << r.err;
  return Json::parse(r.out);
}

// The stored list of the program, waiting with these rows (role, name) from row 6.
::testing::AssertionResult listShows(const TmuxSession& s,
                                     const std::vector<std::pair<std::string, std::string>>& rows) {
  return s.waitFor(
      [&](const TmuxSession& t) {
        for (size_t i = 0; i < rows.size(); ++i)
          if (t.at(6 + static_cast<int>(i), 6, 42) !=
              padded(rows[i].first, 12) + std::string(5, ' ') + padded(rows[i].second, 25))
            return false;
        return true;
      },
      "the stored list");
}

TEST_P(KorvanpcWithPrograms, WhatTheToolSavesTheProgramRetrievesAndTheOtherWayRound) {
  const EditionFlow& e = GetParam();
  const Role& solo = e.roles[3];
  TmuxSession s;
  const auto saved = tool(s.work().path(),
                          "generate --seed 31 --count 2 --role solo --save "
                          "--format json --edition " +
                              editionOf(e));
  ASSERT_EQ(saved.status, 0) << saved.err;
  Json two = Json::parse(saved.out);
  std::vector<std::pair<std::string, std::string>> rows;
  for (const Json& c : two) rows.push_back({solo.name, c["name"].get<std::string>()});
  std::sort(rows.begin(), rows.end());
  const size_t firstListed = rows[0].second == two[0]["name"] ? 0 : 1;

  ASSERT_TRUE(startAtMenu(s, e));
  s.sendKeys(e.retrieveLetter);
  ASSERT_TRUE(listShows(s, rows));
  s.sendKeys("<Enter>");
  ASSERT_TRUE(onPage(s, 1));
  const Json& shown = two[firstListed];
  EXPECT_EQ(s.at(kNameField.row, kNameField.col, 25), padded(shown["name"], 25));
  EXPECT_EQ(s.at(kRoleField.row, kRoleField.col, 12), padded(solo.name, 12));
  const char* const stats[] = {"INT", "REF", "COOL", "TECH", "EMP", "ATT", "LUCK", "MOVE", "BODY"};
  for (int k = 0; k < 9; ++k)
    EXPECT_EQ(numberIn(s.at(e.stats[k].row, e.stats[k].col, 2)),
              shown["stats"][stats[k]].get<int>())
        << stats[k];
  s.sendKeys("<Esc>");
  ASSERT_TRUE(atMenu(s, e));

  // The program saves a Cop; the tool lists it first and exports it.
  ASSERT_TRUE(generate(s, e.roles[0].letter));
  ASSERT_TRUE(typeName(s, "Ada Tool"));
  ASSERT_TRUE(saveAndLeave(s, e));
  const Json three = exported(s, e);
  ASSERT_EQ(three.size(), 3u);
  Json stored = two[0];
  stored.erase("seed");
  EXPECT_EQ(three[0], stored) << "stored characters carry no seed";
  EXPECT_EQ(three[2]["name"], "Ada Tool");
  EXPECT_EQ(three[2]["role"], "Cop");
  EXPECT_EQ(e2e::korvanpc::listedRecords(s.work().path(), "--edition " + editionOf(e)).front(), 3);
}

TEST_P(KorvanpcWithPrograms, PrintsStoredCharactersByteForByteAsTheProgram) {
  const EditionFlow& e = GetParam();
  TmuxSession s;
  copyShipped(s, {e.formText, e.formFields});
  selectPlainPrinter(s);
  // A Cop then a Solo: the stored list shows them in record order.
  const auto saved = tool(s.work().path(),
                          "generate --seed 41 --count 2 --role cop --role solo "
                          "--save --format json --edition " +
                              editionOf(e));
  ASSERT_EQ(saved.status, 0) << saved.err;
  const Json two = Json::parse(saved.out);

  ASSERT_TRUE(startAtMenu(s, e));
  s.sendKeys(e.retrieveLetter);
  ASSERT_TRUE(listShows(s, {{"Cop", two[0]["name"]}, {e.roles[3].name, two[1]["name"]}}));
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    if (i == 1) s.sendKeys("<Down>");
    s.sendKeys("<F4>");
    ASSERT_TRUE(s.waitForText("Print Korva NPC Character ?"));
    EXPECT_TRUE(s.contains(two[i]["name"].get<std::string>()));
    ASSERT_TRUE(answer(s, "Print Korva NPC Character ?", "y"));
    ASSERT_TRUE(
        s.waitFor([](const TmuxSession& t) { return !t.contains("Printing Korva NPC Character"); },
                  "the printout to end"));
  }
  s.sendKeys("<Esc>");
  ASSERT_TRUE(atMenu(s, e));
  const std::string byProgram = s.work().read("LPT1.prn");
  ASSERT_FALSE(byProgram.empty());
  std::filesystem::remove(s.work() / "LPT1.prn");

  const auto printed = tool(s.work().path(), "print 1 2 --edition " + editionOf(e));
  ASSERT_EQ(printed.status, 0) << printed.err;
  EXPECT_EQ(printed.err, "printed 2 characters\n");
  EXPECT_TRUE(s.work().read("LPT1.prn") == byProgram) << s.work().read("LPT1.prn");
}

TEST_P(KorvanpcWithPrograms, ARunningProgramSeesWhatTheToolEditsAndDeletes) {
  const EditionFlow& e = GetParam();
  const std::string edition = " --edition " + editionOf(e);
  TmuxSession s;
  ASSERT_EQ(
      tool(s.work().path(), "generate --seed 51 --count 3 --role cop --save" + edition).status, 0);
  const Json three = exported(s, e);
  std::vector<std::pair<std::string, std::string>> rows;
  for (const Json& c : three) rows.push_back({"Cop", c["name"].get<std::string>()});
  std::sort(rows.begin(), rows.end());

  // The list is open when the tool renames the first character it shows: picking that one
  // finds the list changed, and the list built again shows the new name.
  ASSERT_TRUE(startAtMenu(s, e));
  s.sendKeys(e.retrieveLetter);
  ASSERT_TRUE(listShows(s, rows));
  int first = 1;
  while (three[static_cast<size_t>(first - 1)]["name"] != rows[0].second) ++first;
  const auto edited = tool(
      s.work().path(), "edit " + std::to_string(first) + " --set 'name=Aaron Edited'" + edition);
  ASSERT_EQ(edited.status, 0) << edited.err;
  s.sendKeys("<Enter>");
  ASSERT_TRUE(s.waitForText("The Stored NPC List Has Changed"));
  s.sendKeys("x");
  rows[0].second = "Aaron Edited";
  ASSERT_TRUE(listShows(s, rows));

  // The tool deletes the renamed one while the list shows it: deleting it from the list finds
  // the list changed, deletes nothing more, and the list built again has two rows.
  const auto deleted = tool(s.work().path(), "delete " + std::to_string(first) +
                                                 " --expect-name 'Aaron Edited'" + edition);
  ASSERT_EQ(deleted.status, 0) << deleted.err;
  s.sendKeys("<F3>");
  ASSERT_TRUE(answer(s, "Delete Korva NPC Character ?", "y"));
  ASSERT_TRUE(s.waitForText("The Stored NPC List Has Changed"));
  s.sendKeys("x");
  // The picker keeps its place from the list before, so the rows are looked for anywhere.
  ASSERT_TRUE(s.waitFor(
      [&](const TmuxSession& t) {
        return t.contains(rows[1].second) && t.contains(rows[2].second) &&
               !t.contains("Aaron Edited") && !t.contains("Has Changed");
      },
      "the list without the deleted character"));
  EXPECT_EQ(exported(s, e).size(), 2u);
  s.sendKeys("<Esc>");
  ASSERT_TRUE(atMenu(s, e));
}

INSTANTIATE_TEST_SUITE_P(Editions, KorvanpcWithPrograms, ::testing::ValuesIn(kFlows), flowName);

}  // namespace

// korvanpc on more characters than one block of its reading and writing (512 records): an
// import lands whole after what a file holds, byte for byte; duplicates are found in any block;
// list and export read the chosen records in any order across blocks.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "korvanpc_support.h"

namespace {

using e2e::Folder;
using e2e::korvanpc::tool;
using e2e::korvanpc::ToolRun;
using Json = nlohmann::json;

std::string shown(const ToolRun& r) {
  return "status " + std::to_string(r.status) + "\nstderr: " + r.err +
         "\nstdout: " + r.out.substr(0, 400);
}

// The names of a JSON document of characters or of list --format json, in order.
std::vector<std::string> namesOf(const std::string& json) {
  std::vector<std::string> names;
  for (const Json& c : Json::parse(json)) names.push_back(c["name"].get<std::string>());
  return names;
}

TEST(KorvanpcBatches, ImportAndExportOverManyBlocksInBothEditions) {
  for (const char* edition : {"2.0", "1.0"}) {
    SCOPED_TRACE(edition);
    const bool twenty = edition == std::string("2.0");
    const std::string dataFile = twenty ? "Kornpc02.dat" : "Kornpc01.dat";
    const std::string onEdition = std::string(" --edition ") + edition;
    Folder from, into;
    ASSERT_EQ(tool(from.path(), "generate --seed 3 --count 1300 --save --quiet" + onEdition).status,
              0);
    ASSERT_EQ(tool(from.path(), "export --format json --output all.json" + onEdition).status, 0);
    ASSERT_EQ(tool(into.path(), "generate --seed 9 --count 7 --save --quiet" + onEdition).status,
              0);
    const std::string held = into.read(dataFile);
    const std::string all = (from / "all.json").string();

    const ToolRun imported = tool(into.path(), "import " + dataFile + " " + all);
    ASSERT_EQ(imported.status, 0) << shown(imported);
    EXPECT_EQ(imported.err,
              "imported 1300 characters into " + dataFile + " as records 8 to 1307\n");
    EXPECT_EQ(into.read(dataFile), held + from.read(dataFile));

    // Every one of them is stored now, and nothing is written.
    const ToolRun again = tool(into.path(), "import " + dataFile + " " + all);
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.err, "korvanpc: " + dataFile +
                             " already holds these characters, as records 8, 9, 10, 11, 12, 13, "
                             "14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27 and 1280 "
                             "more; give --allow-duplicates to import them again\n");
    EXPECT_EQ(into.read(dataFile), held + from.read(dataFile));

    // The records in the order of their names, of the stored list and in an order of their
    // own, as list and export read them back from every block.
    const ToolRun byRecord = tool(into.path(), "list --format json --sort record" + onEdition);
    ASSERT_EQ(byRecord.status, 0) << shown(byRecord);
    const std::vector<std::string> stored = namesOf(byRecord.out);
    ASSERT_EQ(stored.size(), 1307u);
    std::vector<std::string> own;
    for (const int n : {1300, 1301, 1302, 1303, 1304, 1305, 1306, 1307, 5, 3, 700, 2, 4})
      own.push_back(stored[static_cast<size_t>(n - 1)]);
    EXPECT_EQ(
        namesOf(tool(into.path(), "export --format json 1300-1307 5 3 700 2-4" + onEdition).out),
        own);
    for (const std::string order : {" --sort name", " --sort role"})
      EXPECT_EQ(namesOf(tool(into.path(), "export --format json" + order + onEdition).out),
                namesOf(tool(into.path(), "list --format json" + order + onEdition).out))
          << order;
  }
}

}  // namespace

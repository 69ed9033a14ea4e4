// korvanpc's writing commands with one of their calls failing (EIO, once), call after call: the
// report must tell the file that is left. Failed (status 1): the next program finds the data
// file as it was. Done (0), or done but not confirmed on the disk (3, with a message saying so):
// the data file holds the change.
#include <gtest/gtest.h>

#include <fstream>

#include "support/test_support.h"
#include "sweep.h"

namespace {

using crash::fs::path;

// The command with the folder's data file: the value of a last --save, or else the first
// argument after the command's name.
std::vector<std::string> korvanpc(const path& folder, std::vector<std::string> args) {
  const std::string data = (folder / "Kornpc02.dat").string();
  if (args.back() == "--save")
    args.push_back(data);
  else
    args.insert(args.begin() + 1, data);
  args.insert(args.begin(), KORVA_KORVANPC);
  return args;
}

void prepare(const path& folder) {
  const crash::Outcome o =
      crash::run(korvanpc(folder, {"generate", "--count", "6", "--seed", "3", "--save"}), folder);
  ASSERT_TRUE(o.exited()) << o.describe();
  std::ofstream(folder / "Kornpc02.bak") << "an earlier backup";
  const crash::Outcome exported =
      crash::run({KORVA_KORVANPC, "export", (folder / "Kornpc02.dat").string(), "--format", "json",
                  "--output", (folder / "gang.json").string()},
                 folder);
  ASSERT_TRUE(exported.exited()) << exported.describe();
}

std::string dataIn(const path& folder) {
  return testing_support::readFile((folder / "Kornpc02.dat").string());
}

}  // namespace

TEST(LateFailure, EveryReportOfAWriteThatFailedOnceTellsTheFileLeft) {
  const struct {
    const char* name;
    std::vector<std::string> args;
  } commands[] = {
      {"generate", {"generate", "--count", "3", "--seed", "9", "--save"}},
      {"edit", {"edit", "2", "--set", "name=Edited NPC"}},
      {"reroll", {"reroll", "4", "--section", "stats", "--seed", "5"}},
      {"delete", {"delete", "3", "--yes"}},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir start;
    ASSERT_NO_FATAL_FAILURE(prepare(start.path()));
    const std::string before = dataIn(start.path());
    // The complete run, and how many calls it makes.
    testing_support::TempDir reference;
    crash::fs::copy(
        start.path(), reference.path(),
        crash::fs::copy_options::recursive | crash::fs::copy_options::overwrite_existing);
    const std::string tally = (reference.path() / "tally").string();
    ASSERT_TRUE(crash::run(korvanpc(reference.path(), c.args), reference.path(),
                           crash::stopEnvironment(reference.path(), 0, tally))
                    .exited());
    long calls = 0;
    std::ifstream(tally) >> calls;
    ASSERT_GT(calls, 0);
    crash::fs::remove(tally);
    const std::string after = dataIn(reference.path());
    ASSERT_NE(after, before);
    int unconfirmed = 0;
    for (long n = 1; n <= calls; ++n) {
      SCOPED_TRACE("call " + std::to_string(n) + " of " + std::to_string(calls) + " fails");
      testing_support::TempDir folder;
      crash::fs::copy(
          start.path(), folder.path(),
          crash::fs::copy_options::recursive | crash::fs::copy_options::overwrite_existing);
      std::vector<std::string> env = crash::stopEnvironment(folder.path(), n, "");
      env.push_back("KORVA_STOP_FAIL=1");
      const crash::Outcome o = crash::run(korvanpc(folder.path(), c.args), folder.path(), env);
      ASSERT_TRUE(o.exited() || o.exited(1) || o.exited(3)) << o.describe();
      // The next program puts right what is left, then the file is compared.
      const crash::Outcome listed = crash::run(korvanpc(folder.path(), {"list"}), folder.path());
      ASSERT_TRUE(listed.exited()) << listed.describe();
      const std::string left = dataIn(folder.path());
      if (o.exited(1)) {
        EXPECT_EQ(left, before) << o.describe();
      } else {
        EXPECT_EQ(left, after) << o.describe();
      }
      if (o.exited(3)) {
        ++unconfirmed;
        EXPECT_NE(o.errors.find("could not confirm the write reached the disk"), std::string::npos)
            << o.describe();
      }
    }
    EXPECT_GT(unconfirmed, 0);
  }
}

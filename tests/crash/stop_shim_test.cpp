// The stop shim itself: it counts the calls on the folder however the program names it, and no
// others, and it stops a program before the call, not after it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "crash/sweep.h"
#include "support/test_support.h"

namespace {

using crash::fs::path;

// The calls counted while the command runs in `cwd` with the shim watching `folder`.
long tally(const std::vector<std::string>& argv, const path& cwd, const path& folder) {
  testing_support::TempDir tallies;
  const crash::Outcome o =
      crash::run(argv, cwd, crash::stopEnvironment(folder, 0, tallies.file("n")));
  EXPECT_TRUE(o.exited()) << argv[0] << ": " << o.describe();
  long n = -1;
  std::ifstream(tallies.file("n")) >> n;
  return n;
}

TEST(CrashShim, CountsTheCallsOnTheFolderHoweverItIsNamed) {
  testing_support::TempDir dir, other, links;
  const path folder = dir.path();
  crash::fs::create_directory_symlink(folder, links.path() / "alias");
  const path alias = links.path() / "alias";
  const auto save = [](const path& in) {
    return std::vector<std::string>{KORVA_CRASH_DRIVER, in.string(), "save", "0", "Shim"};
  };
  const auto settings = [](const path& file) {
    return std::vector<std::string>{KORVA_KORVACFG, "--file", file.string(), "--graphics", "Y"};
  };
  // Each run starts from an empty folder.
  const auto counted = [&](const std::vector<std::string>& argv, const path& cwd,
                           const path& watched) {
    for (const auto& entry : crash::fs::directory_iterator(folder)) crash::fs::remove(entry);
    return tally(argv, cwd, watched);
  };
  const long direct = counted(save(folder), folder, folder);
  // Creating the file, writing the record: at least two.
  EXPECT_GE(direct, 2);
  EXPECT_EQ(counted(save(folder), folder, other.path()), 0) << "calls on another folder";
  EXPECT_EQ(counted(save(alias), folder, folder), direct) << "the folder named through a link";
  EXPECT_EQ(counted(save(folder), folder, alias), direct) << "the shim given a link";

  const long absolute = counted(settings(folder / "Korva.cfg"), links.path(), folder);
  EXPECT_GE(absolute, 2);
  EXPECT_EQ(counted(settings("Korva.cfg"), folder, folder), absolute) << "a relative name";
}

TEST(CrashShim, StopsJustBeforeTheCall) {
  testing_support::TempDir dir;
  const std::vector<std::string> settings{KORVA_KORVACFG, "--file", dir.file("Korva.cfg"),
                                          "--graphics", "Y"};
  // Before the first call nothing is created.
  const crash::Outcome first =
      crash::run(settings, dir.path(), crash::stopEnvironment(dir.path(), 1, ""));
  EXPECT_TRUE(first.killed()) << first.describe();
  EXPECT_TRUE(crash::snapshot(dir.path()).empty());
  // Past the last one the program ends as without the shim.
  testing_support::TempDir tallies;
  ASSERT_TRUE(
      crash::run(settings, dir.path(), crash::stopEnvironment(dir.path(), 0, tallies.file("n")))
          .exited());
  const crash::Snapshot complete = crash::snapshot(dir.path());
  long n = 0;
  std::ifstream(tallies.file("n")) >> n;
  crash::fs::remove(dir.file("Korva.cfg"));
  const crash::Outcome past =
      crash::run(settings, dir.path(), crash::stopEnvironment(dir.path(), n + 1, ""));
  EXPECT_TRUE(past.exited()) << past.describe();
  EXPECT_EQ(crash::snapshot(dir.path()), complete);
}

}  // namespace

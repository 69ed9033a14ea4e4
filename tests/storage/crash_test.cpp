// Kills the storage driver with SIGKILL at random moments of deletions and saves on a file of
// 9998 characters: after each kill the data file is the old one or the new one byte for byte,
// the backup is a complete earlier data file, and the next operation works. KORVA_CRASH_KILLS
// sets the number of kills (50 by default).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "storage_fixture.h"

using storage_test::character;
using storage_test::readFile;
using storage_test::writeBytes;

namespace {

constexpr int kLength = 2048;

// Runs the driver; killed after `delay` unless it ends first. Returns its wait status.
int runDriver(const std::string& dir, const std::vector<std::string>& args,
              std::chrono::microseconds delay, bool kill) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv{const_cast<char*>(KORVA_CRASH_DRIVER), const_cast<char*>(dir.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (kill) {
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// The data file after an operation run to its end on a copy of the folder.
std::string outcomeOf(const std::string& dir, const std::vector<std::string>& args) {
  testing_support::TempDir scratch;
  for (const char* name : {"Kornpc02.dat", "Kornpc02.bak"})
    if (std::filesystem::exists(dir + "/" + name))
      std::filesystem::copy_file(dir + "/" + name, scratch.file(name));
  const int status = runDriver(scratch.path().string(), args, {}, false);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << status << " " << args[0] << " " << args[1];
  return readFile(scratch.file("Kornpc02.dat"));
}

}  // namespace

TEST(Crash, AKilledDeletionOrSaveLeavesTheOldOrTheNewFileAndACompleteBackup) {
  const char* setting = std::getenv("KORVA_CRASH_KILLS");
  const int kills = setting ? std::max(1, std::atoi(setting)) : 50;
  testing_support::TempDir dir;
  const std::string data = dir.file("Kornpc02.dat");
  const std::string backup = dir.file("Kornpc02.bak");
  std::string bytes;
  for (int i = 1; i <= storage::kHighestRecord; ++i)
    bytes += character(editions::kLayout20, "Solo", "NPC " + std::to_string(i));
  writeBytes(data, bytes);

  std::mt19937 random(20261221);
  // Every data file seen so far: a backup must be one of them.
  std::set<std::string> earlier{bytes};
  int killedMidway = 0;
  for (int k = 0; k < kills; ++k) {
    const std::string old = readFile(data);
    const int count = static_cast<int>(old.size() / kLength);
    std::vector<std::string> args;
    // A new character only where the file has room for one; otherwise one is renamed.
    const bool fresh = random() % 2 && count < storage::kHighestRecord;
    if (k % 3 == 2)
      args = {"save", std::to_string(fresh ? 0 : 1 + random() % count),
              "Saved " + std::to_string(k)};
    else
      args = {"delete", std::to_string(1 + random() % count)};
    const std::string next = outcomeOf(dir.path().string(), args);
    const auto delay = std::chrono::microseconds(random() % 40000);
    const int status = runDriver(dir.path().string(), args, delay, true);
    if (WIFSIGNALED(status)) ++killedMidway;
    const std::string now = readFile(data);
    SCOPED_TRACE("kill " + std::to_string(k) + ": " + args[0] + " " + args[1]);
    ASSERT_TRUE(now == old || now == next) << "a torn data file of " << now.size() << " bytes";
    if (std::filesystem::exists(backup)) {
      const std::string b = readFile(backup);
      ASSERT_TRUE(earlier.count(b)) << "a backup of " << b.size() << " bytes that no data file was";
    }
    earlier.insert(now);
  }
  // The last state still takes an operation to its end.
  const int status = runDriver(dir.path().string(), {"delete", "1"}, {}, false);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::printf("%d kills, %d of them during the operation\n", kills, killedMidway);
  EXPECT_GT(killedMidway, 0);
}

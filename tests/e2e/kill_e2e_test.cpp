// Both programs in tmux, killed with SIGKILL a few fixed moments after the key that confirms a
// deletion or a save, then started again in the same folder: the stored list and the data file
// are the old or the new ones, and a backup is the data file from before on an inode of its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "flow_support.h"

namespace {

using namespace e2e::flows;
using e2e::TmuxSession;

// The moments after the confirming key, in milliseconds.
constexpr int kDelays[] = {0, 1, 3, 10};

const char* const kNames[] = {"Ann Able", "Bob Baker", "Cy Cole"};

class Kill : public ::testing::TestWithParam<EditionFlow> {
 protected:
  const EditionFlow& edition() const { return GetParam(); }

  // A stored Cop, every byte past the name and role blank.
  std::string record(const std::string& name) const {
    std::string r = "Y" + padded(name, 25) + padded("Cop", 12);
    r.resize(edition().recordLength, ' ');
    return r;
  }
  std::string prepared() const {
    std::string bytes;
    for (const char* name : kNames) bytes += record(name);
    return bytes;
  }
  static std::vector<std::string> rowsOf(const std::vector<std::string>& names) {
    std::vector<std::string> rows;
    for (const std::string& n : names) rows.push_back(listRow("Cop", n));
    return rows;
  }

  // Sends the confirming key, kills the program `delay` ms later and waits for it to end.
  static void confirmAndKill(TmuxSession& s, int delay) {
    s.sendKeys("y");
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    s.signal(SIGKILL);
    int status = 0;
    ASSERT_TRUE(s.waitForExit(status));
    EXPECT_EQ(status, 128 + SIGKILL);
  }

  // The program started again in the killed one's folder lists `old` or `fresh`; which one.
  ::testing::AssertionResult listsOneOf(const TmuxSession& killed,
                                        const std::vector<std::string>& old,
                                        const std::vector<std::string>& fresh, bool& isNew) const {
    TmuxSession again;
    again.start("cd '" + killed.work().path().string() + "' && " +
                e2e::programPath(edition().program));
    if (auto r = atMenu(again, edition()); !r) return r;
    again.sendKeys(edition().retrieveLetter);
    const auto shows = [](const TmuxSession& t, const std::vector<std::string>& rows) {
      for (size_t i = 0; i < rows.size(); ++i)
        if (t.at(6 + static_cast<int>(i), 6, 42) != rows[i]) return false;
      return t.at(6 + static_cast<int>(rows.size()), 6, 42) == std::string(42, ' ');
    };
    auto r = again.waitFor([&](const TmuxSession& t) { return shows(t, old) || shows(t, fresh); },
                           "the old or the new stored list");
    if (r) isNew = shows(again, fresh);
    return r;
  }

  // The data file is `old` or `fresh`; a backup is `old` on an inode of its own; nothing else
  // of the data file's is left in the folder.
  void checkFiles(const TmuxSession& s, const std::string& old, const std::string& fresh) const {
    const e2e::Folder& work = s.work();
    const std::string data = work.read(edition().dataFile);
    EXPECT_TRUE(data == old || data == fresh)
        << "a data file of " << data.size() << " bytes, neither old nor new";
    const std::filesystem::path backup = work / edition().backupFile;
    if (std::filesystem::exists(backup)) {
      EXPECT_EQ(work.read(edition().backupFile), old) << "the backup is not the file from before";
      struct stat a, b;
      ASSERT_EQ(stat(backup.c_str(), &a), 0);
      ASSERT_EQ(stat((work / edition().dataFile).c_str(), &b), 0);
      EXPECT_FALSE(a.st_dev == b.st_dev && a.st_ino == b.st_ino)
          << "the backup shares the data file's inode";
    }
    const std::string stem = std::filesystem::path(edition().dataFile).stem().string();
    for (const auto& entry : std::filesystem::directory_iterator(work.path())) {
      const std::string name = entry.path().filename().string();
      EXPECT_FALSE(name.rfind(stem, 0) == 0 && name != edition().dataFile &&
                   name != edition().backupFile)
          << "left over: " << name;
    }
  }
};

TEST_P(Kill, AKilledDeletionLeavesTheOldOrTheNewFile) {
  const std::string old = prepared();
  const std::string fresh = record(kNames[1]) + record(kNames[2]);
  int newSeen = 0;
  for (int delay : kDelays) {
    SCOPED_TRACE("killed " + std::to_string(delay) + " ms after the key");
    TmuxSession s;
    s.work().write(edition().dataFile, old);
    ASSERT_TRUE(startAtMenu(s, edition()));
    s.sendKeys(edition().retrieveLetter);
    ASSERT_TRUE(listShows(s, rowsOf({kNames[0], kNames[1], kNames[2]})));
    s.sendKeys("<F3>");
    ASSERT_TRUE(s.waitForText("Delete Korva NPC Character ?"));
    ASSERT_NO_FATAL_FAILURE(confirmAndKill(s, delay));
    bool isNew = false;
    ASSERT_TRUE(listsOneOf(s, rowsOf({kNames[0], kNames[1], kNames[2]}),
                           rowsOf({kNames[1], kNames[2]}), isNew));
    newSeen += isNew;
    checkFiles(s, old, fresh);
  }
  std::printf("deletion: the new file after %d of %zu kills\n", newSeen, std::size(kDelays));
}

TEST_P(Kill, AKilledSaveLeavesTheOldOrTheNewFile) {
  const std::string old = prepared();
  int newSeen = 0;
  for (int delay : kDelays) {
    SCOPED_TRACE("killed " + std::to_string(delay) + " ms after the key");
    TmuxSession s;
    s.work().write(edition().dataFile, old);
    ASSERT_TRUE(startAtMenu(s, edition()));
    ASSERT_TRUE(generate(s, edition().roles[0].letter));
    ASSERT_TRUE(typeName(s, "Dee Dawn"));
    s.sendKeys("<F2>");
    ASSERT_TRUE(s.waitForText("Save Korva NPC Character ?"));
    ASSERT_NO_FATAL_FAILURE(confirmAndKill(s, delay));
    bool isNew = false;
    ASSERT_TRUE(listsOneOf(s, rowsOf({kNames[0], kNames[1], kNames[2]}),
                           rowsOf({kNames[0], kNames[1], kNames[2], "Dee Dawn"}), isNew));
    newSeen += isNew;
    // The new file: the old one and the rolled character after it.
    const std::string data = s.work().read(edition().dataFile);
    const size_t len = edition().recordLength;
    const bool saved = data.size() == old.size() + len && data.compare(0, old.size(), old) == 0 &&
                       data.compare(old.size(), 26, "Y" + padded("Dee Dawn", 25)) == 0;
    checkFiles(s, old, saved ? data : old);
    EXPECT_EQ(saved, isNew) << "the list and the file disagree";
  }
  std::printf("save: the new file after %d of %zu kills\n", newSeen, std::size(kDelays));
}

INSTANTIATE_TEST_SUITE_P(Editions, Kill, ::testing::ValuesIn(kFlows), flowName);

}  // namespace

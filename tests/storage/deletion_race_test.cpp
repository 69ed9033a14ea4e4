// A deletion against other programs that open the data file while it runs: the new file takes
// the data name before the deletion's last step, and an open in that moment must neither take
// that step from under it nor see a half-made backup.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "storage_fixture.h"

using storage_test::App;
using storage_test::character;
using storage_test::kEdition20;
using storage_test::readFile;
using storage_test::writeBytes;

namespace {

// Another program on the same folder: its own file layer, trap and lock.
struct OtherCopy {
  explicit OtherCopy(const App& a)
      : plat(fs, clock, {{'D', a.dir.path().string()}}),
        data(plat.files, a.edition.layout, a.edition.storage, "D:\\") {
    plat.trap.install(&trap);
  }
  platform::FileSystem fs;
  testing_support::FixedClock clock;
  platform::Platform plat;
  testing_support::ScriptedTrap trap;
  storage::DataFile data;
};

// Runs a hook after each successful rename onto a name that contains `onto`.
struct HookedFileSystem : platform::FileSystem {
  std::string onto;
  std::function<void()> afterRename;
  int rename(const std::string& a, const std::string& b) override {
    const int r = FileSystem::rename(a, b);
    if (r == 0 && afterRename && b.find(onto) != std::string::npos) {
      auto hook = std::move(afterRename);
      afterRename = nullptr;
      hook();
    }
    return r;
  }
};

}  // namespace

TEST(DeletionRace, AnOpenBetweenTheRenamesWaitsAndLeavesTheLastStepToTheDeletion) {
  HookedFileSystem hooked;
  App a(kEdition20, &hooked);
  const auto& layout = a.edition.layout;
  const std::string first = character(layout, "Cop", "Gone");
  const std::string second = character(layout, "Solo", "Kept");
  writeBytes(a.dataPath(), first + second);

  OtherCopy other(a);
  other.plat.files.setLockWait(std::chrono::milliseconds(30));
  bool otherOpened = false;
  hooked.onto = a.edition.storage.dataFile;
  hooked.afterRename = [&] {
    // The new file has the data name; the old one is only the deletion's second name.
    try {
      other.data.count();
      otherOpened = true;
    } catch (const platform::AbandonAction&) {
    }
  };

  a.pos().recordNumber = 1;
  a.pos().recordImage = first;
  storage::Outcome outcome = storage::Outcome::Nothing;
  EXPECT_NO_THROW(outcome = a.data.remove(a.pos()));
  EXPECT_EQ(outcome, storage::Outcome::Done);
  EXPECT_EQ(a.trap.seen, std::vector<int>{});
  EXPECT_FALSE(otherOpened);
  EXPECT_EQ(other.trap.seen, std::vector<int>{platform::err::PermissionDenied});
  EXPECT_EQ(readFile(a.dataPath()), second);
  EXPECT_EQ(readFile(a.path(a.edition.storage.backupFile)), first + second);

  // Once the deletion is done the other copy opens the file as usual.
  other.trap.seen.clear();
  EXPECT_EQ(other.data.count(), 1);
  EXPECT_EQ(other.trap.seen, std::vector<int>{});
}

TEST(DeletionRace, EveryReportedDeletionAndOnlyThoseTookEffectWhileAnotherCopyKeepsOpening) {
  App a(kEdition20);
  const auto& layout = a.edition.layout;
  constexpr int kRecords = 400;
  std::string bytes;
  for (int i = 0; i < kRecords; ++i)
    bytes += character(layout, "Solo", "Name " + std::to_string(i));
  writeBytes(a.dataPath(), bytes);

  std::atomic<bool> stop{false};
  std::atomic<int> opens{0};
  std::thread opener([&] {
    OtherCopy other(a);
    while (!stop) {
      try {
        other.data.count();
        ++opens;
      } catch (const platform::AbandonAction&) {
      }
      // As a program starting again: a moment between opens, or the deletion could starve
      // waiting for the lock.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });

  int reported = 0;
  for (int i = 0; i < kRecords / 2; ++i) {
    a.trap.seen.clear();
    a.pos().recordNumber = 1;
    a.pos().recordImage =
        readFile(a.dataPath()).substr(0, static_cast<size_t>(layout.recordLength));
    try {
      if (a.data.remove(a.pos()) == storage::Outcome::Done) ++reported;
    } catch (const platform::AbandonAction&) {
    }
    EXPECT_EQ(a.trap.seen, std::vector<int>{}) << "deletion " << i;
  }
  stop = true;
  opener.join();

  EXPECT_GT(opens.load(), 0);
  EXPECT_EQ(reported, kRecords / 2);
  const std::string left = readFile(a.dataPath());
  EXPECT_EQ(left.size(), static_cast<size_t>(kRecords - reported) * layout.recordLength);
  EXPECT_EQ(left.substr(0, static_cast<size_t>(layout.recordLength)),
            character(layout, "Solo", "Name " + std::to_string(reported)));
}

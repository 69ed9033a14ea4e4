// The order in which each write operation changes and flushes its files: every step of the
// crash-safe orders is there for a crash at the step before it, and a missing flush cannot be
// seen by stopping the process, only by the order of the calls.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "storage_fixture.h"

using storage_test::App;
using storage_test::character;
using storage_test::kEdition20;
using storage_test::readFile;
using storage_test::writeBytes;
using Trace = std::vector<std::string>;

namespace {

// Records the calls that change or flush a file, each with the name of the file (a folder as
// "folder"), reads and locks left out.
class RecordingFileSystem : public platform::FileSystem {
 public:
  Trace trace;

  int open(const std::string& p, int flags, int mode) override {
    const int fd = FileSystem::open(p, flags, mode);
    if (fd >= 0) names_[fd] = (flags & O_DIRECTORY) ? "folder" : nameOf(p);
    if (fd >= 0 && (flags & O_EXCL)) trace.push_back("create " + names_[fd]);
    return fd;
  }
  long pwrite(int fd, const void* buf, size_t n, off_t off) override {
    note("write", fd);
    return FileSystem::pwrite(fd, buf, n, off);
  }
  int truncate(int fd, off_t len) override {
    note("cut", fd);
    return FileSystem::truncate(fd, len);
  }
  int fsync(int fd) override {
    note("flush", fd);
    return FileSystem::fsync(fd);
  }
  int dataSync(int fd) override {
    note("flush", fd);
    return FileSystem::dataSync(fd);
  }
  int rename(const std::string& a, const std::string& b) override {
    trace.push_back("rename " + nameOf(a) + " " + nameOf(b));
    return FileSystem::rename(a, b);
  }
  int unlink(const std::string& p) override {
    const int r = FileSystem::unlink(p);
    if (r == 0) trace.push_back("remove " + nameOf(p));
    return r;
  }
  int link(const std::string& a, const std::string& b) override {
    trace.push_back("link " + nameOf(a) + " " + nameOf(b));
    return FileSystem::link(a, b);
  }

 private:
  static std::string nameOf(const std::string& p) {
    return std::filesystem::path(p).filename().string();
  }
  void note(const char* what, int fd) {
    const std::string entry = std::string(what) + " " + names_[fd];
    // Several writes in a row to one file are one step.
    if (trace.empty() || trace.back() != entry || std::string(what) != "write")
      trace.push_back(entry);
  }
  std::map<int, std::string> names_;
};

}  // namespace

TEST(DurabilityOrder, EveryWriteFlushesEachStepBeforeTheNextDependsOnIt) {
  struct Case {
    const char* what;
    void (*run)(App&);
    Trace expected;
  } cases[] = {
      {"save",
       [](App& a) {
         a.open(2);
         a.record[2] = "Renamed";
         a.data.write(a.pos(), a.record);
       },
       {"create Kornpc02.jnl", "write Kornpc02.jnl", "flush Kornpc02.jnl", "flush folder",
        "write Kornpc02.dat", "flush Kornpc02.dat", "remove Kornpc02.jnl", "flush folder"}},
      {"append",
       [](App& a) {
         std::vector<editions::WorkingRecord> many(3);
         for (auto& r : many) r[2] = "Imported";
         int first = 0;
         a.data.append(many, first);
       },
       {"create Kornpc02.jnl", "write Kornpc02.jnl", "flush Kornpc02.jnl", "flush folder",
        "write Kornpc02.dat", "flush Kornpc02.dat", "remove Kornpc02.jnl", "flush folder"}},
      {"deletion",
       [](App& a) {
         a.open(2);
         a.data.remove(a.pos());
       },
       {"create Kornpc02.tmp", "write Kornpc02.tmp", "flush Kornpc02.tmp",
        "link Kornpc02.dat Kornpc02.bak.new", "rename Kornpc02.tmp Kornpc02.dat", "flush folder",
        "rename Kornpc02.bak.new Kornpc02.bak", "flush folder"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingFileSystem recording;
    App a(kEdition20, &recording);
    const auto& layout = a.edition.layout;
    writeBytes(a.dataPath(), character(layout, "Cop", "One") + character(layout, "Cop", "Two") +
                                 character(layout, "Cop", "Three"));
    recording.trace.clear();
    c.run(a);
    EXPECT_EQ(a.trap.seen, std::vector<int>{});
    EXPECT_EQ(recording.trace, c.expected);
  }
}

TEST(DurabilityOrder, ADeletionWhoseRenameFailsKeepsThePreviousGenerationAsBackup) {
  // The copy's rename over the data file comes before the second name becomes the backup: a
  // deletion that fails there leaves the backup of the deletion before it.
  App a(kEdition20);
  const auto& layout = a.edition.layout;
  const std::string start = character(layout, "Cop", "One") + character(layout, "Cop", "Two");
  writeBytes(a.dataPath(), start);
  writeBytes(a.path("Kornpc02.bak"), "the generation before");
  a.fs.fail("rename", {EIO, 0, 1, "Kornpc02.tmp"});
  a.open(2);
  EXPECT_THROW(a.data.remove(a.pos()), platform::AbandonAction);
  EXPECT_EQ(readFile(a.dataPath()), start);
  EXPECT_EQ(readFile(a.path("Kornpc02.bak")), "the generation before");
  EXPECT_FALSE(std::filesystem::exists(a.path("Kornpc02.bak.new")));
}

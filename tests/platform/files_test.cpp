// The file service: name resolution, records, and faults handed to the trap.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/platform.h"
#include "support/faulty_filesystem.h"
#include "support/fixed_clock.h"
#include "support/test_support.h"

using namespace platform;
using testing_support::FaultyFileSystem;
using testing_support::ScriptedTrap;
using testing_support::TempDir;

namespace {

// The platform is built from the folder, the file system and the clock, so they are declared
// before it. Drive D: is the temporary folder, and no other drive exists.
struct Fixture {
  TempDir dir;
  FaultyFileSystem fs;
  testing_support::FixedClock clock;
  Platform plat{fs, clock, {{'D', dir.path().string()}}};
  ScriptedTrap trap;
  // Replaces the trap of the startup phase, so that faults are recorded in `seen` and answered
  // from the script.
  Fixture() { plat.trap.install(&trap); }
};

}  // namespace

// Several system errors share one number. For ENOENT the flag decides: 53 when the file is
// missing, 76 when its folder is.
TEST(ErrorNumbers, FromErrno) {
  struct Case {
    int e;
    bool pathMissing;
    int want;
  } cases[] = {{ENOSPC, false, 61},      {EDQUOT, false, 61}, {EFBIG, false, 61},
               {EACCES, false, 70},      {EPERM, false, 70},  {EROFS, false, 70},
               {EWOULDBLOCK, false, 70}, {ENOENT, false, 53}, {ENOENT, true, 76},
               {ENOTDIR, false, 76},     {EIO, false, 57},    {ENXIO, false, 68}};
  for (auto c : cases) EXPECT_EQ(errorNumberFor(c.e, c.pathMissing), c.want) << c.e;
}

// An existing file is found whatever the letter case and resolves to its real spelling, while a
// new name keeps the spelling it was given.
TEST(Files, DriveLettersAndLetterCase) {
  Fixture f;
  std::ofstream(f.dir.file("KORVA02.HL")) << "x";
  std::string path;
  ASSERT_EQ(f.plat.files.resolve("D:\\Korva02.hl", path), 0);
  EXPECT_EQ(path, f.dir.file("KORVA02.HL"));
  ASSERT_EQ(f.plat.files.resolve("D:\\New.dat", path), 0);
  EXPECT_EQ(path, f.dir.file("New.dat"));
  EXPECT_EQ(f.plat.files.resolve("E:\\Kornpc02.dat", path), err::DiskNotReady);
  EXPECT_TRUE(f.plat.files.PRESENT("D:\\korva02.HL"));
  // A drive that does not exist, an empty name and a bare folder all count as absent.
  EXPECT_FALSE(f.plat.files.PRESENT("E:\\korva02.HL"));
  EXPECT_FALSE(f.plat.files.PRESENT(""));
  EXPECT_FALSE(f.plat.files.PRESENT("D:\\"));
}

TEST(Files, RecordsRoundTripAndReadPastEndGivesZeros) {
  Fixture f;
  {
    RandomFile file(f.plat.files, "D:\\r.dat", 4);
    EXPECT_EQ(f.plat.files.openCount(), 1u);
    // Record numbers start at 1, so with 4 bytes each, record 2 covers bytes 4 to 7. The text is
    // cut to "abcd", and the skipped record 1 reads as zeros.
    file.writeRecord(2, "abcdef");
    EXPECT_EQ(file.readRecord(2), "abcd");
    EXPECT_EQ(file.readRecord(1), std::string(4, '\0'));
    EXPECT_EQ(file.readRecord(3), std::string(4, '\0'));
    // The file is 8 bytes long, which makes 2 records; reading record 3 past the end did not
    // lengthen it.
    EXPECT_EQ(file.recordCount(), 2);
  }
  // The file was closed when it went out of scope.
  EXPECT_EQ(f.plat.files.openCount(), 0u);
}

// With records of 10 bytes, 16 bytes leave 6 over and count as 2. At 15 the rest is exactly half
// and is not counted, which gives 1.
TEST(Files, RecordCountCountsAPartialRecordOverHalf) {
  for (auto [bytes, want] :
       {std::pair{16, 2}, std::pair{15, 1}, std::pair{14, 1}, std::pair{0, 0}}) {
    Fixture f;
    std::ofstream(f.dir.file("p.dat")) << std::string(bytes, 'x');
    RandomFile file(f.plat.files, "D:\\p.dat", 10);
    EXPECT_EQ(file.recordCount(), want) << bytes;
  }
}

TEST(Files, RetryRepeatsTheFailedWriteOnce) {
  Fixture f;
  RandomFile file(f.plat.files, "D:\\r.dat", 4);
  // The 1 limits the fault to a single call, so the repeated write succeeds; the test below uses
  // -1 for a fault that stays.
  f.fs.fail("pwrite", {ENOSPC, 0, 1, ""});
  f.trap.answers = {Recovery::Retry};
  file.writeRecord(1, "wxyz");
  EXPECT_EQ(f.trap.seen, std::vector<int>{61});
  // One call that failed and one that repeated it. The length of 4 then shows that the record was
  // written in its place and not added a second time.
  EXPECT_EQ(f.fs.calls("pwrite"), 2);
  EXPECT_EQ(file.readRecord(1), "wxyz");
  EXPECT_EQ(file.length(), 4);
}

TEST(Files, AbandonUnwindsAndCloseAllClosesEverything) {
  Fixture f;
  RandomFile a(f.plat.files, "D:\\a.dat", 4);
  RandomFile b(f.plat.files, "D:\\b.dat", 4);
  // No answers are scripted here, so the trap abandons the action and the read ends in an
  // exception.
  f.fs.fail("pread", {EIO, 0, -1, ""});
  EXPECT_THROW(a.readRecord(1), AbandonAction);
  EXPECT_EQ(f.trap.seen, std::vector<int>{57});
  // The exception leaves both files open, since `a` and `b` are still in scope. closeAll() has to
  // close them while their objects live on.
  f.plat.files.closeAll();
  EXPECT_EQ(f.plat.files.openCount(), 0u);
}

TEST(Files, MissingDirectoryIsPathNotFound) {
  Fixture f;
  EXPECT_THROW(f.plat.files.readAll("D:\\nowhere\\x.frm"), AbandonAction);
  EXPECT_THROW(f.plat.files.readAll("D:\\x.frm"), AbandonAction);
  // The missing folder gives 76 and the missing file in an existing folder 53, in the order of the
  // two calls.
  EXPECT_EQ(f.trap.seen, (std::vector<int>{76, 53}));
}

TEST(Files, LockHeldElsewhereIsASharingConflict) {
  Fixture f;
  RandomFile first(f.plat.files, "D:\\l.dat", 4, RandomFile::Lock::Exclusive);
  // The lock conflicts even within one process, as it belongs to the open file.
  EXPECT_THROW(RandomFile(f.plat.files, "D:\\l.dat", 4, RandomFile::Lock::Exclusive),
               AbandonAction);
  EXPECT_EQ(f.trap.seen, std::vector<int>{70});
  // The failed open must not leave its own file behind, so just the first one is counted.
  EXPECT_EQ(f.plat.files.openCount(), 1u);
}

// No trap is installed here, so the platform's first one is in force, and it ends startup instead
// of asking for an answer.
TEST(Trap, StartupTrapEndsStartup) {
  testing_support::FixedClock clock;
  Platform plat(realFileSystem(), clock);
  EXPECT_THROW(plat.trap.raise(53), StartupFailure);
}

TEST(Files, ReadOnlyOpensAWriteProtectedFileAndCreatesNothing) {
  Fixture f;
  std::ofstream(f.dir.file("ro.hl")) << "abcd";
  // Without write permission, an open that asked for writing would normally be refused.
  std::filesystem::permissions(f.dir.file("ro.hl"), std::filesystem::perms::owner_read);
  {
    RandomFile file(f.plat.files, "D:\\ro.hl", 4, RandomFile::Lock::None,
                    RandomFile::Access::ReadOnly);
    EXPECT_EQ(file.readRecord(1), "abcd");
  }
  EXPECT_THROW(RandomFile(f.plat.files, "D:\\none.hl", 4, RandomFile::Lock::None,
                          RandomFile::Access::ReadOnly),
               AbandonAction);
  EXPECT_EQ(f.trap.seen, std::vector<int>{53});
  // Opening for reading reports the missing file as 53 and must not create an empty one in its
  // place.
  EXPECT_FALSE(std::filesystem::exists(f.dir.file("none.hl")));
}

TEST(Files, ShippedFilesComeFromTheWorkingFolderFirstThenTheShippedFolder) {
  using Named = std::vector<std::pair<std::string, std::string>>;
  // An empty `content` marks a file that must not be found; such a case then expects `error` from
  // the trap.
  struct Case {
    const char* what;
    Named work, shipped;
    std::string name;
    bool shippedUnreadable = false;
    std::string content = "";       // what readAll gives; "" when the file is missing
    int error = err::FileNotFound;  // what reading a missing file reports
  } cases[] = {
      {"only shipped", {}, {{"KORVA02.HL", "share"}}, "KORVA02.HL", false, "share"},
      {"both: the working folder wins",
       {{"KORVA02.HL", "work"}},
       {{"KORVA02.HL", "share"}},
       "KORVA02.HL",
       false,
       "work"},
      {"working copy in other letter case",
       {{"korva02.hl", "work"}},
       {{"KORVA02.HL", "share"}},
       "KORVA02.HL",
       false,
       "work"},
      {"shipped copy in other letter case",
       {},
       {{"Korva02.frm", "form"}},
       "korva02.FRM",
       false,
       "form"},
      {"not a shipped file", {}, {{"Korva.cfg", "cfg"}}, "Korva.cfg"},
      {"a name with a folder",
       {},
       {{"KORVA02.HL", "share"}},
       "sub/KORVA02.HL",
       false,
       "",
       err::PathNotFound},
      {"unreadable shipped copy", {}, {{"KORVA02.HL", "share"}}, "KORVA02.HL", true},
      {"shipped folder missing", {}, {}, "KORVA02.HL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir work, share;
    // Makes `work` the working folder until the end of the loop body. Declared after the folders,
    // it goes first, so the old folder is back before they are removed.
    testing_support::ChangeDir in(work.path());
    FaultyFileSystem fs;
    testing_support::FixedClock clock;
    Platform plat{fs, clock};
    ScriptedTrap trap;
    plat.trap.install(&trap);
    for (const auto& [name, text] : c.work) std::ofstream(work.file(name)) << text;
    for (const auto& [name, text] : c.shipped) std::ofstream(share.file(name)) << text;
    // The path limits the fault to the shipped folder. The refused open then counts as a missing
    // file, so the case expects 53 and not the 70 of a denied access.
    if (c.shippedUnreadable) fs.fail("open", {EACCES, 0, -1, share.path().string()});
    // A case that ships nothing gets a folder that does not exist, which must act like an empty
    // one.
    const std::string folder = c.shipped.empty() ? share.file("none") : share.path().string();
    // Just these names are looked up in the shipped folder, in any letter case. That is why
    // "Korva.cfg" is not found although a copy lies there.
    plat.files.setShippedFiles(folder, {"KORVA02.HL", "Korva02.FRM"});

    // PRESENT has to agree with readAll, so that a file reported as there can also be read.
    EXPECT_EQ(plat.files.PRESENT(c.name), !c.content.empty());
    if (!c.content.empty()) {
      EXPECT_EQ(plat.files.readAll(c.name), c.content);
    } else {
      EXPECT_THROW(plat.files.readAll(c.name), AbandonAction);
      EXPECT_EQ(trap.seen, std::vector<int>{c.error});
    }
  }
}

// A replacement puts the new bytes under the name on a file of their own (an old descriptor
// keeps the old bytes), follows a link to the file it names, leaves no temporary beside it, and
// hands a failure to the trap with the old file untouched.
TEST(Files, ReplacePutsANewFileInPlaceOrLeavesTheOldOne) {
  Fixture f;
  const std::string cfg = f.dir.file("Korva.cfg");
  std::ofstream(cfg, std::ios::binary) << "old";
  // Opened before the replacement but read after it, so it shows whether the old file was
  // overwritten or a new one put in its place.
  std::ifstream before(cfg, std::ios::binary);
  f.plat.files.replace("D:\\KORVA.CFG", "new bytes");
  EXPECT_EQ(testing_support::readFile(cfg), "new bytes") << "the name in its existing case";
  std::string seen;
  before >> seen;
  EXPECT_EQ(seen, "old");
  // The link names its target relative to its own folder, so the target has to be looked up there
  // and not in the working folder.
  std::filesystem::create_symlink("Korva.cfg", f.dir.file("link.cfg"));
  f.plat.files.replace("D:\\link.cfg", "through the link");
  EXPECT_EQ(testing_support::readFile(cfg), "through the link");
  EXPECT_TRUE(std::filesystem::is_symlink(f.dir.file("link.cfg")));
  // Two entries remain, Korva.cfg and the link, so no temporary file was left over.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.dir.path()), {}), 2);

  EXPECT_THROW(f.plat.files.replace("D:\\nowhere\\Korva.cfg", "x"), AbandonAction);
  // A folder under the name cannot be replaced by a file and is reported as 75.
  std::filesystem::create_directory(f.dir.file("folder.cfg"));
  EXPECT_THROW(f.plat.files.replace("D:\\folder.cfg", "x"), AbandonAction);
  // Fails the step that puts the new file in place, when the new bytes are already written
  // elsewhere.
  f.fs.fail("replace", {ENOSPC, 0, 1, "Korva.cfg"});
  EXPECT_THROW(f.plat.files.replace("D:\\Korva.cfg", "x"), AbandonAction);
  EXPECT_EQ(f.trap.seen, (std::vector<int>{76, 75, 61}));
  // Still the text of the last replacement that succeeded.
  EXPECT_EQ(testing_support::readFile(cfg), "through the link");
}

// Replacing a file through an exclusive temporary (links planted at temporary names, a user's
// link to the file, failed writes, leftovers, modes, devices) and the pending undo steps that a
// fatal signal runs.
#include "platform/file_replacement.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include "platform/pending_undo.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using platform::FileReplacement;
using platform::FileWriteError;
using platform::PendingUndo;
using testing_support::readFile;
using testing_support::TempDir;

// Cuts an existing file to nothing before writing and follows a link at `path`. The stream is a
// temporary object that dies at the end of the statement, so the bytes are in the file when the
// function returns.
void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Comparing the whole set of names catches a stray temporary, and a set makes the order in which
// the folder is listed irrelevant.
std::set<std::string> namesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

// A text of `size` bytes that differs from one block to the next.
std::string textOf(size_t size) {
  std::string s(size, ' ');
  // The quotient moves the alphabet on by one extra letter after 4093 bytes: byte 4092 is 'k' and
  // byte 4093 is 'm', not 'l'. A piece written twice or out of place therefore shows up in a
  // comparison.
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + (i / 4093 + i) % 26);
  return s;
}

// There is no finish before commit here, so commit itself has to write out what the stream still
// holds.
void replace(const std::string& target, const std::string& bytes) {
  FileReplacement r(target);
  r.stream() << bytes;
  r.commit();
}

// Runs `body` in a forked child and gives its wait status; the child ends with _exit(body()).
int inChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  // _exit skips the parent's destructors and exit handlers, so the child neither deletes the
  // parent's TempDir nor flushes output buffers it inherited. Limits and signal settings made in
  // `body` end with the child.
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// -1 stands for a child ended by a signal; a real exit status lies between 0 and 255 and cannot be
// mistaken for it.
int exitCode(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FileReplacement, WritesTheNewVersionInPlaceAndLeavesNothingElse) {
  TempDir dir;
  const std::string target = dir.file("big.json");
  writeFile(target, "old");
  // Small pieces and pieces larger than a block, as the writers hand them over.
  const std::string block = textOf(3 << 20);
  FileReplacement r(target);
  EXPECT_FALSE(r.direct());
  // Beside the target the temporary is on the same file system, which a rename into place needs.
  EXPECT_EQ(fs::path(r.temporary()).parent_path(), dir.path());
  r.stream() << "[" << block << "," << block.substr(7, 1000) << "]";
  // finish and commit are separate steps: after finish the target must still read "old", and only
  // commit may change it.
  r.finish();
  EXPECT_EQ(readFile(target), "old") << "in place only on commit";
  r.commit();
  EXPECT_EQ(readFile(target), "[" + block + "," + block.substr(7, 1000) + "]");
  EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"big.json"});
}

TEST(FileReplacement, ALinkAtATemporaryNameIsNeverFollowed) {
  TempDir dir;
  const std::string target = dir.file("out.txt");
  writeFile(dir.path() / "victim", "keep");
  // The fixed names earlier versions of the tools wrote first, and names of the temporaries'
  // own pattern, which the sweep of leftovers meets.
  const std::vector<std::string> planted = {"out.txt.partial",       "out.txt.part",
                                            "out.txt.new",           "out.txt.tmp",
                                            ".out.txt.AAAAAAAA.tmp", ".out.txt.zz99ZZ00.tmp"};
  for (const std::string& name : planted)
    fs::create_symlink(dir.path() / "victim", dir.path() / name);
  // Opening this name with plain O_CREAT would follow the link and create "nowhere", so the last
  // check of the loop body shows whether that happened.
  fs::create_symlink(dir.path() / "nowhere", dir.path() / ".out.txt.Dangling.tmp");
  // The pass without an old file has to come first, because its commit creates the target.
  for (const bool exists : {false, true}) {
    SCOPED_TRACE(exists ? "over an old file" : "a new file");
    if (exists) writeFile(target, "old");
    {
      FileReplacement r(target);
      // symlink_status looks at the name itself; a plain status would follow a link and report the
      // victim as a regular file.
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(r.temporary())));
      EXPECT_TRUE(FileReplacement::isTemporaryOf(fs::path(r.temporary()).filename(), "out.txt"));
      r.stream() << "new";
      r.commit();
    }
    EXPECT_EQ(readFile(target), "new");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
    EXPECT_EQ(readFile(dir.file("victim")), "keep");
    for (const std::string& name : planted) EXPECT_TRUE(fs::is_symlink(dir.path() / name)) << name;
    EXPECT_TRUE(fs::is_symlink(dir.path() / ".out.txt.Dangling.tmp"));
    EXPECT_FALSE(fs::exists(dir.path() / "nowhere")) << "a dangling link is not made a file";
  }
}

TEST(FileReplacement, AUsersLinkIsReplacedThroughAndStays) {
  TempDir dir;
  // The real files live one folder below the links, so a temporary made beside the link instead of
  // beside its final file would be noticed.
  fs::create_directory(dir.path() / "kept");
  writeFile(dir.path() / "kept/real.json", "old");
  // A relative link to a relative link to the file, and a link whose file does not exist yet.
  fs::create_symlink("kept/real.json", dir.path() / "hop");
  // Two hops: data.json leads to hop, and hop to kept/real.json. Each relative target is resolved
  // from the folder that holds the link.
  fs::create_symlink("hop", dir.path() / "data.json");
  fs::create_symlink("kept/later.json", dir.path() / "later.json");
  {
    FileReplacement r(dir.file("data.json"));
    EXPECT_EQ(fs::path(r.temporary()).parent_path(), dir.path() / "kept")
        << "beside the file the links lead to";
    r.stream() << "new";
    r.commit();
  }
  // The link dangles at this point, so the replacement has to create kept/later.json and must not
  // put a regular file where the link is.
  replace(dir.file("later.json"), "made");
  EXPECT_TRUE(fs::is_symlink(dir.path() / "data.json"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "hop"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "later.json"));
  EXPECT_EQ(readFile(dir.file("kept/real.json")), "new");
  EXPECT_EQ(readFile(dir.file("kept/later.json")), "made");
  EXPECT_EQ(namesIn(dir.path() / "kept"), (std::set<std::string>{"later.json", "real.json"}));
}

TEST(FileReplacement, AFailureLeavesTheOldFileAndNoTemporary) {
  TempDir dir;
  const std::string target = dir.file("out.txt");
  // Checks both halves of a clean failure: the old content is intact and no other name is left in
  // the folder. It is run after each kind of failure below.
  const auto oldOnly = [&] {
    EXPECT_EQ(readFile(target), "old");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"out.txt"});
  };
  writeFile(target, "old");

  // Given up before commit, as every error path of a caller does.
  {
    // Leaving the scope without commit is the whole test: the destructor has to remove the
    // temporary.
    FileReplacement r(target);
    r.stream() << textOf(3 << 20);
  }
  oldOnly();

  // A write past the file size limit, in a child that has the limit and survives it.
  const int status = inChild([&] {
    // By default SIGXFSZ would kill the child at the limit. Ignored, it lets the write fail with
    // EFBIG, which the code under test can report.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1 << 20, 1 << 20};
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
      FileReplacement r(target);
      // The text is 3 MiB and the limit 1 MiB, so the write must fail. Whether the error comes out
      // here or in commit does not matter, as both are inside the try.
      r.stream() << textOf(3 << 20);
      r.commit();
    } catch (const FileWriteError& e) {
      // The error has to name the target the caller asked for, not the temporary that was being
      // written.
      return e.error() == EFBIG && e.path() == target &&
                     std::string(e.what()) == target + ": file size limit reached"
                 ? 0
                 : 2;
    }
    return 1;
  });
  EXPECT_EQ(exitCode(status), 0) << "0: refused with EFBIG, 1: not refused, 2: other error";
  oldOnly();

  // A target that cannot be replaced: a folder, a missing folder.
  fs::create_directory(dir.path() / "folder");
  const struct Case {
    std::string target;
    int error;
  } cases[] = {{dir.file("folder"), EISDIR}, {dir.file("missing/out.txt"), ENOENT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    try {
      // The constructor itself must refuse these targets, before a byte is written.
      FileReplacement r(c.target);
      ADD_FAILURE() << "not refused";
    } catch (const FileWriteError& e) {
      EXPECT_EQ(e.error(), c.error) << e.what();
    }
  }
  // oldOnly compares the complete list of names, so the folder made for the cases has to go first.
  fs::remove(dir.path() / "folder");
  oldOnly();
}

TEST(FileReplacement, LeftoversAreRemovedOnlyWhenTheyAreFilesNobodyHolds) {
  TempDir dir;
  const std::string target = dir.file("out.txt");
  writeFile(target, "old");
  writeFile(dir.path() / "victim", "keep");
  writeFile(dir.path() / ".out.txt.ABCDefgh.tmp", "left by a killed run");
  writeFile(dir.path() / ".out.txt.12345678.tmp", "left too");
  fs::create_symlink(dir.path() / "victim", dir.path() / ".out.txt.LinkLink.tmp");
  fs::create_directory(dir.path() / ".out.txt.FolderXX.tmp");
  // Names that are not temporaries of out.txt.
  const std::vector<std::string> others = {".other.txt.ABCDefgh.tmp", ".out.txt.ABC.tmp",
                                           ".out.txt.ABCD-fgh.tmp", "out.txt.ABCDefgh.tmp"};
  for (const std::string& name : others) writeFile(dir.path() / name, "not ours");

  FileReplacement running(target);  // another replacement of the same file, still under way
  running.stream() << "in progress";
  // By the end of this call the sweep has run while `running` still holds its temporary. `running`
  // is never committed, so the target keeps "new".
  replace(target, "new");
  EXPECT_EQ(readFile(target), "new");
  EXPECT_FALSE(fs::exists(dir.path() / ".out.txt.ABCDefgh.tmp"));
  EXPECT_FALSE(fs::exists(dir.path() / ".out.txt.12345678.tmp"));
  EXPECT_TRUE(fs::exists(running.temporary())) << "held by a running replacement";
  EXPECT_TRUE(fs::is_symlink(dir.path() / ".out.txt.LinkLink.tmp"));
  EXPECT_EQ(readFile(dir.file("victim")), "keep");
  EXPECT_TRUE(fs::is_directory(dir.path() / ".out.txt.FolderXX.tmp"));
  for (const std::string& name : others) EXPECT_EQ(readFile(dir.file(name)), "not ours") << name;
}

TEST(FileReplacement, AnOldFileKeepsItsModeAndANewOneFollowsTheUmask) {
  TempDir dir;
  const std::string target = dir.file("settings");
  // 07777 drops the file type bits and keeps permissions, set-id and sticky bits. A failed stat
  // gives 0, which none of the expected modes equals.
  const auto modeOf = [&] {
    struct stat st;
    return ::stat(target.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
  };
  // 0444 has to come last: writeFile reopens the file left by the pass before, and an ordinary
  // user could not open a read-only one for writing.
  for (const mode_t mode : {0600, 0640, 0755, 0444}) {
    writeFile(target, "old");
    fs::permissions(target, static_cast<fs::perms>(mode));
    replace(target, "new");
    EXPECT_EQ(modeOf(), mode) << std::oct << mode;
    EXPECT_EQ(readFile(target), "new");
  }
  for (const mode_t mask : {022, 077, 002}) {
    // Without an old file there is no mode to keep, so the umask decides.
    fs::remove(target);
    // The umask belongs to the whole process, so it is put back straight after the one call that
    // needs it.
    const mode_t old = ::umask(mask);
    replace(target, "new");
    ::umask(old);
    // New files start from 0644, giving 0644, 0600 and 0644 for the three masks. Mask 002 tells
    // this from a start at 0666, which would give 0664.
    EXPECT_EQ(modeOf(), 0644 & ~mask) << std::oct << mask;
  }
}

TEST(FileReplacement, DevicesAndPipesAreWrittenDirectly) {
  TempDir dir;
  {
    FileReplacement r("/dev/null");
    EXPECT_TRUE(r.direct());
    r.stream() << textOf(2 << 20);
    r.commit();
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  const std::string fifo = dir.file("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  // Opening a pipe for writing blocks until a reader opens it, so the reader needs its own thread.
  // It sees the end of the data only once the writer has closed the pipe.
  std::thread reader([&] { received = readFile(fifo); });
  {
    FileReplacement r(fifo);
    EXPECT_TRUE(r.direct());
    r.stream() << "through the pipe";
    r.commit();
  }
  // `received` belongs to the reader thread until the join; it must not be read earlier.
  reader.join();
  EXPECT_EQ(received, "through the pipe");
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"pipe"});

  try {
    FileReplacement r("/dev/full");
    // One byte may well sit in a buffer, so the failure can surface as late as commit. It must be
    // thrown there and not be lost in the destructor.
    r.stream() << "x";
    r.commit();
    ADD_FAILURE() << "a full device took the write";
  } catch (const FileWriteError& e) {
    EXPECT_EQ(e.error(), ENOSPC);
    EXPECT_EQ(std::string(e.what()), "/dev/full: disk full");
  }
}

TEST(PendingUndo, StepsRunOnceNewestFirstAndOnlyWhileRegistered) {
  TempDir dir;
  const std::string data = dir.file("data"), journal = dir.file("journal");
  writeFile(data, "0123456789ABCDEF");
  const int fd = ::open(data.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  for (const char* name : {"journal", "a", "b", "released", "dropped"})
    writeFile(dir.file(name), "x");
  {
    PendingUndo a = PendingUndo::removeFile(dir.file("a"));
    // The failing step must not keep the steps registered before it from running: "a" is older and
    // still has to disappear.
    PendingUndo missing = PendingUndo::removeFile(dir.file("never there"));  // fails: ENOENT
    // Two cuts of one file: run newest first, the older one (to 10 bytes) comes last and leaves
    // the file 10 bytes long, zeros where the newer one cut.
    PendingUndo toTen = PendingUndo::cutBack(fd, 10, "");
    // This step also takes the journal's path; the file is expected to be gone after the run.
    PendingUndo toFive = PendingUndo::cutBack(fd, 5, journal);
    PendingUndo released = PendingUndo::removeFile(dir.file("released"));
    released.release();
    { PendingUndo dropped = PendingUndo::removeFile(dir.file("dropped")); }
    PendingUndo moved = PendingUndo::removeFile(dir.file("b"));
    // The move hands over the registration: "b" is removed once, and the emptied `moved` no longer
    // owns a step.
    PendingUndo into = std::move(moved);
    EXPECT_FALSE(moved.registered());
    EXPECT_TRUE(into.registered());

    // A signal handler may interrupt code that is about to read errno. The removal that fails with
    // ENOENT would overwrite this value if it were not restored.
    errno = EBADF;
    platform::runPendingUndo();
    EXPECT_EQ(errno, EBADF) << "errno is kept";
    // Newest first, the 16 bytes are cut to "01234", and then setting the length to 10 adds five
    // zero bytes. The explicit length keeps the string from ending at the first zero.
    EXPECT_EQ(readFile(data), std::string("01234\0\0\0\0\0", 10));
    for (const char* gone : {"a", "b", "journal"}) EXPECT_FALSE(fs::exists(dir.file(gone))) << gone;
    for (const char* kept : {"released", "dropped"})
      EXPECT_TRUE(fs::exists(dir.file(kept))) << kept;

    // A second run finds nothing left to do.
    writeFile(dir.file("a"), "again");
    // Rewriting keeps the same file behind `fd`, so a cut that ran again would shorten the 16
    // bytes.
    writeFile(data, "0123456789ABCDEF");
    platform::runPendingUndo();
    EXPECT_TRUE(fs::exists(dir.file("a")));
    EXPECT_EQ(readFile(data), "0123456789ABCDEF");
  }
  ::close(fd);

  // Every slot is free again once its step goes: eight at once, and a ninth refused.
  std::vector<PendingUndo> all;
  // The file "n" need not exist, since these steps are registered but not run. Eight fit only if
  // the block above has given back all its slots.
  for (int i = 0; i < 8; ++i) all.push_back(PendingUndo::removeFile(dir.file("n")));
  EXPECT_THROW(PendingUndo::removeFile(dir.file("n")), std::length_error);
  all.pop_back();
  EXPECT_NO_THROW(all.push_back(PendingUndo::removeFile(dir.file("n"))));
  all.clear();
  // With the slots freed by clear, the exception can only be due to the 5000-character path.
  EXPECT_THROW(PendingUndo::removeFile(std::string(5000, 'p')), std::length_error);
}

// installToolSignals in a child that registers the removal of a file and then gets a signal.
TEST(ToolSignals, EndingSignalsRunTheUndoStepsAndEndTheProcessByTheSameSignal) {
  const struct Case {
    int sig;
    bool ignoredBefore;  // as nohup leaves SIGHUP
  } cases[] = {{SIGINT, false},  {SIGTERM, false}, {SIGHUP, false},
               {SIGQUIT, false}, {SIGPIPE, false}, {SIGHUP, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.sig)) + (c.ignoredBefore ? ", ignored before" : ""));
    TempDir dir;
    const std::string file = dir.file("temporary");
    writeFile(file, "x");
    const int status = inChild([&] {
      // SIGQUIT dumps core by default; a limit of 0 keeps core files out of the test run.
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      // The child inherits the test runner's signal settings, so the starting state is set
      // explicitly, and before the install, which must leave an ignored signal ignored.
      signal(c.sig, c.ignoredBefore ? SIG_IGN : SIG_DFL);
      platform::installToolSignals();
      PendingUndo undo = PendingUndo::removeFile(file);
      if (c.sig == SIGPIPE) {
        // A write into a pipe nobody reads.
        int fds[2];
        if (pipe(fds) != 0) return 3;
        // With the only read end closed, the write raises SIGPIPE. Exit code 4 means the write
        // merely failed and the signal did not end the process.
        close(fds[0]);
        if (write(fds[1], "x", 1) < 0) return 4;
      } else {
        raise(c.sig);
      }
      // Reached only when the signal did not end the child. `undo` is then destroyed, which
      // withdraws the step without running it, so the file stays.
      return 0;
    });
    if (c.ignoredBefore) {
      EXPECT_EQ(exitCode(status), 0) << "an ignored signal stays ignored";
      EXPECT_TRUE(fs::exists(file));
    } else {
      // The parent must see a death by that very signal; an ordinary exit with a code derived from
      // it would not pass.
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << status;
      EXPECT_FALSE(fs::exists(file)) << "the undo step ran";
    }
  }
}

TEST(ToolSignals, AWritePastTheFileSizeLimitFailsWithEfbig) {
  TempDir dir;
  const std::string file = dir.file("big");
  const int status = inChild([&] {
    // Starts from the default action, which kills the process, so only installToolSignals can make
    // the write below return an error.
    signal(SIGXFSZ, SIG_DFL);
    platform::installToolSignals();
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT, 0600);
    const std::string block(8192, 'x');
    if (fd < 0 || write(fd, block.data(), 4096) != 4096) return 1;
    // The first write ends exactly at the limit, so not even part of this one fits. A single write
    // across the limit would return a short count instead of EFBIG.
    return write(fd, block.data(), 1) < 0 && errno == EFBIG ? 0 : 2;
  });
  EXPECT_EQ(exitCode(status), 0) << "wait status " << status;
}

}  // namespace

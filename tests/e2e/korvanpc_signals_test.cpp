// The command-line tools under signals and limits: a file size limit is reported instead of
// ending the tool, a broken pipe ends korvanpc quietly, Ctrl+C or a termination during a long
// export or import leaves no temporary and the files as they were, and no tool writes through a
// link planted at a name its temporary file could have.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>

#include "korvanpc_support.h"

namespace {

namespace fs = std::filesystem;
using e2e::Folder;
using Clock = std::chrono::steady_clock;

const fs::path kSources = fs::path(__FILE__).parent_path().parent_path().parent_path() / "data";

std::string toolPath(const std::string& name) {
  return std::string(KORVA_RUN_DIR) + "/" + name;
}

std::set<std::string> namesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

std::string listed(const std::set<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += " " + n;
  return s;
}

std::string howItEnded(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
  return "wait status " + std::to_string(status);
}

// A tool started in a folder as a shell starts a foreground command: default signal actions,
// nothing blocked, no core dumps, standard input from /dev/null. Its standard error comes back
// through a pipe (so that a file size limit does not touch it); standard output goes to
// /dev/null or, when asked, to a pipe the test reads.
class Running {
 public:
  struct Options {
    long long sizeLimit = -1;  // RLIMIT_FSIZE in bytes, -1 for none
    bool pipeOutput = false;
  };

  Running(const fs::path& folder, const std::vector<std::string>& args, Options o) {
    std::vector<std::string> words = args;
    words[0] = toolPath(words[0]);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const std::string dir = folder.string();
    int err[2], out[2] = {-1, -1};
    if (pipe2(err, O_CLOEXEC) != 0 || (o.pipeOutput && pipe2(out, O_CLOEXEC) != 0))
      throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(o.pipeOutput ? out[1] : null, 1);
      dup2(err[1], 2);
      for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ}) signal(sig, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      if (o.sizeLimit >= 0) {
        const rlimit size{static_cast<rlim_t>(o.sizeLimit), static_cast<rlim_t>(o.sizeLimit)};
        setrlimit(RLIMIT_FSIZE, &size);
      }
      if (chdir(dir.c_str()) == 0) execv(argv[0], argv.data());
      _exit(127);
    }
    close(err[1]);
    err_ = err[0];
    if (o.pipeOutput) {
      close(out[1]);
      out_ = out[0];
    }
  }

  ~Running() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    closeOutput();
    if (err_ >= 0) close(err_);
  }

  pid_t pid() const { return pid_; }
  bool running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    pid_ = -1;
    status_ = status;
    return false;
  }

  // The first line of standard output (without its line end).
  std::string firstLine() {
    std::string line;
    char c;
    while (out_ >= 0 && read(out_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }
  void closeOutput() {
    if (out_ >= 0) close(out_);
    out_ = -1;
  }

  // Waits for the tool to end, reading its standard error; killed after `limit`.
  int wait(std::chrono::seconds limit = std::chrono::seconds(120)) {
    const auto giveUp = Clock::now() + limit;
    while (err_ >= 0) {
      pollfd p{err_, POLLIN, 0};
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - Clock::now()).count();
      if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) {
        ADD_FAILURE() << "the tool did not end in time";
        kill(pid_, SIGKILL);
        break;
      }
      char buf[4096];
      const ssize_t n = read(err_, buf, sizeof buf);
      if (n <= 0) break;
      err.append(buf, static_cast<size_t>(n));
    }
    if (pid_ > 0) {
      waitpid(pid_, &status_, 0);
      pid_ = -1;
    }
    return status_;
  }

  std::string err;

 private:
  pid_t pid_ = -1;
  int err_ = -1, out_ = -1;
  int status_ = -1;
};

// Waits until `ready` holds while the tool runs; false when it ended first or took too long.
bool waitWhileRunning(Running& tool, const std::function<bool()>& ready) {
  const auto giveUp = Clock::now() + std::chrono::seconds(60);
  while (Clock::now() < giveUp) {
    if (ready()) return true;
    if (!tool.running()) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

long long sizeOf(const fs::path& file) {
  struct stat st;
  return ::stat(file.c_str(), &st) == 0 ? st.st_size : -1;
}

// A folder with two stored characters and a JSON export of 100 more.
struct StockedFolder {
  Folder dir;
  std::string dataFile;
  StockedFolder(int exported = 100) {
    EXPECT_EQ(e2e::korvanpc::tool(dir.path(), "generate --seed 4 --count 2 --save").status, 0);
    EXPECT_EQ(
        e2e::korvanpc::tool(dir.path(), "generate --seed 6 --count " + std::to_string(exported) +
                                            " --format json --output all.json")
            .status,
        0);
    dataFile = dir.read("Kornpc02.dat");
  }
};

TEST(KorvanpcLimits, AFileSizeLimitIsReportedAndLeavesTheFilesAsTheyWere) {
  // 100 blocks of 512 bytes: the data file of two characters (4 KB) cannot take 50 more (100 KB),
  // nor an output file the 147 KB text of 50 characters.
  const struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string message;
    bool exportAll = false;  // the 100 characters are stored first, and exported
  } cases[] = {
      {"an import", {"korvanpc", "import", "Kornpc02.dat", "all.json"}, "Kornpc02.dat"},
      {"an output file",
       {"korvanpc", "generate", "--count=50", "--seed=5", "--output=out.txt"},
       "out.txt"},
      {"a save with an output file",
       {"korvanpc", "generate", "--count=50", "--seed=5", "--save", "--output=out.txt"},
       "out.txt"},
      {"a save shown on standard output",
       {"korvanpc", "generate", "--count=50", "--seed=5", "--save", "--format=csv"},
       "Kornpc02.dat"},
      {"an export to a file", {"korvanpc", "export", "--output=out.txt"}, "out.txt", true},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    StockedFolder stock;
    if (t.exportAll) {
      ASSERT_EQ(e2e::korvanpc::tool(stock.dir.path(), "import Kornpc02.dat all.json").status, 0);
    }
    const std::string before = stock.dir.read("Kornpc02.dat");
    const std::set<std::string> names = namesIn(stock.dir.path());
    Running tool(stock.dir.path(), t.args, {.sizeLimit = 100 * 512});
    const int status = tool.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << howItEnded(status);
    EXPECT_EQ(tool.err.rfind("korvanpc: " + t.message + ": file size limit", 0), 0u) << tool.err;
    EXPECT_EQ(std::count(tool.err.begin(), tool.err.end(), '\n'), 1) << tool.err;
    EXPECT_TRUE(stock.dir.read("Kornpc02.dat") == before) << "the data file is unchanged";
    EXPECT_EQ(namesIn(stock.dir.path()), names) << listed(namesIn(stock.dir.path()));
  }
}

TEST(KorvanpcSignals, ABrokenPipeEndsTheListQuietly) {
  Folder dir;
  // The list of 9998 characters is far longer than a pipe holds.
  ASSERT_EQ(e2e::korvanpc::tool(dir.path(), "generate --seed 8 --count 9998 --save --format csv",
                                {"", "/dev/null"})
                .status,
            0);
  const std::string before = dir.read("Kornpc02.dat");
  Running list(dir.path(), {"korvanpc", "list"}, {.pipeOutput = true});
  const std::string first = list.firstLine();
  EXPECT_NE(first.find_first_not_of(' '), std::string::npos) << first;
  list.closeOutput();
  const int status = list.wait();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << howItEnded(status);
  EXPECT_EQ(list.err, "");
  EXPECT_TRUE(dir.read("Kornpc02.dat") == before);
}

TEST(KorvanpcSignals, EndingALongExportLeavesNoTemporaryAndTheOldFile) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    for (const char* old : {"", "the old export\n"}) {
      SCOPED_TRACE(std::string(strsignal(sig)) + (*old ? ", over an old file" : ", a new file"));
      Folder dir;
      if (*old) dir.write("big.json", old);
      const std::set<std::string> names = namesIn(dir.path());
      Running generate(dir.path(),
                       {"korvanpc", "generate", "--count=1000000", "--seed=1", "--format=json",
                        "--output=big.json"},
                       {});
      // Signalled once a megabyte of the new file is written.
      const bool writing = waitWhileRunning(generate, [&] {
        for (const std::string& n : namesIn(dir.path()))
          if (!names.count(n) && sizeOf(dir / n) >= (1 << 20)) return true;
        return false;
      });
      ASSERT_TRUE(writing) << "no temporary file grew: " << generate.err;
      ASSERT_EQ(kill(generate.pid(), sig), 0);
      const int status = generate.wait();
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << howItEnded(status);
      EXPECT_EQ(namesIn(dir.path()), names) << "left:" << listed(namesIn(dir.path()));
      if (*old) {
        EXPECT_EQ(dir.read("big.json"), old);
      }
    }
  }
}

TEST(KorvanpcSignals, CtrlCDuringALongImportLeavesTheDataFileAsItWas) {
  // 9996 characters to add to the two stored: a write of 20 MB, then its flush to disk.
  StockedFolder stock(9996);
  const fs::path data = stock.dir / "Kornpc02.dat";
  const long long before = sizeOf(data);
  Running import(stock.dir.path(), {"korvanpc", "import", "Kornpc02.dat", "all.json"}, {});
  // Signalled as soon as the data file has begun to grow.
  ASSERT_TRUE(waitWhileRunning(import, [&] { return sizeOf(data) > before; }))
      << "the import ended before its write was seen: " << import.err;
  ASSERT_EQ(kill(import.pid(), SIGINT), 0);
  const int status = import.wait();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << howItEnded(status);
  EXPECT_EQ(sizeOf(data), before);
  EXPECT_TRUE(stock.dir.read("Kornpc02.dat") == stock.dataFile) << "the data file is unchanged";
}

// The other tools replace their files as korvanpc does.
struct ToolCase {
  const char* what;
  std::vector<std::string> args;
  std::vector<std::string> outputs;
  std::vector<std::string> oldTemporaries;  // the fixed names earlier versions wrote first
};

std::vector<ToolCase> toolCases() {
  return {
      {"korvacfg", {"korvacfg", "--preset", "plain"}, {"Korva.cfg"}, {"Korva.cfg.new"}},
      {"helpbuild",
       {"helpbuild", (kSources / "help/korva02.txt").string(), "OUT.HL"},
       {"OUT.HL"},
       {"OUT.HL.part", "OUT.HL.partial"}},
      {"formbuild",
       {"formbuild", "--edition", "2.0", (kSources / "forms/Korva02.form").string(), "Out"},
       {"Out.FRM", "Out.VAR"},
       {"Out.FRM.part", "Out.VAR.part"}},
      {"korvanpc",
       {"korvanpc", "generate", "--seed=3", "--output=out.txt"},
       {"out.txt"},
       {"out.txt.partial"}},
  };
}

TEST(ToolFiles, ALinkPlantedAtATemporaryNameIsNeverWrittenThrough) {
  for (const ToolCase& t : toolCases()) {
    SCOPED_TRACE(t.what);
    Folder dir;
    for (const std::string& out : t.outputs) dir.write(out, "old");
    for (size_t i = 0; i < t.oldTemporaries.size(); ++i) {
      dir.write("victim" + std::to_string(i), "keep");
      fs::create_symlink(dir / ("victim" + std::to_string(i)), dir / t.oldTemporaries[i]);
    }
    Running tool(dir.path(), t.args, {});
    const int status = tool.wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << howItEnded(status) << tool.err;
    for (const std::string& out : t.outputs) {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / out))) << out;
      EXPECT_GT(dir.read(out).size(), 3u) << out << " is written";
    }
    for (size_t i = 0; i < t.oldTemporaries.size(); ++i) {
      EXPECT_EQ(dir.read("victim" + std::to_string(i)), "keep");
      EXPECT_TRUE(fs::is_symlink(dir / t.oldTemporaries[i])) << "the link is left alone";
    }
  }
}

TEST(ToolFiles, AFileSizeLimitIsReportedAndTheOldFilesKept) {
  for (const ToolCase& t : toolCases()) {
    SCOPED_TRACE(t.what);
    Folder dir;
    for (const std::string& out : t.outputs) dir.write(out, "old");
    const std::set<std::string> names = namesIn(dir.path());
    Running tool(dir.path(), t.args, {.sizeLimit = 0});
    const int status = tool.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << howItEnded(status);
    EXPECT_NE(tool.err.find("file size limit"), std::string::npos) << tool.err;
    for (const std::string& out : t.outputs) EXPECT_EQ(dir.read(out), "old") << out;
    EXPECT_EQ(namesIn(dir.path()), names) << "left:" << listed(namesIn(dir.path()));
  }
}

TEST(ToolFiles, FormbuildReplacesBothFilesOrNeither) {
  // The field list's name is taken by a folder, so only the form text could be replaced.
  Folder dir;
  dir.write("Out.FRM", "old");
  fs::create_directory(dir / "Out.VAR");
  const std::set<std::string> names = namesIn(dir.path());
  Running tool(dir.path(), toolCases()[2].args, {});
  const int status = tool.wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << howItEnded(status);
  EXPECT_NE(tool.err.find("Out.VAR"), std::string::npos) << tool.err;
  EXPECT_EQ(dir.read("Out.FRM"), "old");
  EXPECT_EQ(namesIn(dir.path()), names) << "left:" << listed(namesIn(dir.path()));
}

}  // namespace

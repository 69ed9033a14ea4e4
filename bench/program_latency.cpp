// How long the built program keeps the user waiting on a full data file (9998 characters): from
// the key that opens the retrieve list, and from the key that confirms a deletion from it, to
// the last byte of the list on the terminal. The program runs on a pseudo-terminal of 80x25; a
// step's time ends at the last byte it wrote before a pause of kQuiet. Beside the figures, in
// the same run: `cat` of the data file and a plain read of it in blocks. With --before, an
// earlier build of the program is measured in the same way, one run after the other.
//
//   program_latency PROGRAM RUN-FOLDER [--before EARLIER-PROGRAM] [--runs N]
//
// PROGRAM is Kornpc02 or Kornpc01 (the name chooses the edition); RUN-FOLDER holds the files
// the program reads at start-up (the build's run folder). Figures are medians over N runs.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "editions/field_table.h"
#include "editions/record_layout.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kStored = 9998;
constexpr auto kQuiet = std::chrono::milliseconds(250);
constexpr auto kSettle = std::chrono::milliseconds(3200);
const char* const kF3 = "\x1bOR";

struct EditionInfo {
  const char* dataFile;
  const editions::RecordLayout& layout;
  const char* retrieveKey;
};

EditionInfo editionOf(const std::string& program) {
  if (fs::path(program).filename().string().find("01") != std::string::npos)
    return {"Kornpc01.dat", editions::kLayout10, "N"};
  return {"Kornpc02.dat", editions::kLayout20, "O"};
}

// A full data file: pseudo-random roles and names, so that the sort has work to do.
std::string fullDataFile(const editions::RecordLayout& layout) {
  const char* roles[] = {"Cop", "Corporate", "Fixer", "Nomad", "Solo", "Techie", "Rocker"};
  std::string bytes;
  bytes.reserve(static_cast<size_t>(kStored) * layout.recordLength);
  unsigned seed = 12345;
  for (int i = 0; i < kStored; ++i) {
    std::string r(static_cast<size_t>(layout.recordLength), ' ');
    seed = seed * 1103515245u + 12345u;
    const std::string role = roles[(seed >> 16) % 7];
    const std::string name = "NPC " + std::to_string((seed >> 8) % 100000);
    r[static_cast<size_t>(layout.fields[editions::kStoredFlagField].offset)] = 'Y';
    r.replace(static_cast<size_t>(layout.fields[editions::kNameField].offset), name.size(), name);
    r.replace(static_cast<size_t>(layout.fields[editions::kRoleField].offset), role.size(), role);
    bytes += r;
  }
  return bytes;
}

// Puts the full file in place under the data name (a new file, as a copy from elsewhere is),
// with the name of one character changed for each `run`, so that the list must be sorted anew.
void restore(const fs::path& folder, const EditionInfo& ed, std::string bytes, int run) {
  const std::string name = "Renamed " + std::to_string(run);
  const size_t record = static_cast<size_t>(run * 7919 % kStored);
  bytes.replace(record * ed.layout.recordLength + ed.layout.fields[editions::kNameField].offset,
                name.size(), name);
  const fs::path part = folder / "restore.part";
  std::ofstream(part, std::ios::binary) << bytes;
  // On disk before the measurement, as a data file of an earlier session is: its writing back
  // is no part of the program's flushes.
  const int fd = open(part.c_str(), O_RDONLY);
  fsync(fd);
  close(fd);
  fs::rename(part, folder / ed.dataFile);
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  fsync(dir);
  close(dir);
}

double milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

double least(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

class Session {
 public:
  Session(const std::string& program, const fs::path& folder) {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    child_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (child_ < 0) {
      std::perror("forkpty");
      std::exit(2);
    }
    if (child_ == 0) {
      if (chdir(folder.c_str()) != 0) _exit(127);
      setenv("TERM", "xterm-256color", 1);
      setenv("LANG", "C.UTF-8", 1);
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    settle();
  }
  ~Session() {
    kill(child_, SIGTERM);
    int status = 0;
    waitpid(child_, &status, 0);
    close(master_);
  }

  // Types the keys and returns the time from then to the last byte written before a pause,
  // with what was written.
  double step(const std::string& keys, std::string* out = nullptr) {
    const Clock::time_point sent = Clock::now();
    if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
      std::perror("write");
      std::exit(2);
    }
    Clock::time_point last = sent;
    const std::string text = drain(last);
    if (out) *out = text;
    return milliseconds(last - sent);
  }
  void settle() {
    Clock::time_point last;
    drain(last);
  }

 private:
  std::string drain(Clock::time_point& last) {
    std::string text;
    char buf[65536];
    for (;;) {
      pollfd p{master_, POLLIN, 0};
      const auto left = last + kQuiet - Clock::now();
      const int wait =
          text.empty()
              ? 5000
              : static_cast<int>(std::max<long>(
                    0, std::chrono::duration_cast<std::chrono::milliseconds>(left).count()));
      if (poll(&p, 1, wait) <= 0 || !(p.revents & POLLIN)) return text;
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) return text;
      last = Clock::now();
      text.append(buf, static_cast<size_t>(n));
    }
  }

  int master_ = -1;
  pid_t child_ = -1;
};

struct Figures {
  std::vector<double> firstOpen, reopen, deletion;
};

void require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "program_latency: %s\n", what);
    std::exit(1);
  }
}

// One run of the program: the list opened after the file changed, opened again on the same
// file, and a deletion from it; the full file is put back after each deletion.
Figures measure(const std::string& program, const fs::path& folder, const EditionInfo& ed,
                const std::string& full, int runs) {
  Figures f;
  restore(folder, ed, full, 0);
  Session s(program, folder);
  std::string out;
  for (int i = 0; i < runs; ++i) {
    restore(folder, ed, full, i + 1);
    // Old enough for the list read from it to be kept: the program reads a file again while
    // its last change is within a few seconds, when a further one could keep its times.
    std::this_thread::sleep_for(kSettle);
    f.firstOpen.push_back(s.step(ed.retrieveKey, &out));
    require(out.find("NPC ") != std::string::npos, "the list did not come up");
    s.step("\x1b");
    f.reopen.push_back(s.step(ed.retrieveKey));
    s.step(kF3, &out);
    require(out.find("Delete Korva NPC Character ?") != std::string::npos, "F3 asked nothing");
    f.deletion.push_back(s.step("y", &out));
    require(out.find("NPC ") != std::string::npos, "the list did not come back");
    require(fs::file_size(folder / ed.dataFile) ==
                static_cast<uintmax_t>(kStored - 1) * ed.layout.recordLength,
            "the deletion left another file");
    s.step("\x1b");
  }
  s.step("\x1b");
  return f;
}

// `cat FILE > /dev/null`, from fork to exit.
double catOnce(const fs::path& file) {
  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    execlp("cat", "cat", file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return milliseconds(Clock::now() - start);
}

// open, read in blocks of 1 MiB into one buffer, close.
double readOnce(const fs::path& file) {
  const Clock::time_point start = Clock::now();
  const int fd = open(file.c_str(), O_RDONLY);
  std::vector<char> buf(1 << 20);
  long long sum = 0;
  for (off_t at = 0;;) {
    const ssize_t n = pread(fd, buf.data(), buf.size(), at);
    if (n <= 0) break;
    sum += buf[0];
    at += n;
  }
  close(fd);
  const double ms = milliseconds(Clock::now() - start);
  return sum == -1 ? 0 : ms;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PROGRAM RUN-FOLDER [--before EARLIER-PROGRAM] [--runs N]\n",
                 argv[0]);
    return 2;
  }
  const std::string program = fs::absolute(argv[1]).string();
  const fs::path run = fs::absolute(argv[2]);
  std::string before;
  int runs = 11;
  for (int i = 3; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--before") == 0) before = fs::absolute(argv[i + 1]).string();
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
  }
  const EditionInfo ed = editionOf(program);
  const char* base = std::getenv("KORVA_BENCH_DIR");
  std::string folder = std::string(base ? base : "/tmp") + "/korva-latency-XXXXXX";
  require(mkdtemp(folder.data()) != nullptr, "no temporary folder");
  for (const auto& entry : fs::directory_iterator(run))
    if (entry.is_regular_file()) fs::copy(entry.path(), fs::path(folder) / entry.path().filename());
  const std::string full = fullDataFile(ed.layout);

  const Figures now = measure(program, folder, ed, full, runs);
  Figures earlier;
  if (!before.empty()) earlier = measure(before, folder, ed, full, runs);
  std::vector<double> cats, reads;
  restore(folder, ed, full, 0);
  for (int i = 0; i < runs; ++i) {
    cats.push_back(catOnce(fs::path(folder) / ed.dataFile));
    reads.push_back(readOnce(fs::path(folder) / ed.dataFile));
  }
  fs::remove_all(folder);

  std::printf("%s, data file of %d characters (%.1f MB), median (fastest) of %d runs, in ms\n",
              fs::path(program).filename().c_str(), kStored, static_cast<double>(full.size()) / 1e6,
              runs);
  std::printf("  %-56s %15s %15s\n", "step", "now", before.empty() ? "" : "before");
  auto row = [&](const char* name, const std::vector<double>& a, const std::vector<double>& b) {
    std::printf("  %-56s %7.1f (%5.1f)", name, median(a), least(a));
    if (!b.empty()) std::printf(" %7.1f (%5.1f)", median(b), least(b));
    std::printf("\n");
  };
  row("retrieve list opened, file changed (key to list shown)", now.firstOpen, earlier.firstOpen);
  row("retrieve list opened again, file unchanged", now.reopen, earlier.reopen);
  row("delete one character (Y to list back on screen)", now.deletion, earlier.deletion);
  std::printf("  reference in the same run:\n");
  row("cat of the data file to /dev/null", cats, {});
  row("plain read of the data file in 1 MiB blocks", reads, {});
  return 0;
}

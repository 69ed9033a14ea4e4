// Child processes with the stop shim preloaded, and the sweep over every stop point.
#include "crash/sweep.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "support/test_support.h"

// Launches a program as a child with its output captured, and repeats an operation with a kill at
// one counted call after another to see what each kill leaves behind. A complete run comes first,
// because its tally sets the range of stops and its folder snapshots are what the later checks
// compare against. The settings for the preloaded library travel only through the child's
// environment, so this process is not itself stopped. Faults are collected as text per stop number
// and turned into a report at the end.
extern char** environ;

namespace crash {

Snapshot snapshot(const fs::path& folder) {
  Snapshot s;
  // With the error code, a folder that can't be opened gives an empty snapshot instead of an
  // exception. Subfolders are recorded by name but not entered.
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
    s[entry.path().filename().string()] =
        entry.is_regular_file() ? testing_support::readFile(entry.path().string()) : "(not a file)";
  return s;
}

bool Outcome::exited(int code) const {
  return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

bool Outcome::killed() const {
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

std::string Outcome::describe() const {
  std::string text;
  if (WIFEXITED(status))
    text = "exit status " + std::to_string(WEXITSTATUS(status));
  else if (WIFSIGNALED(status))
    text = "signal " + std::to_string(WTERMSIG(status));
  else
    text = "wait status " + std::to_string(status);
  if (!errors.empty()) text += ", stderr: " + errors.substr(0, 300);
  return text;
}

namespace {

std::string drain(int fd) {
  std::string text;
  char buf[4096];
  // The child wrote through a duplicate of this descriptor, which shares its file offset, so the
  // offset stands at the end of the output until it is moved back.
  lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(fd);
  return text;
}

}  // namespace

Outcome run(const std::vector<std::string>& argv, const fs::path& cwd,
            const std::vector<std::string>& env) {
  // The environment: this process's, with the given settings in place of their names.
  std::vector<std::string> vars;
  // Inherited variables with these names are left out, so that no name appears twice:
  // "KORVA_STOP_AT=3" drops any inherited KORVA_STOP_AT.
  std::set<std::string> given;
  for (const std::string& v : env) given.insert(v.substr(0, v.find('=')));
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (!given.count(v.substr(0, v.find('=')))) vars.push_back(v);
  }
  vars.insert(vars.end(), env.begin(), env.end());
  // These arrays point into the strings of vars and argCopy, which must not change or go away
  // before execve. All of it is built before the fork, leaving the child only system calls to
  // make.
  std::vector<char*> envp, args;
  for (std::string& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::vector<std::string> argCopy = argv;
  for (std::string& a : argCopy) args.push_back(a.data());
  args.push_back(nullptr);
  const std::string dir = cwd.string();

  // Anonymous files, so that the output lands in no folder.
  const int out = memfd_create("crash-stdout", MFD_CLOEXEC);
  // Close-on-exec applies to these descriptors but not to the copies dup2 makes, so the program
  // sees only 1 and 2.
  const int err = memfd_create("crash-stderr", MFD_CLOEXEC);
  Outcome outcome;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out, 1);
    dup2(err, 2);
    if (chdir(dir.c_str()) != 0) _exit(126);
    // There is no PATH search, and a relative argv[0] is resolved against cwd, since chdir has
    // already happened.
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    const pid_t r = waitpid(pid, &outcome.status, WNOHANG);
    if (r == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &outcome.status, 0);
      outcome.errors = "(still running after 60 s) ";
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  outcome.output = drain(out);
  // Appended, so that the timeout note stays in front of what the program wrote.
  outcome.errors += drain(err);
  return outcome;
}

std::vector<std::string> stopEnvironment(const fs::path& folder, long stopAt,
                                         const std::string& tally, bool torn) {
  std::string preload = KORVA_STOP_SHIM;
  if (const char* more = std::getenv("LD_PRELOAD"); more && *more)
    preload += ":" + std::string(more);
  // A sanitizer build refuses a library loaded ahead of its runtime unless told otherwise.
  std::string asan = "verify_asan_link_order=0";
  if (const char* more = std::getenv("ASAN_OPTIONS"); more && *more)
    asan = std::string(more) + ":" + asan;
  // The shim comes first in the preload list, so its wrappers are found ahead of those in
  // libraries already listed there.
  std::vector<std::string> env{"LD_PRELOAD=" + preload, "ASAN_OPTIONS=" + asan,
                               "KORVA_STOP_FOLDER=" + folder.string(),
                               "KORVA_STOP_AT=" + std::to_string(stopAt)};
  if (!tally.empty()) env.push_back("KORVA_STOP_TALLY=" + tally);
  if (torn) env.push_back("KORVA_STOP_TORN=1");
  return env;
}

namespace {

void empty(const fs::path& folder) {
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    fs::remove_all(entry.path());
}

}  // namespace

SweepResult sweep(const Operation& op) {
  SweepResult result;
  testing_support::TempDir reference, work, tallies;
  const std::string tally = tallies.file("tally");

  // A complete run under the shim: the count, and the folder it leaves.
  op.setUp(reference.path());
  result.before = snapshot(reference.path());
  const Outcome complete = run(op.command(reference.path()), reference.path(),
                               stopEnvironment(reference.path(), 0, tally));
  // Opened only after the run has ended, because the shim writes the tally at exit.
  std::ifstream counted(tally);
  if (!complete.exited() || !(counted >> result.stopPoints)) {
    result.setupFault =
        "the complete run: " + complete.describe() + (counted ? "" : " (no tally written)");
    return result;
  }
  result.after = snapshot(reference.path());

  // With 3 stop points each pass runs n = 1 to 4, so 8 runs in all. In the torn pass, stops at
  // calls other than write, pwrite and pwrite64 behave as in the first.
  for (const bool torn : {false, true})
    for (long n = 1; n <= result.stopPoints + 1; ++n) {
      empty(work.path());
      op.setUp(work.path());
      const Outcome stopped =
          run(op.command(work.path()), work.path(), stopEnvironment(work.path(), n, "", torn));
      std::vector<std::string> faults;
      // This relies on the operation making the same number of counted calls every time it starts
      // from the same files.
      if (n <= result.stopPoints && !stopped.killed())
        faults.push_back("the run was not stopped: " + stopped.describe());
      if (n > result.stopPoints && !stopped.exited())
        faults.push_back("the run past the last stop failed: " + stopped.describe());
      for (std::string& f : op.check(work.path(), result.before, result.after))
        faults.push_back(std::move(f));
      // Only stops with faults get an entry, so the size of each map is the number of failing
      // stops.
      if (!faults.empty()) (torn ? result.tornFailures : result.failures)[n] = std::move(faults);
    }
  return result;
}

std::string report(const std::string& name, const SweepResult& r) {
  std::ostringstream out;
  out << "crash sweep " << name << ": " << r.stopPoints << " stop points";
  if (!r.setupFault.empty()) out << ", not swept: " << r.setupFault;
  out << ", " << r.failures.size() << " failing, " << r.tornFailures.size()
      << " failing with a torn write\n";
  for (const auto* failures : {&r.failures, &r.tornFailures})
    for (const auto& [n, faults] : *failures)
      for (const std::string& f : faults)
        out << "  stop " << n << (failures == &r.failures ? "" : " torn") << ": " << f << "\n";
  return out.str();
}

// Compares names only: a file with changed bytes is not stray, but a leftover "x.tmp" found in
// neither snapshot is.
std::vector<std::string> strayFiles(const Snapshot& now, const Snapshot& before,
                                    const Snapshot& after) {
  std::vector<std::string> stray;
  for (const auto& [name, bytes] : now)
    if (!before.count(name) && !after.count(name)) stray.push_back(name);
  return stray;
}

// The device goes with the inode number because that number is unique only within one file system.
// A symbolic link is followed to its target.
std::optional<std::pair<dev_t, ino_t>> inodeOf(const fs::path& file) {
  struct stat st;
  if (::stat(file.c_str(), &st) != 0) return std::nullopt;
  return std::make_pair(st.st_dev, st.st_ino);
}

}  // namespace crash

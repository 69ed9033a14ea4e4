// The crash sweep: an operation run in a child process that the stop shim kills just before
// its N-th call that changes a file of the working folder, for every N the operation reaches
// and once past the last, each time in a folder set up afresh, followed by the program that
// comes next and the checks of what it finds.
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace crash {

namespace fs = std::filesystem;

// The regular files of a folder by name, with their bytes.
using Snapshot = std::map<std::string, std::string>;
Snapshot snapshot(const fs::path& folder);

struct Outcome {
  int status = -1;     // the wait status
  std::string errors;  // what the program wrote to its standard error
  std::string output;  // and to its standard output
  bool exited(int code = 0) const;
  bool killed() const;  // by SIGKILL
  std::string describe() const;
};

// Runs the program argv[0] in `cwd` with `env` ("NAME=value") added to this process's
// environment, waiting at most 60 seconds.
Outcome run(const std::vector<std::string>& argv, const fs::path& cwd,
            const std::vector<std::string>& env = {});

// The environment that preloads the stop shim on `folder`: stopAt 0 never stops; tally is the
// file that receives the count ("" none); torn: a write stopped at puts half its bytes first.
std::vector<std::string> stopEnvironment(const fs::path& folder, long stopAt,
                                         const std::string& tally, bool torn = false);

struct Operation {
  std::string name;
  // Puts the starting files into a fresh, empty folder.
  std::function<void(const fs::path&)> setUp;
  // The command line, for the folder it runs in.
  std::function<std::vector<std::string>(const fs::path&)> command;
  // After the stopped run is dead: runs the next program in the folder and returns a line per
  // fault it finds. `before` is the starting folder, `after` the folder after a complete run.
  std::function<std::vector<std::string>(const fs::path&, const Snapshot& before,
                                         const Snapshot& after)>
      check;
};

struct SweepResult {
  long stopPoints = 0;  // calls counted in a complete run
  Snapshot before, after;
  // The faults of each stop that had any (C + 1: the complete run under the shim), for a stop
  // before the call and for one in the middle of a write.
  std::map<long, std::vector<std::string>> failures, tornFailures;
  std::string setupFault;  // the complete run itself failed
};

// Each stop 1..C+1 in turn, each once more with a write stopped in its middle.
SweepResult sweep(const Operation& op);

// Writes a line per stop point and fault, as the team reports them.
std::string report(const std::string& name, const SweepResult& r);

// Files of `now` whose name neither `before` nor `after` has.
std::vector<std::string> strayFiles(const Snapshot& now, const Snapshot& before,
                                    const Snapshot& after);

// The inode of a file, when it exists.
std::optional<std::pair<dev_t, ino_t>> inodeOf(const fs::path& file);

}  // namespace crash

// One data-file operation of edition 2.0 in a folder, run to its end unless killed:
//   crash_driver FOLDER delete N    deletes the character of record N
//   crash_driver FOLDER save N NAME  renames the character of record N (0: saves a new one)
// A fault ends it with status 3.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/clock.h"
#include "platform/platform.h"
#include "storage/data_file.h"
#include "support/scripted_trap.h"

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const std::string op = argv[2];
  const int n = std::atoi(argv[3]);
  platform::Platform plat(platform::realFileSystem(), platform::systemClock(), {{'D', argv[1]}});
  testing_support::ScriptedTrap trap;
  trap.onError = [](int number) {
    std::fprintf(stderr, "error %d\n", number);
    std::exit(3);
  };
  plat.trap.install(&trap);
  storage::DataFile data(plat.files, editions::kLayout20, storage::kStorage20, "D:\\");
  storage::Position pos;
  editions::WorkingRecord record;
  if (op == "delete") {
    pos.recordNumber = n;
    data.read(pos, record);
    return data.remove(pos) == storage::Outcome::Done ? 0 : 4;
  }
  if (op == "save" && argc >= 5) {
    if (n > 0) {
      pos.recordNumber = n;
      data.read(pos, record);
    } else {
      data.blankWorkingRecord(pos, record);
      record[1] = "Y";
      record[3] = "Solo";
    }
    record[2] = argv[4];
    return data.write(pos, record) == storage::Outcome::Done ? 0 : 4;
  }
  return 2;
}

// One data-file operation in a folder, run to its end unless killed:
//   crash_driver FOLDER [--edition 1.0|2.0] delete N
//                                      deletes the character of record N
//   crash_driver FOLDER [--edition 1.0|2.0] save N NAME [NOTE]
//                                      renames the character of record N (0: saves a new one),
//                                      with NOTE in the record's last field
//   crash_driver FOLDER [--edition 1.0|2.0] open
//                                      prints the number of records, as a program opening the
//                                      file counts them
//   crash_driver FOLDER config         reads Korva.cfg of the working folder as the programs do
//                                      at start, creating or replacing it; prints "read",
//                                      "created" or "replaced"
// The edition (2.0 by default) chooses the record layout and the file names. A fault ends it
// with status 3.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/reader.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "storage/data_file.h"
#include "support/scripted_trap.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::vector<std::string> args;
  std::string edition = "2.0";
  for (int i = 2; i < argc; ++i) {
    if (std::string(argv[i]) == "--edition" && i + 1 < argc)
      edition = argv[++i];
    else
      args.push_back(argv[i]);
  }
  if (edition != "2.0" && edition != "1.0") return 2;
  const bool first = edition == "1.0";
  const editions::RecordLayout& layout = first ? editions::kLayout10 : editions::kLayout20;
  const storage::StorageEdition& files = first ? storage::kStorage10 : storage::kStorage20;

  platform::Platform plat(platform::realFileSystem(), platform::systemClock(), {{'D', argv[1]}});
  testing_support::ScriptedTrap trap;
  trap.onError = [](int number) {
    std::fprintf(stderr, "error %d\n", number);
    std::exit(3);
  };
  plat.trap.install(&trap);
  if (args.size() == 1 && args[0] == "config") {
    const config::Configuration c = config::readConfiguration(plat.files);
    std::printf("%s\n", c.replaced ? "replaced" : c.existed ? "read" : "created");
    return 0;
  }
  storage::DataFile data(plat.files, layout, files, "D:\\");
  if (args.size() == 1 && args[0] == "open") {
    std::printf("%d\n", data.count());
    return 0;
  }
  if (args.size() < 2) return 2;
  const std::string& op = args[0];
  const int n = std::atoi(args[1].c_str());
  storage::Position pos;
  editions::WorkingRecord record;
  if (op == "delete") {
    pos.recordNumber = n;
    data.read(pos, record);
    return data.remove(pos) == storage::Outcome::Done ? 0 : 4;
  }
  if (op == "save" && args.size() >= 3) {
    if (n > 0) {
      pos.recordNumber = n;
      data.read(pos, record);
    } else {
      data.blankWorkingRecord(pos, record);
      record[1] = "Y";
      record[3] = "Solo";
    }
    record[2] = args[2];
    if (args.size() >= 4) record[layout.lastField] = args[3];
    return data.write(pos, record) == storage::Outcome::Done ? 0 : 4;
  }
  return 2;
}

// The storage subsystem over a temporary data directory (drive D:), with a
// fault-injecting file system and the scripted trap, which records errors and abandons.
#pragma once
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/popup_style.h"
#include "dialogues/dialogues.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "storage/data_file.h"
#include "support/faulty_filesystem.h"
#include "support/fixed_clock.h"
#include "support/headless_terminal.h"
#include "support/test_support.h"

namespace storage_test {

// The storage table of each edition with its record layout and dialogue pop-up style.
struct Edition {
  const char* version;
  const storage::StorageEdition& storage;
  const editions::RecordLayout& layout;
  console::PopupStyle popup;
};
inline const Edition kEdition20{"2.0", storage::kStorage20, editions::kLayout20,
                                console::PopupStyle::region(1, 10, 10)};
inline const Edition kEdition10{"1.0", storage::kStorage10, editions::kLayout10,
                                console::PopupStyle::fixedBlock()};
inline const Edition* const kEditions[] = {&kEdition20, &kEdition10};

struct App {
  // With a file system of the test's own in place of the fault-injecting one; dataPath is put
  // in front of the file names ("D:\\" is the test's directory).
  explicit App(const Edition& ed, platform::FileSystem* fileSystem = nullptr,
               std::string dataPath = "D:\\")
      : edition(ed),
        plat(fileSystem ? *fileSystem : fs, clock, {{'D', dir.path().string()}}),
        data(plat.files, ed.layout, ed.storage, dataPath),
        dialogues(con, colors, edition.popup, messages, ed.storage, data,
                  [this](editions::WorkingRecord& r) {
                    if (printNpc) printNpc(r);
                  }) {
    plat.trap.install(&trap);
  }
  std::string path(std::string_view name) const { return dir.file(std::string(name)); }
  std::string dataPath() const { return path(edition.storage.dataFile); }
  storage::Position& pos() { return dialogues.position(); }
  // Opens the character of record n, as retrieving it does.
  void open(int n) {
    pos().recordNumber = n;
    data.read(pos(), record);
  }
  // The retrieve dialogue; retrievedFlag says whether it loaded a character.
  void retrieve() { retrievedFlag = dialogues.retrieve(record) ? "Y" : "N"; }

  const Edition& edition;
  testing_support::TempDir dir;
  testing_support::FaultyFileSystem fs;
  testing_support::FixedClock clock;
  platform::Platform plat;
  // Records every error and abandons unless a test says otherwise.
  testing_support::ScriptedTrap trap;
  // Keeps every frame shown and the screen at each wait for a key.
  testing_support::HeadlessTerminal terminal{{.recordFrames = true, .recordWaits = true}};
  console::Console con{terminal};
  console::ColorSet colors;
  console::MessageLines messages;
  editions::WorkingRecord record;
  std::function<void(editions::WorkingRecord&)> printNpc;
  std::string retrievedFlag;
  storage::DataFile data;
  dialogues::Dialogues dialogues;

  // Keys typed one by one as the program waits for them.
  void keys(const std::string& notation) { terminal.keys(notation); }
};

using testing_support::readFile;

inline void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A record of the layout with the given field texts (blank-filled), everything else `fill`.
inline std::string makeRecord(const editions::RecordLayout& layout,
                              std::initializer_list<std::pair<int, std::string>> fields,
                              char fill = ' ') {
  std::string r(layout.recordLength, fill);
  for (const auto& [k, text] : fields) {
    std::string v = text.substr(0, layout.fields[k].width);
    v.resize(layout.fields[k].width, ' ');
    r.replace(layout.fields[k].offset, v.size(), v);
  }
  return r;
}

// A stored character: flag "Y", role and name.
inline std::string character(const editions::RecordLayout& layout, const std::string& role,
                             const std::string& name) {
  return makeRecord(layout, {{1, "Y"}, {2, name}, {3, role}});
}

using testing_support::frameRow;
using testing_support::frameText;

// The text lines inside the message box whose top edge is row 10, trimmed, without the empty
// rows at its end (the fixed box of edition 1.0 always has four).
inline std::vector<std::string> boxLines(const platform::Frame& f) {
  std::vector<std::string> lines;
  for (int row = 11; row <= 15; ++row) {
    const std::string text = frameRow(f, row);
    if (text.find("└") != std::string::npos) break;
    const std::string bar = "│";
    const auto open = text.find(bar);
    const auto close = text.rfind(bar);
    std::string inner = open == std::string::npos || close == open
                            ? std::string("(no box)")
                            : text.substr(open + bar.size(), close - open - bar.size());
    const auto first = inner.find_first_not_of(' ');
    lines.push_back(first == std::string::npos
                        ? ""
                        : inner.substr(first, inner.find_last_not_of(' ') - first + 1));
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace storage_test

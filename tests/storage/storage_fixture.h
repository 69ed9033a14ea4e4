// A headless application state over a temporary data directory (drive D:), with a
// fault-injecting file system and a trap that records errors and abandons.
#pragma once
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "shell/app_state.h"
#include "support/faulty_filesystem.h"
#include "support/test_support.h"

namespace storage_test {

struct RecordingTrap : platform::ErrorTrap {
  std::vector<int> seen;
  platform::Recovery handle(int number, int) override {
    seen.push_back(number);
    return platform::Recovery::Abandon;
  }
};

struct App {
  explicit App(const editions::Edition& ed) : app(h.con, plat, ed) {
    plat.trap.install(&trap);
    app.settings.dataPath = "D:\\";
  }
  std::string path(std::string_view name) const { return dir.file(std::string(name)); }
  std::string dataPath() const { return path(app.edition.dataFile); }

  testing_support::TempDir dir;
  testing_support::FaultyFileSystem fs;
  platform::FixedClock clock;
  platform::Platform plat{fs, clock, {{'D', dir.path().string()}}};
  RecordingTrap trap;
  testing_support::HeadlessConsole h;
  shell::AppState app;
};

inline std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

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

}  // namespace storage_test

// Fuzz target for the configuration reader: the input is "Korva.cfg". The settings read from
// it must be usable as they are (colours the console takes, seven-byte printer codes, a data
// path of a drive letter or none), the existing file must stay untouched unless it is damaged
// (then the record of a new file takes its place), and the main menu must draw with those
// colours.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/record.h"
#include "fuzz_support.h"
#include "shell/configuration.h"
#include "shell/main_menu.h"

namespace {

bool inRange(int v, int high) {
  return v >= 0 && v <= high;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes = fuzzing::asText(data, size);
  fuzzing::Harness h(shell::kProgram20);
  h.fs.put(std::string(shell::kConfigFile), bytes);
  std::array<std::string, 14> fields;
  h.run([&] { shell::ReadConfiguration(h.plat.files, h.app.settings, h.app.colors, fields); });
  h.checkNothingOpen();
  fuzzing::check(h.trap.seen.empty(), "reading an existing file raised an error");
  const bool damaged = config::damaged(static_cast<long long>(bytes.size()));
  fuzzing::check(
      *h.fs.get(std::string(shell::kConfigFile)) == (damaged ? config::freshRecord() : bytes),
      damaged ? "a damaged file was not replaced" : "the file was changed");

  const console::ColorSet& c = h.app.colors;
  fuzzing::check(inRange(c.text, 31) && inRange(c.accent, 31) && inRange(c.popupText, 31) &&
                     inRange(c.back, 15) && inRange(c.popupBack, 15),
                 "a colour the console cannot take");
  const std::string& path = h.app.settings.dataPath;
  fuzzing::check(path.empty() || (path.size() == 3 && path[0] >= 'A' && path[0] <= 'Z' &&
                                  path.substr(1) == ":\\"),
                 "a data path that is no drive");
  // A replaced file leaves the sequences empty until the next start, as a created one does.
  for (int k = 1; k <= 10; ++k)
    fuzzing::check(h.app.settings.printerCodes[static_cast<size_t>(k)].size() == (damaged ? 0 : 7),
                   "a printer code of other than seven bytes");

  h.keys("<Esc>");
  h.run([&] { shell::mainMenu(h.app, {}); });
  fuzzing::check(h.app.quitFlag == "Y", "Esc on the main menu did not quit");
  return 0;
}

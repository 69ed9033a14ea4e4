// Fuzz target for the printer forms: the input holds, separated by "@@@@", the form text
// (".FRM"), the field list (".VAR"), the character's texts one per line (texts 1, 2, ...) and,
// when present, "Korva.cfg" for the printer codes and switches. Both editions print the
// character; the printout must leave the character's texts and the forms as they were and the
// printer closed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dialogues/print_screen.h"
#include "fuzz_support.h"
#include "shell/configuration.h"

namespace {

// Printer codes that select a printer, switches off, when the input brings no configuration.
void defaultSettings(shell::Settings& settings) {
  settings.printerCodes[1] = std::string("\x1b@\0\0\0\0\0", 7);
  settings.printerCodes[3] = std::string("\x1bx\x01\0\0\0\0", 7);
  settings.printerCodes[6] = std::string("\x0f\0\0\0\0\0\0", 7);
  settings.printerGraphics = "N";
  settings.printerDoubleStrike = "Y";
}

void fuzzEdition(const shell::ProgramEdition& edition, const std::vector<std::string>& parts) {
  fuzzing::Harness h(edition);
  const std::string form = h.app.printFormName;
  h.fs.put(form + ".FRM", parts[0]);
  h.fs.put(form + ".VAR", parts[1]);
  size_t k = 1;
  for (size_t at = 0; at <= parts[2].size() && k <= 100; ++k) {
    const size_t end = std::min(parts[2].find('\n', at), parts[2].size());
    h.app.workingRecord[k] = parts[2].substr(at, end - at);
    at = end + 1;
  }
  if (parts[3].empty()) {
    defaultSettings(h.app.settings);
  } else {
    h.fs.put(std::string(shell::kConfigFile), parts[3]);
    std::array<std::string, 14> fields;
    h.run([&] { shell::ReadConfiguration(h.plat.files, h.app.settings, h.app.colors, fields); });
  }
  const editions::WorkingRecord before = h.app.workingRecord;

  h.keys("x");
  h.run([&] {
    dialogues::ScreenPrintContext context{h.con, h.plat.files, *h.printer, edition.engine.print,
                                          edition.popups.printer};
    dialogues::printOnScreen(context, h.app.workingRecord, h.app.settings, h.app.colors,
                             h.app.printFormName);
  });
  h.checkNothingOpen();
  fuzzing::check(!h.printer->isOpen && h.printer->opens == h.printer->closes,
                 "the printer stayed open");
  for (size_t i = 1; i <= 100; ++i)
    fuzzing::check(h.app.workingRecord[i] == before[i], "printing changed a character's text");
  fuzzing::check(*h.fs.get(form + ".FRM") == parts[0] && *h.fs.get(form + ".VAR") == parts[1],
                 "printing changed a printer form");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::forBothEditions(fuzzEdition, fuzzing::sections(data, size, "@@@@", 4));
  return 0;
}

// Fuzz target for the help file: the input is "KORVA02.HL" and "KORVA01.HL". The help window of
// each edition opens every topic of its menu in turn; the viewer also looks up the keys the
// file itself holds and shows them at their stored positions and at given ones. Every window
// must lie on the screen, and the file must stay untouched.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "help/help_menu.h"
#include "help/help_viewer.h"

namespace {

void checkOnScreen(const help::Window& w) {
  fuzzing::check(w.top >= 1 && w.left >= 1 && w.bottom <= console::kRows &&
                     w.right <= console::kCols && w.top < w.bottom && w.left < w.right,
                 "a help window off the screen");
}

void fuzzEdition(const shell::ProgramEdition& edition, const std::string& bytes) {
  const std::string name(edition.help.fileName);
  fuzzing::Harness h(edition);
  h.fs.put(name, bytes);

  // Every topic of the menu, each closed with a key, then Esc.
  std::string script;
  for (size_t i = 0; i < edition.help.topics.size(); ++i) script += "<Enter>x<Down>";
  h.keys(script + "<Esc>");
  help::HelpState state;
  h.run([&] {
    help::HelpMenu(h.con, h.plat.files, h.app.colors, edition.help, edition.popups.dialogue, state);
  });
  state.file.reset();
  h.checkNothingOpen();

  // The viewer on keys of the file's own index: the first entry's, one from the middle of the
  // first record, and one that sorts behind every key.
  platform::RandomFile file(h.plat.files, name, helpfile::kRecordLength);
  help::HelpViewer viewer(
      h.con, [&file](int n) { return file.readRecord(n); }, state.latestKey);
  const std::string first = file.readRecord(1);
  for (const std::string& key : {first.substr(0, 8), first.substr(5 * helpfile::kUnit, 8),
                                 std::string(helpfile::kKeyLength, '\xFF')}) {
    for (int top : {0, 20}) {
      h.keys("x");
      std::string actions = "SDPR";
      std::string topic = key;
      h.run([&] { checkOnScreen(viewer.HelpWindow(actions, topic, top, top / 2 + 60)); });
    }
  }
  file.close();
  h.checkNothingOpen();
  fuzzing::check(*h.fs.get(name) == bytes, "showing help changed the help file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::forBothEditions(fuzzEdition, fuzzing::asText(data, size));
  return 0;
}

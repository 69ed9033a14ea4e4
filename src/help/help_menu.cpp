// The help window: topic menu, missing-file message and the calls of the viewer.
#include "help/help_menu.h"

#include "console/boxes.h"
#include "help/help_viewer.h"
#include "sheet/list_picker.h"

namespace help {
namespace {

// Element 0 of the pop-up's lines stays empty; the four texts go to 1 to 4. The keyboard buffer is
// emptied after the pop-up opens, so a key typed earlier cannot dismiss the message unread.
void showMissingFile(console::Console& con, const console::ColorSet& colors,
                     const HelpEdition& edition, const console::PopupStyle& popup) {
  console::MessageLines lines{};
  const auto& message = edition.missingFileMessage;
  for (size_t i = 0; i < message.size(); ++i) lines[i + 1] = message[i];
  popup.open(con, colors, lines);
  con.emptyKeyboardBuffer();
  popup.awaitKey(con);
  popup.close(con, colors, lines);
}

// A topic of one window leaves saving, prompting and restoring to the viewer. With several, the
// whole screen is saved once, each window is only drawn, and a single key brings everything back;
// that key is discarded, so the viewer's latest key stays as it was.
void showTopic(console::Console& con, HelpViewer& viewer, const HelpTopic& topic) {
  if (topic.windows.size() == 1) {
    std::string actions = "SDPR";
    std::string key(topic.windows[0].key);
    viewer.HelpWindow(actions, key, topic.windows[0].top, topic.windows[0].left);
    return;
  }
  console::SaveBlock(con, 1, 1, console::kRows, console::kCols);
  for (const TopicWindow& w : topic.windows) {
    // Built anew for each window, because HelpWindow replaces the letters with the latest key and
    // the next call would not find its D.
    std::string actions = "D";
    std::string key(w.key);
    viewer.HelpWindow(actions, key, w.top, w.left);
  }
  con.emptyKeyboardBuffer();
  con.Locate(std::nullopt, std::nullopt, 0);
  con.ReadKey();
  con.emptyKeyboardBuffer();
  console::RestoreBlock(con, 1, 1, console::kRows, console::kCols);
}

}  // namespace

void HelpMenu(console::Console& con, platform::Files& files, const console::ColorSet& colors,
              const HelpEdition& edition, const console::PopupStyle& popup, HelpState& state) {
  const int listAttribute = console::accentAttribute(colors);
  const int barAttribute = console::highlightAttribute(colors);
  const std::string fileName(edition.fileName);
  const auto& topics = edition.topics;
  if (files.PRESENT(fileName)) {
    // Releases the file of an earlier visit first; the assignment alone would open the new one
    // while the old was still held.
    state.file.reset();
    state.file = std::make_unique<platform::RandomFile>(files, fileName, helpfile::kRecordLength,
                                                        platform::RandomFile::Lock::None,
                                                        platform::RandomFile::Access::ReadOnly);
    auto& titles = state.helpTopicTitles;
    if (titles.size() < topics.size() + 1) titles.resize(topics.size() + 1);
    for (size_t i = 0; i < topics.size(); ++i) titles[i] = std::string(topics[i].title);
    platform::RandomFile& file = *state.file;
    // The viewer reads through a reference to the file that state owns, so state.file must not be
    // replaced while the viewer lives.
    HelpViewer viewer(
        con, [&file](int n) { return file.readRecord(n); }, state.latestKey);
    int selection = 0;
    do {
      selection =
          sheet::pickFromList(con, titles, selection, 5, 5, 13, listAttribute, barAttribute);
      con.Locate(std::nullopt, std::nullopt, 0);
      if (selection >= 0 && selection < static_cast<int>(topics.size()))
        showTopic(con, viewer, topics[static_cast<size_t>(selection)]);
      con.Locate(std::nullopt, std::nullopt, 1);
    } while (selection != sheet::kPickEsc);
  } else {
    showMissingFile(con, colors, edition, popup);
  }
  con.SetColors(colors.popupText, colors.popupBack);
}

}  // namespace help

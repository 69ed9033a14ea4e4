// The help window: topic menu, missing-file message and the calls of the viewer.
#include "help/help_menu.h"

#include "console/boxes.h"
#include "help/help_viewer.h"
#include "sheet/list_picker.h"
#include "shell/app_state.h"

namespace help {
namespace {

// The fixed pop-up leaves the closing key waiting for the caller; the other takes it.
void showMissingFile(console::Console& con, const console::ColorSet& colors,
                     const editions::Edition& edition) {
  console::MessageLines lines{};
  const auto& message = helpEditionFor(edition).missingFileMessage;
  for (size_t i = 0; i < message.size(); ++i) lines[i + 1] = message[i];
  if (edition.fixedMessageBox) {
    console::FixedMessageBox(con, colors, lines);
    con.emptyKeyboardBuffer();
    con.WaitKey();
    console::RestoreBlock(con, 10, 10, 15, 70);
    return;
  }
  console::MessageBox(con, 1, lines, 1, colors, 10, 10);
  con.emptyKeyboardBuffer();
  con.ReadKey();
  console::MessageBox(con, 1, lines, 0, colors, 10, 10);
}

void showTopic(console::Console& con, HelpViewer& viewer, const HelpTopic& topic) {
  if (topic.windows.size() == 1) {
    std::string actions = "SDPR";
    std::string key(topic.windows[0].key);
    viewer.HelpWindow(actions, key, topic.windows[0].top, topic.windows[0].left);
    return;
  }
  console::SaveBlock(con, 1, 1, console::kRows, console::kCols);
  for (const TopicWindow& w : topic.windows) {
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

const HelpEdition& helpEditionFor(const editions::Edition& edition) {
  return editions::tableOf(edition, kHelp20, kHelp10);
}

void HelpMenu(console::Console& con, platform::Files& files, const console::ColorSet& colors,
              const editions::Edition& edition, HelpState& state) {
  const int listAttribute = console::accentAttribute(colors);
  const int barAttribute = console::highlightAttribute(colors);
  const std::string fileName(edition.helpFile);
  const auto& topics = helpEditionFor(edition).topics;
  if (files.PRESENT(fileName)) {
    state.file.reset();
    state.file = std::make_unique<platform::RandomFile>(files, fileName, kRecordLength,
                                                        platform::RandomFile::Lock::None,
                                                        platform::RandomFile::Access::ReadOnly);
    auto& titles = state.helpTopicTitles;
    if (titles.size() < topics.size() + 1) titles.resize(topics.size() + 1);
    for (size_t i = 0; i < topics.size(); ++i) titles[i] = std::string(topics[i].title);
    platform::RandomFile& file = *state.file;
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
    showMissingFile(con, colors, edition);
  }
  con.SetColors(colors.popupText, colors.popupBack);
}

void HelpMenu(shell::AppState& app) {
  HelpMenu(app.con, app.plat.files, app.colors, app.edition, app.helpWindow);
}

}  // namespace help

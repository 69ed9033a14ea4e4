// The help window: the menu of numbered help topics of an edition, the message for a missing
// help file, and the viewer calls for the topic chosen. Rows and columns from 1.
#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "editions/edition.h"
#include "help/help_state.h"
#include "platform/files.h"

namespace shell {
struct AppState;
}

namespace help {

// Where one window of a topic opens: top 0 means the position stored in the help file.
struct TopicWindow {
  std::string_view key;
  int top = 0;
  int left = 0;
};

// One menu entry. A topic of several windows shows them all together until a key is pressed.
struct HelpTopic {
  std::string_view title;
  std::vector<TopicWindow> windows;
};

// The help data of an edition; the file name and the pop-up style come from the program's
// edition description.
struct HelpEdition {
  std::array<std::string_view, 4> missingFileMessage;
  std::vector<HelpTopic> topics;
};

extern const HelpEdition kHelp20;
extern const HelpEdition kHelp10;

// The help data of a program edition.
const HelpEdition& helpEditionFor(const editions::Edition& edition);

// Runs the help window until the user leaves it with Esc. Callers empty the keyboard buffer
// first. On return the colours are popupText on popupBack.
void HelpMenu(console::Console& con, platform::Files& files, const console::ColorSet& colors,
              const editions::Edition& edition, HelpState& state);
// The same for the running program (main menu and sheet, F1).
void HelpMenu(shell::AppState& app);

}  // namespace help

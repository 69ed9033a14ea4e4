// The help window: the menu of numbered help topics of an edition, the message for a missing
// help file, and the viewer calls for the topic chosen. Rows and columns from 1.
#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/popup_style.h"
#include "help/help_state.h"
#include "platform/files.h"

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

// The help data of an edition.
struct HelpEdition {
  std::string_view fileName;  // "KORVA02.HL"
  std::array<std::string_view, 4> missingFileMessage;
  std::vector<HelpTopic> topics;
};

extern const HelpEdition kHelp20;
extern const HelpEdition kHelp10;

// Runs the help window until the user leaves it with Esc. Callers empty the keyboard buffer
// first. The missing-file message is a pop-up of the given style. On return the colours are
// popupText on popupBack.
void HelpMenu(console::Console& con, platform::Files& files, const console::ColorSet& colors,
              const HelpEdition& edition, const console::PopupStyle& popup, HelpState& state);

}  // namespace help

// What the help window keeps for the whole run: the open help file, the key read by the
// viewer's latest prompt, and the topic titles shown by the menu.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"

namespace help {

struct HelpState {
  std::unique_ptr<platform::RandomFile> file;
  std::string latestKey;
  // Entries 0..50; the menu overwrites the first ones with its titles every time it opens.
  std::vector<std::string> helpTopicTitles = std::vector<std::string>(51);
};

}  // namespace help

// Reading whole key strings from the console for the modal loops of this subsystem.
#pragma once
#include <string>

#include "console/console.h"

namespace sheet {

// Waits for the next keystroke and returns its key string (one character, or 0 and a scan code).
inline std::string nextKey(console::Console& con) {
  std::string key;
  while (key.empty()) {
    con.WaitKey();
    key = con.PollKey();
  }
  return key;
}

}  // namespace sheet

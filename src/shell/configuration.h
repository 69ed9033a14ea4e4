// "Korva.cfg" for the screen programs: the values config/reader.h reads, put into the shell's
// settings and colours.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "config/record.h"
#include "console/console.h"
#include "platform/files.h"
#include "shell/app_state.h"

namespace shell {

inline constexpr std::string_view kConfigFile = config::kFileName;

// Reads (or creates) the configuration into `settings` and `colors`. `fieldBuffers` 1..13 hold
// the thirteen fields of record 1 afterwards. True when the file was damaged and the record of
// a new file took its place (the defaults are then in use).
bool ReadConfiguration(platform::Files& files, Settings& settings, console::ColorSet& colors,
                       std::array<std::string, 14>& fieldBuffers);

// The notice that a damaged Korva.cfg was replaced by the defaults, on a cleared screen, until
// a key is pressed.
void ShowReplacedConfiguration(AppState& app);

}  // namespace shell

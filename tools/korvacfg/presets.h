// Presets of printer control sequences and switches for common printer languages.
#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "config/changes.h"

namespace korvacfg {

// Ten printer control sequences (up to seven codes each) and the two printer switches.
struct PrinterPreset {
  std::string_view name;
  std::string_view description;
  std::array<std::vector<int>, config::kSequences> codes;
  bool graphics;
  bool doubleStrike;
};

// "escp", "pcl", "plain".
const std::vector<PrinterPreset>& printerPresets();
const PrinterPreset* findPreset(std::string_view name);

// Puts a preset's sequences and switches into the changes.
void applyPreset(const PrinterPreset& preset, config::Changes& changes);

}  // namespace korvacfg

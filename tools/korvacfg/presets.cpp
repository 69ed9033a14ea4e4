// The printer presets.
#include "korvacfg/presets.h"

namespace korvacfg {
namespace {

constexpr int ESC = 27;

// Sequences 1, 3 and 6 go out at the start of every printout; the forms switch bold on with 2
// and off with 5, and condensed print on with 4 (6 ends it). 7..10 are never sent.
const std::vector<PrinterPreset> kPresets = {
    {"escp",
     "ESC/P dot-matrix and inkjet printers: reset, graphics character table, 6 lines per inch",
     {{{ESC, '@'}, {ESC, 'E'}, {ESC, 't', 1, ESC, '2'}, {15}, {ESC, 'F'}, {18}, {}, {}, {}, {}}},
     true,
     false},
    {"pcl",
     "PCL laser printers: reset, PC-8 symbol set (line drawing), 10 characters per inch",
     {{{ESC, 'E'},
       {ESC, '(', 's', '3', 'B'},
       {ESC, '(', '1', '0', 'U'},
       {ESC, '(', 's', '1', '7', 'H'},
       {ESC, '(', 's', '0', 'B'},
       {ESC, '(', 's', '1', '0', 'H'},
       {},
       {},
       {},
       {}}},
     true,
     false},
    // Sequences 1..6 hold only zero codes: each printout starts with the 21 zero bytes of 1, 3
    // and 6. Sequence 7, which is never sent, marks a printer as chosen.
    {"plain",
     "no printer commands, line drawing printed as - | + =; each printout starts with 21 zero "
     "bytes and names keep their code page 437 bytes",
     {{{}, {}, {}, {}, {}, {}, {'T', 'E', 'X', 'T'}, {}, {}, {}}},
     false,
     false},
};

}  // namespace

const std::vector<PrinterPreset>& printerPresets() {
  return kPresets;
}

const PrinterPreset* findPreset(std::string_view name) {
  for (const auto& p : kPresets)
    if (p.name == name) return &p;
  return nullptr;
}

void applyPreset(const PrinterPreset& preset, config::Changes& changes) {
  for (int k = 0; k < config::kSequences; ++k) changes.codes[k + 1] = preset.codes[k];
  changes.graphics = preset.graphics;
  changes.doubleStrike = preset.doubleStrike;
}

}  // namespace korvacfg

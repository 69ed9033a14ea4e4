// Presets of printer control sequences and the field edits of the configuration record.
#include "print/printer_setup.h"

#include <cstdio>

#include "text/numbers.h"
#include "text/strings.h"

namespace print {

namespace {

// Builds, edits and describes a configuration record held as a string with fields at fixed
// offsets, and supplies ready-made printer sequences for it. Presets fill a ConfigChanges, and
// applyChanges checks the whole of it before it touches the record. Colours and printer codes are
// three-character numbers, written here and read back by describeConfig through the same offsets,
// so writer and reader must change together.
constexpr int kCodesOffset = 42;
// Ten sequences of seven three-digit codes take 210 characters from offset 42, so they end at 251,
// right before this switch.
constexpr int kGraphicsOffset = 252;
constexpr int kDoubleStrikeOffset = 253;
constexpr int kDriveOffset = 15;
constexpr std::array<int, 5> kDefaultColors = {15, 15, 0, 0, 7};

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
    // No control codes at all; sequence 7, which is never sent, marks a printer as chosen.
    {"plain",
     "plain text: no control codes, line drawing printed as - | + =",
     {{{}, {}, {}, {}, {}, {}, {'T', 'E', 'X', 'T'}, {}, {}, {}}},
     false,
     false},
};

// The text replaces three characters of the record, so it must be exactly three long; another
// length would shift the fields behind it.
std::string colorText(int value) {
  return text::fitWidth(" " + std::to_string(value), 3);
}

// The number of a three-character field, read as the program reads it.
int codeAt(std::string_view record, size_t offset) {
  // The offset must lie within the record, as substr throws beyond its end; describeConfig pads to
  // 256 characters first.
  return text::wholeNumberValue(record.substr(offset, 3));
}

}  // namespace

const std::vector<PrinterPreset>& printerPresets() {
  return kPresets;
}

// The match is exact, case included. The result points into the static table, so the caller must
// not free it; an unknown name gives null.
const PrinterPreset* findPreset(std::string_view name) {
  for (const auto& p : kPresets)
    if (p.name == name) return &p;
  return nullptr;
}

void applyPreset(const PrinterPreset& preset, ConfigChanges& changes) {
  // Preset index 0 is sequence 1. An empty sequence is set too, not left out, so applying the
  // preset overwrites older codes with zeros.
  for (int k = 0; k < 10; ++k) changes.codes[k + 1] = preset.codes[k];
  changes.graphics = preset.graphics;
  changes.doubleStrike = preset.doubleStrike;
}

std::string newConfigRecord() {
  std::string r(kConfigRecordLength, ' ');
  for (int i = 0; i < 5; ++i) r.replace(3 * i, 3, colorText(kDefaultColors[i]));
  return r;
}

std::string applyChanges(std::string& record, const ConfigChanges& c) {
  // The checks all come before the first write, so an error return leaves the record as it was.
  for (int k = 1; k <= 10; ++k) {
    if (!c.codes[k]) continue;
    if (c.codes[k]->size() > 7) return "sequence " + std::to_string(k) + " has more than 7 codes";
    for (int code : *c.codes[k])
      if (code < 0 || code > 255) return "codes must lie in 0..255";
  }
  if (c.colors) {
    for (int i = 0; i < 5; ++i) {
      int limit = (i == 2 || i == 4) ? 15 : 31;
      if ((*c.colors)[i] < 0 || (*c.colors)[i] > limit)
        return "colours take 0..31 (backgrounds 0..15)";
    }
  }
  if (c.drive && *c.drive != ' ' && (*c.drive < 'A' || *c.drive > 'Z'))
    return "the data drive is a letter A..Z";

  // A longer record keeps its length and its tail.
  if (record.size() < kConfigRecordLength) record.resize(kConfigRecordLength, ' ');
  for (int k = 1; k <= 10; ++k) {
    if (!c.codes[k]) continue;
    std::string digits;
    // Unused places are filled with 000, so no code of a longer old sequence survives: {27, 69}
    // becomes 027069 followed by fifteen zeros.
    for (int j = 0; j < 7; ++j) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "%03d",
                    j < static_cast<int>(c.codes[k]->size()) ? (*c.codes[k])[j] : 0);
      digits += buf;
    }
    record.replace(kCodesOffset + 21 * (k - 1), 21, digits);
  }
  if (c.graphics) record[kGraphicsOffset] = *c.graphics ? 'Y' : 'N';
  if (c.doubleStrike) record[kDoubleStrikeOffset] = *c.doubleStrike ? 'Y' : 'N';
  if (c.colors)
    for (int i = 0; i < 5; ++i) record.replace(3 * i, 3, colorText((*c.colors)[i]));
  if (c.drive) record[kDriveOffset] = *c.drive;
  return "";
}

std::string describeConfig(std::string_view record) {
  std::string r(record.substr(0, 256));
  // A short record is filled with zero bytes, which count as no drive letter and as N for both
  // switches.
  r.resize(256, '\0');
  std::string out = "colours (text, accent, back, pop-up text, pop-up back):";
  for (int i = 0; i < 5; ++i) out += " " + std::to_string(codeAt(r, 3 * i));
  char drive = r[kDriveOffset];
  out += "\ndata drive: ";
  out += drive >= 'A' && drive <= 'Z' ? std::string(1, drive) + ":" : "current directory";
  for (int k = 0; k < 10; ++k) {
    out += "\nsequence " + std::to_string(k + 1) + ":";
    for (int j = 0; j < 7; ++j)
      out += " " + std::to_string(codeAt(r, kCodesOffset + 21 * k + 3 * j));
  }
  out += "\nline drawing printed by the printer: ";
  out += r[kGraphicsOffset] == 'Y' ? "Y" : "N";
  out += "\ndouble strike: ";
  out += r[kDoubleStrikeOffset] == 'Y' ? "Y" : "N";
  return out + "\n";
}

// The list is collected apart and handed over at the end, so on false the caller's codes are
// unchanged.
bool parseCodes(std::string_view text, std::vector<int>& codes) {
  std::vector<int> out;
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view item = text.substr(0, comma);
    const auto v = text::digitsValue(item, 3);
    if (!v || *v > 255) return false;
    out.push_back(*v);
    if (comma == std::string_view::npos) break;
    text = text.substr(comma + 1);
    // A comma at the end, as in "27,", is refused here; otherwise the loop would end on the empty
    // rest and accept it.
    if (text.empty()) return false;
  }
  codes = std::move(out);
  return true;
}

}  // namespace print

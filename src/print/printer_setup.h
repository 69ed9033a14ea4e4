// Changing fields of the configuration record "Korva.cfg" (512-byte records, fields in the
// first 256 bytes of record 1): printer sequences and switches from presets for common
// printer languages, colours and the data drive. Only the fields asked for change.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace print {

constexpr int kConfigRecordLength = 512;

// Ten printer control sequences (up to seven codes each) and the two printer switches.
struct PrinterPreset {
  std::string_view name;
  std::string_view description;
  std::array<std::vector<int>, 10> codes;
  bool graphics;
  bool doubleStrike;
};

// "escp", "pcl", "plain".
const std::vector<PrinterPreset>& printerPresets();
const PrinterPreset* findPreset(std::string_view name);

// The changes asked for; unset members leave their fields alone.
struct ConfigChanges {
  std::array<std::optional<std::vector<int>>, 11> codes;  // sequences 1..10
  std::optional<bool> graphics;
  std::optional<bool> doubleStrike;
  std::optional<std::array<int, 5>> colors;  // text, accent, back, pop-up text, pop-up back
  std::optional<char> drive;                 // 'A'..'Z', or ' ' for the current directory
};

// Puts a preset's sequences and switches into the changes.
void applyPreset(const PrinterPreset& preset, ConfigChanges& changes);

// The record of a new file: default colours, everything else blank.
std::string newConfigRecord();

// Applies the changes to a record (extended with blanks to 512 bytes when shorter). Returns ""
// or what is wrong with the changes (then the record is unchanged).
std::string applyChanges(std::string& record, const ConfigChanges& changes);

// A readable summary of the fields this system uses.
std::string describeConfig(std::string_view record);

// Reads a list of codes: decimal numbers 0..255 separated by commas ("27,69"); "" is none.
bool parseCodes(std::string_view text, std::vector<int>& codes);

}  // namespace print

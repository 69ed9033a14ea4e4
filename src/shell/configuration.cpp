// The configuration reader.
#include "shell/configuration.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "text/numbers.h"

namespace shell {
namespace {

struct FieldPos {
  int offset, width;
};
constexpr FieldPos kFields[14] = {{0, 0},   {0, 3},   {3, 3},   {6, 3},   {9, 3},
                                  {12, 3},  {15, 1},  {16, 1},  {17, 25}, {42, 210},
                                  {252, 1}, {253, 1}, {254, 1}, {255, 1}};

constexpr int kDefaults[6] = {0, 15, 15, 0, 0, 7};
// The colour fields occupy the first 15 bytes; a file shorter than that carries no colours.
constexpr long long kColourBytes = 15;

// A configured colour the console cannot take falls back to its default, so a damaged file
// never leaves the screen unreadable. Foregrounds take 0..31 (16..31 blink), backgrounds 0..15.
int checkedColour(int c, int index) {
  bool background = index == 3 || index == 5;
  int limit = background ? 15 : 31;
  return (c < 0 || c > limit) ? kDefaults[index] : c;
}

void setColour(console::ColorSet& colors, int index, int value) {
  switch (index) {
    case 1:
      colors.text = value;
      break;
    case 2:
      colors.accent = value;
      break;
    case 3:
      colors.back = value;
      break;
    case 4:
      colors.popupText = value;
      break;
    case 5:
      colors.popupBack = value;
      break;
  }
}

}  // namespace

void ReadConfiguration(platform::Files& files, Settings& settings, console::ColorSet& colors,
                       std::array<std::string, 14>& fieldBuffers) {
  const std::string name(kConfigFile);
  const bool existed = files.PRESENT(name);
  platform::RandomFile file(files, name, kConfigRecordLength);
  std::string record = file.readRecord(1);
  for (int i = 1; i <= 13; ++i)
    fieldBuffers[i] = record.substr(kFields[i].offset, kFields[i].width);

  if (existed) {
    const std::string& drive = fieldBuffers[6];
    settings.dataPath = (drive < "A" || drive > "Z") ? "" : drive + ":\\";
    settings.printerGraphics = fieldBuffers[10];
    settings.printerDoubleStrike = fieldBuffers[11];
    const bool hasColours = file.length() >= kColourBytes;
    for (int i = 1; i <= 5; ++i)
      setColour(
          colors, i,
          hasColours ? checkedColour(text::wholeNumberValue(fieldBuffers[i]), i) : kDefaults[i]);
    for (int k = 0; k <= 9; ++k) {
      std::string& seq = settings.printerCodes[k + 1];
      seq.clear();
      for (int j = 1; j <= 7; ++j) {
        int code = text::wholeNumberValue(
            std::string_view(fieldBuffers[9]).substr(21 * k + 3 * (j - 1), 3));
        // A code the printer cannot take is sent as code 0, like an empty group.
        if (code < 0 || code > 255) code = 0;
        seq += static_cast<char>(code);
      }
    }
  } else {
    std::string fresh(kConfigRecordLength, ' ');
    for (int i = 1; i <= 5; ++i) {
      std::string text = " " + std::to_string(kDefaults[i]);
      text.resize(3, ' ');
      fresh.replace(kFields[i].offset, 3, text);
      fieldBuffers[i] = text;
      setColour(colors, i, kDefaults[i]);
    }
    file.writeRecord(1, fresh);
  }
  file.close();
}

}  // namespace shell

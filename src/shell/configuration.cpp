// The configuration reader.
#include "shell/configuration.h"

namespace shell {
namespace {

void setColours(console::ColorSet& colors, const std::array<int, config::kColours>& c) {
  colors.text = c[0];
  colors.accent = c[1];
  colors.back = c[2];
  colors.popupText = c[3];
  colors.popupBack = c[4];
}

}  // namespace

void ReadConfiguration(platform::Files& files, Settings& settings, console::ColorSet& colors,
                       std::array<std::string, 14>& fieldBuffers) {
  const std::string name(kConfigFile);
  const bool existed = files.PRESENT(name);
  platform::RandomFile file(files, name, config::kRecordLength);
  std::string record = file.readRecord(1);
  for (int i = 1; i <= 13; ++i) fieldBuffers[i] = config::fieldText(record, i);
  if (existed) {
    const config::Values v = config::decode(record, file.length() >= config::kColourBytes);
    settings.dataPath = v.dataPath;
    settings.printerGraphics = v.printerGraphics;
    settings.printerDoubleStrike = v.printerDoubleStrike;
    setColours(colors, v.colours);
    for (int k = 1; k <= config::kSequences; ++k) settings.printerCodes[k] = v.printerCodes[k];
  } else {
    const std::string fresh = config::freshRecord();
    for (int i = 1; i <= config::kColours; ++i) fieldBuffers[i] = config::fieldText(fresh, i);
    setColours(colors, config::kDefaultColours);
    file.writeRecord(1, fresh);
  }
  file.close();
}

}  // namespace shell

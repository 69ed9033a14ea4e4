// The configuration's values put into the shell's settings and colours.
#include "shell/configuration.h"

#include "config/reader.h"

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
  const config::Configuration c = config::readConfiguration(files);
  fieldBuffers = c.fields;
  // When no configuration existed, the settings keep the values they came in with. The field
  // buffers above and the colours below are taken from the result either way.
  if (c.existed) {
    const config::Values& v = c.values;
    settings.dataPath = v.dataPath;
    settings.printerGraphics = v.printerGraphics;
    settings.printerDoubleStrike = v.printerDoubleStrike;
    // Sequences count from 1, so element 0 of the settings' printerCodes is left as it was.
    for (int k = 1; k <= config::kSequences; ++k) settings.printerCodes[k] = v.printerCodes[k];
  }
  setColours(colors, c.values.colours);
}

}  // namespace shell

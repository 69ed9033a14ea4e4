// The configuration's values put into the shell's settings and colours.
#include "shell/configuration.h"

#include "config/reader.h"

namespace shell {
namespace {

// Entry order is the contract here: text, accent, background, pop-up text, pop-up background.
// Reordering either side would swap colours without any error.
void setColours(console::ColorSet& colors, const std::array<int, config::kColours>& c) {
  colors.text = c[0];
  colors.accent = c[1];
  colors.back = c[2];
  colors.popupText = c[3];
  colors.popupBack = c[4];
}

}  // namespace

bool ReadConfiguration(platform::Files& files, Settings& settings, console::ColorSet& colors,
                       std::array<std::string, 14>& fieldBuffers) {
  const config::Configuration c = config::readConfiguration(files);
  fieldBuffers = c.fields;
  // When no file existed, the settings keep the values they already had; the field buffers above
  // and the colours below are taken either way.
  if (c.existed) {
    const config::Values& v = c.values;
    settings.dataPath = v.dataPath;
    settings.printerGraphics = v.printerGraphics;
    settings.printerDoubleStrike = v.printerDoubleStrike;
    // Sequences count from 1, so index 0 is not copied.
    for (int k = 1; k <= config::kSequences; ++k) settings.printerCodes[k] = v.printerCodes[k];
  }
  setColours(colors, c.values.colours);
  return c.replaced;
}

void ShowReplacedConfiguration(AppState& app) {
  console::Console& con = app.con;
  con.SetColors(app.colors.text, app.colors.back);
  con.ClearScreen();
  app.messages = {};
  app.messages[1] = "Korva.cfg Was Damaged And Has Been";
  app.messages[2] = "Replaced With The Default Settings";
  app.messages[3] = "Press Any Key To Continue";
  const console::PopupStyle& popup = app.edition.popups.dialogue;
  popup.open(con, app.colors, app.messages);
  // Keys typed before the notice appeared are dropped, or one of them could dismiss it unread.
  con.emptyKeyboardBuffer();
  popup.awaitKey(con);
  popup.close(con, app.colors, app.messages);
}

}  // namespace shell

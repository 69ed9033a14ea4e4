// The application state that lives for the whole run, shared by the main loop, the generation
// steps, the sheet and the dialogues. Generic routines take what they need as arguments instead.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "editions/edition.h"
#include "editions/record_layout.h"
#include "help/help_state.h"
#include "platform/platform.h"

namespace shell {

// The configuration values held for the run.
struct Settings {
  std::string dataPath;                      // "" or a drive letter followed by ":\"
  std::array<std::string, 11> printerCodes;  // 1..10, seven characters each once configured
  std::string printerGraphics;               // "Y": the printer draws the line characters itself
  std::string printerDoubleStrike;           // "Y": every line is printed twice
};

struct AppState;

// The screens that the sheet and the role step open but whose subsystems sit above them; the
// shell fills these in at start-up.
struct Dialogues {
  std::function<void(AppState&)> help;             // the help window (F1)
  std::function<void(AppState&)> save;             // saveDialogue
  std::function<bool(AppState&)> deleteFromSheet;  // true when the record was deleted
  std::function<void(AppState&)> printFromSheet;
  std::function<void(AppState&)> retrieve;  // retrieveDialogue
  std::function<void(AppState&)> printNpc;  // PrintNpc on the working record
};

struct AppState {
  AppState(console::Console& c, platform::Platform& p, const editions::Edition& e)
      : con(c), plat(p), edition(e) {}

  console::Console& con;
  platform::Platform& plat;
  const editions::Edition& edition;

  console::ColorSet colors;
  // Integer copies taken once after the configuration is read, for the field editor.
  int textColor = 15, backColor = 0, popupTextColor = 0, popupBackColor = 7;
  Settings settings;

  editions::WorkingRecord workingRecord;
  console::MessageLines messages;

  std::string quitFlag = "N";
  std::string roleLetter;
  std::string roleName;
  std::string retrievedFlag;
  std::string printFormName;
  int sheetPage = 0;  // 0: no sheet open; 1 or 2: the page shown

  // Data file position shared by the record operations and the dialogues.
  int recordNumber = 0;
  int recordCount = 0;
  std::vector<std::string> storedNames = std::vector<std::string>(2);

  Dialogues dialogues;

  // Subsystems add the state they keep for the whole run below, one block each.

  // Storage dialogues: the list picker's previous result in the retrieve dialogue (its next
  // starting selection), and the sheet's copy of the edited values of the open page into the
  // working record, set by the sheet while a page is open (the dialogues skip it when empty).
  int retrievePickerResult = 0;
  std::function<void(AppState&)> copyEditedValues;
  // The bytes of record recordNumber as this program last read or wrote them ("" for none), so
  // that a save notices when another copy of the program has changed the file meanwhile.
  std::string recordImage;

  // Help window: the open help file, the viewer's latest key and the topic titles.
  help::HelpState helpWindow;

  // Character sheet: "Y" when leaving the sheet is to offer the save dialogue. It outlives one
  // run of the sheet so that a sheet started again after an abandoned action still offers to
  // save the changes made before it.
  std::string sheetSaveRequest = "N";
};

}  // namespace shell

// The print engine on a screen: a key stops the printout after the line being sent, and a
// printer type not yet selected shows its message over the printing notice (rows and columns
// from 1, as the pop-up style places it).
#pragma once
#include <string>

#include "console/console.h"
#include "console/popup_style.h"
#include "editions/record_layout.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "print/print_edition.h"
#include "print/print_engine.h"

namespace dialogues {

struct ScreenPrintContext {
  console::Console& con;
  platform::Files& files;
  platform::PrinterDevice& printer;
  const print::PrintEdition& edition;
  // The no-printer message, over the printing notice of the dialogue.
  const console::PopupStyle& popup;
};

void printOnScreen(ScreenPrintContext& context, editions::WorkingRecord& record,
                   const print::PrinterSettings& settings, const console::ColorSet& colors,
                   const std::string& printFormName);

}  // namespace dialogues

// The print engine's screen side: the key check between lines and the no-printer message.
#include "dialogues/print_screen.h"

#include "console/boxes.h"
#include "dialogues/dialogues.h"

namespace dialogues {
namespace {

// Any key typed while the form prints stops it.
class KeyStop : public print::PrintProgress {
 public:
  explicit KeyStop(console::Console& con) : con_(con) {}
  bool carryOn() override { return con_.PollKey().empty(); }

 private:
  console::Console& con_;
};

void showNoPrinter(ScreenPrintContext& ctx, const editions::WorkingRecord& record,
                   const console::ColorSet& colors) {
  console::MessageLines lines;
  lines[1] = "Can Not Print Korva NPC Character";
  lines[2] = nameLine(record);
  lines[3] = "You Have Not Selected A Printer Type";
  lines[4] = "Press Any Key To Continue";
  ctx.popup.openOver(ctx.con, colors, lines);
  // Keys typed before the message appeared would otherwise answer the wait at once. The second
  // emptying, after the wait, keeps leftover keystrokes from reaching whatever reads the keyboard
  // next.
  ctx.con.emptyKeyboardBuffer();
  ctx.popup.awaitKey(ctx.con);
  ctx.con.emptyKeyboardBuffer();
  ctx.popup.closeOver(ctx.con, colors, lines);
}

}  // namespace

// The engine reports a printer type not yet selected only through its result, so the message comes
// after PrintNpc has returned; every other outcome ends here without one. The context holds a
// pointer to keys, a local that outlasts the call.
void printOnScreen(ScreenPrintContext& ctx, editions::WorkingRecord& record,
                   const print::PrinterSettings& settings, const console::ColorSet& colors,
                   const std::string& printFormName) {
  KeyStop keys(ctx.con);
  print::PrintContext core{ctx.files, ctx.printer, ctx.edition, &keys};
  if (print::PrintNpc(core, record, settings, printFormName) == print::PrintOutcome::NoPrinter)
    showNoPrinter(ctx, record, colors);
}

}  // namespace dialogues

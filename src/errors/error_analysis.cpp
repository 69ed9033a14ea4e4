// The error analysis screen: an announcement that waits for Enter, then the report with time,
// modules, number, line, class, title, explanation and advice boxes and the two choices.
// Rows and columns from 1; later texts overwrite earlier ones where they meet.
#include "errors/error_analysis.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <string_view>

#include "console/boxes.h"
#include "platform/cp437.h"
#include "platform/error_table.h"
#include "platform/keys.h"
#include "text/numbers.h"
#include "text/strings.h"

namespace errors {
namespace {

using namespace cp437::literals;
using console::Console;
using platform::classExplanation;
using platform::ErrorEntry;
using platform::lookupError;
using platform::TextLines;

// Paints the error screens straight onto the console and turns the user's key into a recovery.
// ShowErrorAnalysis looks up the table entry once and hands it to the helpers, which write at
// fixed rows and columns. The order of the calls matters: the banner clears the screen, so it
// precedes the report, and the advice box and choices go last because they share rows with earlier
// boxes.
constexpr int kWhite = 15;
constexpr int kBlinkingRed = 28;
constexpr int kBlack = 0;

// Two is the least width, not the greatest: 7 gives "07", while 123 stays "123".
std::string twoDigits(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// Waits until one of the accepted keys is pressed; every other key is ignored.
std::string waitForOneOf(Console& con, std::initializer_list<std::string_view> accepted) {
  for (;;) {
    std::string key = con.nextKey();
    for (auto a : accepted)
      if (key == a) return key;
  }
}

void printAt(Console& con, int row, int col, std::string_view text) {
  con.Locate(row, col);
  con.Print(text);
}

// The report's numbers bring their own leading blank, so " 53" shows as "Error number: │ 53│".
std::string framedValue(std::string_view label, const std::string& value) {
  return std::string(label) + "│"_cp + value + "│"_cp;
}

std::string moduleLine(std::string_view label, const std::string& module) {
  return module.empty() ? std::string(label) + "<unavailable>" : framedValue(label, module);
}

// "│", the line blank-padded or cut to the width, "│".
std::string boxLine(std::string_view line, int width) {
  return "│"_cp + text::fitWidth(line, static_cast<size_t>(width)) + "│"_cp;
}

// Counts up to the first empty line. A list that fills all ten entries has no empty one to end it,
// so the size is tested before the entry is read.
int lineCount(const TextLines& lines) {
  int n = 0;
  while (n < static_cast<int>(lines.size()) && !lines[static_cast<size_t>(n)].empty()) ++n;
  return n;
}

// A box of the lines with a caption in its top line; the bottom line is written without moving
// the cursor to a new row.
void captionedBox(Console& con, int row, int col, std::string_view caption, int width,
                  const TextLines& lines) {
  int n = lineCount(lines);
  int captionCells = static_cast<int>(caption.size());
  // The caption uses up part of the top line, and dashes fill the rest: "──Explanation" takes 13
  // of 41 cells and leaves 28. Its byte count serves as its cell count because code page 437 has
  // one byte per character.
  printAt(con, row, col,
          console::frameRow("┌"_cp + std::string(caption), "─"_cp, width - captionCells, "┐"_cp));
  for (int i = 1; i <= n; ++i)
    printAt(con, row + i, col, boxLine(lines[static_cast<size_t>(i - 1)], width));
  printAt(con, row + n + 1, col, console::frameRow("└"_cp, "─"_cp, width, "┘"_cp));
}

void firstScreen(Console& con, const ErrorEntry& entry) {
  con.SetColors(kWhite, con.background());
  con.ClearScreen();
  // Row and column stay as they are; the 0 hides the cursor.
  con.Locate(std::nullopt, std::nullopt, 0);
  con.Print("An Error Has Occurred.  ");
  // Class 0, which has no explanation lines either, adds the request to call on the same row.
  con.PrintLine(entry.errorClass == 0 ? "Please call" : "");
  con.PrintLine("Hit return for error analysis");
  waitForOneOf(con, {keys::KeyEnter});
}

void banner(Console& con) {
  con.SetColors(kBlinkingRed, kBlack, kBlack);
  con.ClearScreen();
  con.PrintLine(std::string(75, ':'));
  con.PrintLine(std::string(26, ':') + std::string(23, ' ') + std::string(26, ':'));
  con.PrintLine(std::string(75, ':'));
  con.SetColors(kWhite, kBlack);
  // The title starts in the second cell of the 23-blank gap, which begins after 26 colons at
  // column 27. It is written after the colour change, so it does not blink with the colons.
  printAt(con, 2, 28, "Program  E R R O R");
}

void timeAndDate(Console& con, platform::Clock& clock) {
  // One reading serves both lines, so midnight cannot fall between the time and the date.
  platform::DateTime t = clock.now();
  printAt(con, 7, 28,
          "TIME: " + twoDigits(t.hour) + ":" + twoDigits(t.minute) + ":" + twoDigits(t.second));
  printAt(con, 8, 28,
          "DATE: " + twoDigits(t.month) + "-" + twoDigits(t.day) + "-" + std::to_string(t.year));
}

void reportLines(Console& con, const ErrorReport& report, const ErrorEntry& entry) {
  // Only the start is placed; each PrintLine then moves down a row, so the error line lands on row
  // 7 and the class on row 8, left of the time and date. Adding a line here shifts those below it.
  con.Locate(4, 1);
  con.PrintLine(moduleLine("Module one: ", report.moduleOne));
  con.PrintLine(moduleLine("Module two: ", report.moduleTwo));
  con.PrintLine(framedValue("Error number: ", report.errorNumber));
  con.PrintLine(framedValue("Error line: ", report.errorLine));
  con.PrintLine("Error class: ( " + std::to_string(entry.errorClass) + " )");
  con.PrintLine("");
  con.SetColors(kBlinkingRed, kBlack);
  con.Print("*");
  con.SetColors(kWhite, kBlack);
  con.Print(" ERROR ");
  con.SetColors(kBlinkingRed, kBlack);
  con.Print("*");
  con.SetColors(kWhite, kBlack);
  // The title starts at column 13 and has 31 cells before the contact box, drawn later from column
  // 44, covers it.
  con.PrintLine(" : " +
                (entry.title.empty() ? std::string("<undefined>") : std::string(entry.title)));
  con.PrintLine("");
}

void contactBox(Console& con) {
  static const std::string kLines[] = {
      "│ Please contact us if you are     │"_cp, "│ unable to solve this problem.    │"_cp,
      "│   The information on this screen │"_cp, "│ is important. You may wish to    │"_cp,
      "│ make a hard copy of it by typing │"_cp, "│ <shift>-<PrtSc *>.               │"_cp,
      "│                                  │"_cp, "│ Our address is:                  │"_cp,
  };
  const std::string blank = console::frameRow("│"_cp, " ", 34, "│"_cp);
  // The top is on row 4, the eight texts on rows 5 to 12, the seven blank rows on 13 to 19 and the
  // bottom on row 20. Each text carries its own bars, so it must keep 34 cells between them.
  int row = 4;
  printAt(con, row++, 44, console::frameRow("┌"_cp, "─"_cp, 34, "┐"_cp));
  for (const auto& line : kLines) printAt(con, row++, 44, line);
  for (int i = 0; i < 7; ++i) printAt(con, row++, 44, blank);
  printAt(con, row, 44, console::frameRow("└"_cp, "─"_cp, 34, "┘"_cp));
}

}  // namespace

platform::Recovery ShowErrorAnalysis(Console& con, platform::Clock& clock,
                                     const ErrorReport& report,
                                     const std::vector<std::string>& detail) {
  // Keys typed before the error are dropped; otherwise an Enter among them would dismiss the
  // announcement unread.
  con.emptyKeyboardBuffer();
  const ErrorEntry& entry = lookupError(
      static_cast<int>(text::decimalValue(report.errorNumber, std::numeric_limits<int>::max())));
  const TextLines& explanation = classExplanation(entry.errorClass);

  firstScreen(con, entry);

  banner(con);
  timeAndDate(con, clock);
  reportLines(con, report, entry);
  contactBox(con);
  if (lineCount(explanation) > 0) captionedBox(con, 13, 1, "──Explanation"_cp, 41, explanation);
  // A copy, because the entry belongs to the shared table and detail may replace its lines.
  TextLines advice = entry.advice;
  if (!detail.empty()) {
    // Emptied first, so that two detail lines are not followed by the third line of the old
    // advice. Lines past the tenth are dropped, and the views stay valid because detail outlives
    // this call.
    advice = {};
    std::copy_n(detail.begin(), std::min(detail.size(), advice.size()), advice.begin());
  }
  // The top border falls on row 20 and overwrites the bottom border of the contact box.
  if (lineCount(advice) > 0) captionedBox(con, 20, 41, "───Advice"_cp, 37, advice);
  printAt(con, 21, 1, "1) Resume Character Generator");
  printAt(con, 22, 1, "2) Drop to shell/DOS prompt");

  // Any answer but "2" must be "1". Only that one clears the screen; on End the report stays
  // visible.
  if (waitForOneOf(con, {"1", "2"}) == "2") return platform::Recovery::End;
  con.ClearScreen();
  return platform::Recovery::Abandon;
}

}  // namespace errors

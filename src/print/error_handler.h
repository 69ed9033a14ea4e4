// The central error trap: recovery pop-ups for printer and disk faults, the printer timeout
// window, and the error analysis report for every other error.
#pragma once
#include <array>
#include <optional>
#include <string_view>

#include "console/console.h"
#include "console/popup_style.h"
#include "errors/error_analysis.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace print {

// Seconds a busy or offline printer is retried silently after the run's first timeout.
constexpr double kTimeoutWindow = 300;

// The report handed to the error analysis screen for an error number and line.
errors::ErrorReport makeErrorReport(int errorNumber, int errorLine, std::string_view moduleTwo);

class RuntimeErrorHandler : public platform::ErrorTrap {
 public:
  // The colours are read at each error, so later configuration changes are seen.
  // The recovery messages are pop-ups of the given style; programName is reported on the error
  // analysis screen.
  RuntimeErrorHandler(console::Console& c, const console::ColorSet& colorSet,
                      const console::PopupStyle& popupStyle, std::string_view program,
                      platform::Clock& clk, platform::Files& f)
      : con(c), colors(colorSet), popup(popupStyle), programName(program), clock(clk), files(f) {}

  platform::Recovery handle(int errorNumber, int errorLine) override {
    return HandleRuntimeError(errorNumber, errorLine);
  }

  // Retry: the failed operation runs again. Abandon and End: every open file is closed first.
  platform::Recovery HandleRuntimeError(int errorNumber, int errorLine);

 private:
  platform::Recovery deviceTimeout();
  // Shows the four lines, waits for one key and removes the box; true when the key was Esc.
  bool recoveryMessage(const std::array<std::string_view, 4>& lines);
  platform::Recovery leave(platform::Recovery r);

  console::Console& con;
  const console::ColorSet& colors;
  const console::PopupStyle& popup;
  std::string_view programName;
  platform::Clock& clock;
  platform::Files& files;
  // The run's first device timeout, in whole seconds counted from midnight of the clock's day
  // zero (so that the window stays 300 seconds across midnight); never reset.
  std::optional<long long> firstTimeoutTime;
};

}  // namespace print

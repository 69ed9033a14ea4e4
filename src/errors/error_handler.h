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

namespace errors {

// Seconds a busy or offline printer is retried silently after the run's first timeout.
constexpr double kTimeoutWindow = 300;
// The silent retries wait between attempts, first this long, then twice as long each time up to
// the longest pause, so that a printer that fails at once does not keep the processor busy.
constexpr double kFirstRetryPause = 0.05;
constexpr double kLongestRetryPause = 1;

// The report handed to the error analysis screen for an error number and line.
ErrorReport makeErrorReport(int errorNumber, int errorLine, std::string_view moduleTwo);

// The facts of the program's edition that the handler uses.
struct ErrorEdition {
  console::PopupStyle recovery;  // how the recovery messages are drawn
  std::string_view programName;  // module two of the error report
};

class RuntimeErrorHandler : public platform::ErrorTrap {
 public:
  // The colours are read at each error, so later configuration changes are seen.
  RuntimeErrorHandler(console::Console& c, const console::ColorSet& colorSet, ErrorEdition e,
                      platform::Clock& clk, platform::Files& f)
      : con(c), colors(colorSet), edition(e), clock(clk), files(f) {}

  // Retry: the failed operation runs again. Abandon and End: every open file is closed first.
  platform::Recovery HandleRuntimeError(int errorNumber, int errorLine) override;
  // The error analysis report, with the lines that name the files as its advice.
  platform::Recovery HandleFileError(int errorNumber, int errorLine,
                                     const std::vector<std::string>& detail) override;

 private:
  platform::Recovery deviceTimeout();
  // Shows the four lines, waits for one key and removes the box; true when the key was Esc.
  bool recoveryMessage(const std::array<std::string_view, 4>& lines);
  platform::Recovery leave(platform::Recovery r);

  console::Console& con;
  const console::ColorSet& colors;
  const ErrorEdition edition;
  platform::Clock& clock;
  platform::Files& files;
  // The run's first device timeout, in whole seconds counted from midnight of the clock's day
  // zero (so that the window stays 300 seconds across midnight); never reset.
  std::optional<long long> firstTimeoutTime;
  // The next silent retry's pause; it grows over the run's window and is never reset.
  double retryPause = kFirstRetryPause;
};

}  // namespace errors

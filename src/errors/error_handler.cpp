// The central error trap. Recovery pop-ups sit at row 10, column 10 (rows and columns from 1)
// in save area 3, or in the fixed box of rows 10..15, columns 10..70 for editions that use it.
#include "errors/error_handler.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <string>

#include "console/boxes.h"
#include "platform/keys.h"

namespace errors {
namespace {

using platform::Recovery;
namespace err = platform::err;

enum class Keys { AnyKeyAbandons, EscAbandons };

struct RecoveryMessage {
  std::array<int, 2> numbers;
  std::array<std::string_view, 4> lines;
  Keys keys;
};

constexpr RecoveryMessage kMessages[] = {
    {{err::DeviceTimeout, err::DeviceTimeout},
     {"Printer Timeout", "Check If The Printer Is On,", "And All The Cables Are Conected.",
      "Press Any Key To Continue"},
     Keys::AnyKeyAbandons},
    {{err::DeviceFault, err::DeviceIoError},
     {"Device Fault or Device I/O Error", "Check The Printer/Disk Drive, The Cables",
      "May Be Loose, or The Floppy May Be Bad.", "Press Any Key To Continue <ESC> To Stop"},
     Keys::EscAbandons},
    {{err::OutOfPaper, err::OutOfPaper},
     {"The Printer Is Out Of Paper", "Please Correct The Paper Shortage",
      "And Press Any Key To Continue", "Or Press <ESC> To Stop Printing"},
     Keys::EscAbandons},
    {{err::DiskFull, err::PermissionDenied},
     {"Disk Full or Non-Sharable Drive", "This Disk Is Full, or May Be Read Only.",
      "Press Any Key To Continue.", "Press <ESC> To Stop Saveing."},
     Keys::EscAbandons},
    {{err::DeviceUnavailable, err::DeviceUnavailable},
     {"Device Unavalable", "Check LPT1 Port Maping, And That All", "Cables Are Conected.",
      "Press Any Key To Continue"},
     Keys::AnyKeyAbandons},
    {{err::DiskNotReady, err::DiskMediaError},
     {"Disk Not Ready or Disk Media Error", "You Must Have A Flopy Disk In The Drive",
      "And The Drive Door Closed For This To Work.", "Press Any Key To Continue <ESC> To Stop"},
     Keys::EscAbandons},
};

const RecoveryMessage* messageFor(int number) {
  auto it = std::find_if(std::begin(kMessages), std::end(kMessages), [number](const auto& m) {
    return m.numbers[0] == number || m.numbers[1] == number;
  });
  return it == std::end(kMessages) ? nullptr : &*it;
}

long long dayNumber(const platform::DateTime& d) {
  using namespace std::chrono;
  return sys_days{year{d.year} / month{static_cast<unsigned>(d.month)} /
                  day{static_cast<unsigned>(d.day)}}
      .time_since_epoch()
      .count();
}

// Seconds since midnight of the clock's day zero. The date is read before and after the time
// of day, so a midnight between the readings cannot pair one day's date with the other's time.
double secondsOfRun(platform::Clock& clock) {
  long long dayBefore = dayNumber(clock.now());
  double seconds = clock.secondsSinceMidnight();
  long long dayAfter = dayNumber(clock.now());
  if (dayAfter != dayBefore) seconds = clock.secondsSinceMidnight();
  return static_cast<double>(dayAfter) * 86400 + seconds;
}

std::string withLeadingBlank(int n) {
  return " " + std::to_string(n);
}

}  // namespace

ErrorReport makeErrorReport(int errorNumber, int errorLine, std::string_view moduleTwo) {
  return {withLeadingBlank(errorNumber), withLeadingBlank(errorLine), "Korva.exe",
          std::string(moduleTwo)};
}

Recovery RuntimeErrorHandler::HandleRuntimeError(int errorNumber, int errorLine) {
  if (errorNumber == err::DeviceTimeout) return deviceTimeout();
  if (const RecoveryMessage* m = messageFor(errorNumber)) {
    bool esc = recoveryMessage(m->lines);
    if (m->keys == Keys::EscAbandons && !esc) return Recovery::Retry;
    return leave(Recovery::Abandon);
  }
  return leave(
      ShowErrorAnalysis(con, clock, makeErrorReport(errorNumber, errorLine, edition.programName)));
}

Recovery RuntimeErrorHandler::HandleFileError(int errorNumber, int errorLine,
                                              const std::vector<std::string>& detail) {
  return leave(ShowErrorAnalysis(
      con, clock, makeErrorReport(errorNumber, errorLine, edition.programName), detail));
}

Recovery RuntimeErrorHandler::deviceTimeout() {
  double now = secondsOfRun(clock);
  // A clock set back behind the first timeout starts the window again rather than retrying
  // silently for the time it went back.
  if (!firstTimeoutTime || now < static_cast<double>(*firstTimeoutTime))
    firstTimeoutTime = static_cast<long long>(std::floor(now));
  if (now <= static_cast<double>(*firstTimeoutTime) + kTimeoutWindow) {
    // The screen of the interrupted action (its notice, such as the printing pop-up) is shown
    // while the retry waits.
    con.flush();
    clock.sleep(retryPause);
    retryPause = std::min(2 * retryPause, kLongestRetryPause);
    return Recovery::Retry;
  }
  recoveryMessage(messageFor(err::DeviceTimeout)->lines);
  return leave(Recovery::Abandon);
}

bool RuntimeErrorHandler::recoveryMessage(const std::array<std::string_view, 4>& text) {
  // The interrupted screen gets its cursor and colours back along with its cells.
  const platform::Frame before = con.frame();
  const int fg = con.foreground(), bg = con.background();
  console::MessageLines lines;
  std::copy(text.begin(), text.end(), lines.begin() + 1);
  // The block area may hold a box of the interrupted screen; the fixed box must not lose it.
  const std::vector<platform::Cell> block = con.saveArea(0);
  edition.recovery.open(con, colors, lines);
  con.emptyKeyboardBuffer();
  bool esc = con.ReadKey() == keys::KeyEsc[0];
  edition.recovery.close(con, colors, lines);
  con.saveArea(0) = block;
  con.SetColors(fg, bg);
  con.Locate(before.cursorRow, before.cursorCol, before.cursorVisible ? 1 : 0);
  return esc;
}

Recovery RuntimeErrorHandler::leave(Recovery r) {
  files.closeAll();
  return r;
}

}  // namespace errors

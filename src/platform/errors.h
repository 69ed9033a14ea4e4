// The program's numbered run-time errors, the hand-over to the installed error trap, and the
// mapping of operating-system failures onto those numbers (the one place that knows errno).
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform {

namespace err {
constexpr int IllegalFunctionCall = 5;
constexpr int OutOfMemory = 7;
constexpr int DeviceTimeout = 24;
constexpr int DeviceFault = 25;
constexpr int OutOfPaper = 27;
constexpr int InternalError = 51;
constexpr int BadFileNameOrNumber = 52;
constexpr int FileNotFound = 53;
constexpr int BadFileMode = 54;
constexpr int FileAlreadyOpen = 55;
constexpr int DeviceIoError = 57;
constexpr int FileAlreadyExists = 58;
constexpr int DiskFull = 61;
constexpr int BadRecordNumber = 63;
constexpr int BadFilename = 64;
constexpr int TooManyFiles = 67;
constexpr int DeviceUnavailable = 68;
constexpr int PermissionDenied = 70;
constexpr int DiskNotReady = 71;
constexpr int DiskMediaError = 72;
constexpr int FeatureUnavailable = 73;
constexpr int RenameAcrossDisks = 74;
constexpr int PathFileAccessError = 75;
constexpr int PathNotFound = 76;
constexpr int DataBaseNeedsRepair = 88;
// Not an error: the call was interrupted by a signal; Trap::run repeats the operation silently.
constexpr int Interrupted = -1;
}  // namespace err

// Maps the errno value of a failed file operation to an error number. ENOENT is "file not
// found"; callers that can tell a missing directory apart pass pathMissing = true to get "path
// not found". A busy file or directory is a sharing conflict (permission denied) and a timed-out
// one a device I/O error: only the printer has a timeout.
int errorNumberFor(int errnoValue, bool pathMissing = false);

// Maps the errno value of a failed printer device or print queue pipe: busy or timed out is the
// printer timeout, no space is out of paper, a missing or forbidden device is unavailable, and
// an I/O error or a reader gone is a device fault; everything else as for files.
int printerErrorNumberFor(int errnoValue);

// What the trap decided about a failed operation.
enum class Recovery { Retry, Abandon, End };

// The central error trap. Installed once at start-up; every failing platform operation hands its
// error number and line to HandleRuntimeError and obeys the answer.
class ErrorTrap {
 public:
  virtual ~ErrorTrap() = default;
  virtual Recovery HandleRuntimeError(int errorNumber, int errorLine) = 0;
  // An error the program found in files, with no failed call behind it: `detail` names the
  // files and says why, in lines of at most 37 characters. A trap with no place for it answers
  // as for the number alone.
  virtual Recovery HandleFileError(int errorNumber, int errorLine,
                                   const std::vector<std::string>& detail) {
    (void)detail;
    return HandleRuntimeError(errorNumber, errorLine);
  }
};

// Thrown after the trap chose to abandon: unwinds to the main loop or the sheet's resume point.
struct AbandonAction {};
// Thrown after the trap chose to end: the program leaves through its normal exit path.
struct EndProgram {};

// Thrown by the trap that is in place before the real one is installed (start-up of edition
// 2.0 reads the configuration before that): main reports it and ends cleanly.
struct StartupFailure {
  int errorNumber;
  int errorLine;
};

// Trap used until the real one is installed: every error ends start-up.
class StartupTrap : public ErrorTrap {
 public:
  Recovery HandleRuntimeError(int errorNumber, int errorLine) override;
};

// Holds the installed trap and runs operations under it.
class Trap {
 public:
  explicit Trap(ErrorTrap* initial = nullptr);
  void install(ErrorTrap* trap) { trap_ = trap; }
  ErrorTrap* installed() const { return trap_; }

  // Runs op until it succeeds. op returns 0 on success or an error number; the trap decides
  // whether op runs again from its beginning, the action is abandoned, or the program ends.
  // `line` is the caller's source line, reported on the error analysis screen.
  void run(const std::function<int()>& op, int line = __builtin_LINE());

  // Reports an error that has no operation to repeat; Retry simply returns to the caller.
  void raise(int errorNumber, int line = __builtin_LINE());
  // The same for an error found in files, with the lines that name them.
  void raise(int errorNumber, const std::vector<std::string>& detail, int line = __builtin_LINE());

 private:
  void obey(Recovery r);
  StartupTrap startup_;
  ErrorTrap* trap_;
};

}  // namespace platform

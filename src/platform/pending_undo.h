// Undo steps for work under way (a temporary file to remove, a file to cut back to its old
// length), run by a fatal signal's handler before the process ends, and the signal set-up of the
// command-line tools.
#pragma once
#include <signal.h>

#include <string>

namespace platform {

// One undo step, registered while the object lives; moving allowed, copying not. The registry
// holds a few fixed slots with the paths copied in, so that a signal handler can run the steps
// without allocating.
class PendingUndo {
 public:
  // unlink(path).
  static PendingUndo removeFile(const std::string& path);
  // ftruncate(fd, length) and fdatasync(fd); then unlink(journal) ("" for none) once the file is
  // cut back, so that a cut that failed leaves the journal for the next start's recovery.
  static PendingUndo cutBack(int fd, long long length, const std::string& journal);

  PendingUndo() = default;
  PendingUndo(PendingUndo&& other) noexcept;
  PendingUndo& operator=(PendingUndo&& other) noexcept;
  PendingUndo(const PendingUndo&) = delete;
  PendingUndo& operator=(const PendingUndo&) = delete;
  // Deregisters without running the step.
  ~PendingUndo();
  // Deregisters early (the work is done, or its own error path has undone it).
  void release();
  bool registered() const { return slot_ >= 0; }

 private:
  explicit PendingUndo(int slot) : slot_(slot) {}
  int slot_ = -1;
};

// Runs every registered step, newest first, with async-signal-safe calls only; each runs once
// (a step already run is skipped by a later call). Keeps errno as it was.
void runPendingUndo();

// Holds back the signals that end a tool while alive, so that a step and the registration of
// its undo (creating a file and registering its removal, renaming it and releasing that) happen
// as one.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t old_;
};

// For the command-line tools, first thing in main: SIGXFSZ no longer ends the process (a write
// past the file size limit fails with EFBIG and is reported); SIGINT, SIGTERM, SIGHUP, SIGQUIT
// and SIGPIPE run the pending undo steps and then end the process by the same signal with its
// default action (so `korvanpc list | head -1` ends quietly). A signal that whoever started the
// tool ignored (nohup, a background job) stays ignored.
void installToolSignals();

}  // namespace platform

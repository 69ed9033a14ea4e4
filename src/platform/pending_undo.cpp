// The registry of undo steps a fatal signal runs, in fixed static slots, and the command-line
// tools' signal handlers that run it.
#include "platform/pending_undo.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace platform {
namespace {

constexpr int kSlots = 8;
constexpr size_t kPathBytes = 4096;  // PATH_MAX: open() refuses longer names anyway

enum State : int { Free, Filling, Armed, Running, Ran };
enum class Kind { RemoveFile, CutBack };

// Everything a handler reads is plain data written before the slot is armed. Every member
// starts at zero, so the 64 KB table costs no resident memory until a slot is used.
struct Slot {
  std::atomic<int> state{Free};
  unsigned long long order = 0;
  Kind kind = Kind::RemoveFile;
  int fd = 0;  // set by every fill that cuts a file back
  long long length = 0;
  char path[kPathBytes] = {};
  char journal[kPathBytes] = {};
};

static_assert(std::atomic<int>::is_always_lock_free, "handlers need lock-free slot states");

Slot gSlots[kSlots];
std::atomic<unsigned long long> gOrder{0};

void copyPath(char (&to)[kPathBytes], const std::string& from) {
  std::memcpy(to, from.c_str(), from.size() + 1);
}

// Takes a free slot and fills it through `fill`; the slot is armed once filled.
template <class Fill>
int arm(const std::string& a, const std::string& b, Fill fill) {
  if (a.size() >= kPathBytes || b.size() >= kPathBytes)
    throw std::length_error("pending undo: path too long: " + (a.size() >= b.size() ? a : b));
  for (int i = 0; i < kSlots; ++i) {
    int expected = Free;
    if (!gSlots[i].state.compare_exchange_strong(expected, Filling)) continue;
    Slot& s = gSlots[i];
    fill(s);
    s.order = ++gOrder;
    s.state.store(Armed, std::memory_order_release);
    return i;
  }
  throw std::length_error("pending undo: more than 8 steps under way");
}

void runStep(const Slot& s) {
  if (s.kind == Kind::RemoveFile) {
    ::unlink(s.path);
    return;
  }
  bool cut = ::ftruncate(s.fd, static_cast<off_t>(s.length)) == 0;
  if (cut && ::fdatasync(s.fd) != 0 && errno != EINVAL) cut = false;
  if (cut && s.journal[0] != '\0') ::unlink(s.journal);
}

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

void onEnding(int sig) {
  runPendingUndo();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  // Held back until the handler returns, then taken with the default action: whoever started
  // the tool sees what ended it.
  raise(sig);
}

// Caught rather than ignored, so that programs the tool starts get the default action back.
void onFileTooLarge(int) {}

}  // namespace

PendingUndo PendingUndo::removeFile(const std::string& path) {
  return PendingUndo(arm(path, "", [&](Slot& s) {
    s.kind = Kind::RemoveFile;
    copyPath(s.path, path);
  }));
}

PendingUndo PendingUndo::cutBack(int fd, long long length, const std::string& journal) {
  return PendingUndo(arm(journal, "", [&](Slot& s) {
    s.kind = Kind::CutBack;
    s.fd = fd;
    s.length = length;
    copyPath(s.journal, journal);
  }));
}

PendingUndo::PendingUndo(PendingUndo&& other) noexcept : slot_(other.slot_) {
  other.slot_ = -1;
}

PendingUndo& PendingUndo::operator=(PendingUndo&& other) noexcept {
  if (this != &other) {
    release();
    slot_ = other.slot_;
    other.slot_ = -1;
  }
  return *this;
}

PendingUndo::~PendingUndo() {
  release();
}

void PendingUndo::release() {
  if (slot_ < 0) return;
  gSlots[slot_].state.store(Free, std::memory_order_release);
  slot_ = -1;
}

void runPendingUndo() {
  const int saved = errno;
  for (;;) {
    Slot* newest = nullptr;
    for (Slot& s : gSlots)
      if (s.state.load(std::memory_order_acquire) == Armed && (!newest || s.order > newest->order))
        newest = &s;
    if (!newest) break;
    int expected = Armed;
    if (!newest->state.compare_exchange_strong(expected, Running)) continue;
    runStep(*newest);
    newest->state.store(Ran, std::memory_order_release);
  }
  errno = saved;
}

SignalsHeld::SignalsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (int sig : kEndingSignals) sigaddset(&held, sig);
  pthread_sigmask(SIG_BLOCK, &held, &old_);
}

SignalsHeld::~SignalsHeld() {
  pthread_sigmask(SIG_SETMASK, &old_, nullptr);
}

void installToolSignals() {
  struct sigaction ending {};
  ending.sa_handler = onEnding;
  sigemptyset(&ending.sa_mask);
  for (int sig : kEndingSignals) sigaddset(&ending.sa_mask, sig);
  for (int sig : kEndingSignals) {
    struct sigaction previous {};
    sigaction(sig, nullptr, &previous);
    if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN) continue;
    sigaction(sig, &ending, nullptr);
  }
  struct sigaction tooLarge {};
  tooLarge.sa_handler = onFileTooLarge;
  tooLarge.sa_flags = SA_RESTART;
  sigemptyset(&tooLarge.sa_mask);
  sigaction(SIGXFSZ, &tooLarge, nullptr);
}

}  // namespace platform

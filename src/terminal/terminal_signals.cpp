// Signal handlers of the real terminal, the bytes and modes they put back, and the wake-up pipe.
#include "terminal/terminal_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/pending_undo.h"

namespace terminal::signals {

namespace {

// State reached from signal handlers: only flags, the wake-up pipe and what the async-signal-safe
// restore writes.
volatile std::sig_atomic_t gResized = 0;
volatile std::sig_atomic_t gSuspend = 0;
volatile std::sig_atomic_t gContinued = 0;
volatile std::sig_atomic_t gLive = 0;
int gWakeRead = -1;
int gWakeWrite = -1;
int gTtyFd = -1;
struct termios gShellModes;
std::array<char, 512> gRestoreBytes;
size_t gRestoreLength = 0;

// Every signal whose default action ends the process, real-time signals aside: the terminal is
// put back first. Broken pipes and files grown past their limit are not among them: their
// writes fail instead (EPIPE, EFBIG) and the program reports the error.
constexpr int kFatalSignals[] = {SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT, SIGSEGV, SIGBUS,   SIGFPE,
                                 SIGILL,    SIGABRT, SIGSYS,  SIGTRAP, SIGUSR1, SIGUSR2,  SIGALRM,
                                 SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,   SIGPWR,  SIGSTKFLT};
constexpr int kFailingWriteSignals[] = {SIGPIPE, SIGXFSZ};
// A terminal that takes no output for this long has gone away.
constexpr int kStuckTerminalMs = 10000;
constexpr int kNotedSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};
struct sigaction gPrevious[NSIG];
bool gInstalled[NSIG];
alignas(16) char gAltStack[64 * 1024];

volatile std::sig_atomic_t& flagOf(Note note) {
  switch (note) {
    case Note::Resize:
      return gResized;
    case Note::Suspend:
      return gSuspend;
    case Note::Continue:
      break;
  }
  return gContinued;
}

void wake() {
  if (gWakeWrite >= 0) {
    const int saved = errno;
    // A full pipe has woken the main thread already: nothing waits for room here.
    [[maybe_unused]] ssize_t written = write(gWakeWrite, "", 1);
    errno = saved;
  }
}

void onNoted(int sig) {
  if (sig == SIGWINCH) gResized = 1;
  if (sig == SIGTSTP) gSuspend = 1;
  if (sig == SIGCONT) gContinued = 1;
  wake();
}

// Puts the terminal back with async-signal-safe calls only.
void restoreFromSignal() {
  if (!gLive) return;
  gLive = 0;
  writeAll(gTtyFd, gRestoreBytes.data(), gRestoreLength);
  tcsetattr(gTtyFd, TCSAFLUSH, &gShellModes);
}

bool isFault(int sig) {
  return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL;
}

bool isCrash(int sig) {
  return isFault(sig) || sig == SIGABRT || sig == SIGSYS || sig == SIGTRAP;
}

// Caught rather than ignored, so that programs started from here get the default action back.
void onFailingWrite(int) {}

void onFatal(int sig, siginfo_t* info, void*) {
  restoreFromSignal();
  // A request to end undoes the write under way at once; after a crash the next open does.
  if (!isCrash(sig)) platform::runPendingUndo();
  // A crash goes on to whoever handled it before (a sanitizer's report, or the default core
  // dump); a request to end takes the default action, so the parent sees what ended us.
  if (isCrash(sig)) {
    sigaction(sig, &gPrevious[sig], nullptr);
  } else {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
  }
  // A fault raised by an instruction strikes again when the handler returns; every other signal
  // is sent again.
  if (!(isFault(sig) && info && info->si_code > 0)) raise(sig);
}

void installOne(int sig, struct sigaction& action) {
  struct sigaction previous;
  sigaction(sig, nullptr, &previous);
  // Signals ignored by whoever started the program (nohup, background jobs) stay ignored.
  if (previous.sa_handler == SIG_IGN && !(previous.sa_flags & SA_SIGINFO)) return;
  sigaction(sig, &action, &gPrevious[sig]);
  gInstalled[sig] = true;
}

}  // namespace

void writeAll(int fd, const char* data, size_t length) {
  size_t off = 0;
  while (off < length) {
    const ssize_t n = write(fd, data + off, length - off);
    if (n > 0) {
      off += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // A terminal left in non-blocking mode by whoever ran before, and slow to read: wait for
    // room rather than drop the rest of the frame.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      const int ready = poll(&p, 1, kStuckTerminalMs);
      if (ready > 0 && !(p.revents & (POLLERR | POLLHUP | POLLNVAL))) continue;
      if (ready < 0 && errno == EINTR) continue;
    }
    return;
  }
}

void writeAll(int fd, const std::string& s) {
  writeAll(fd, s.data(), s.size());
}

void keepShellModes(int ttyFd) {
  tcgetattr(ttyFd, &gShellModes);
  gTtyFd = ttyFd;
}

void setRestoreBytes(const std::string& bytes) {
  gRestoreLength = std::min(bytes.size(), gRestoreBytes.size());
  std::memcpy(gRestoreBytes.data(), bytes.data(), gRestoreLength);
}

void setLive(bool live) {
  gLive = live ? 1 : 0;
}

void install() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    gWakeRead = fds[0];
    gWakeWrite = fds[1];
  }
  stack_t ss{};
  ss.ss_sp = gAltStack;
  ss.ss_size = sizeof gAltStack;
  sigaltstack(&ss, nullptr);

  struct sigaction fatal {};
  fatal.sa_sigaction = onFatal;
  fatal.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&fatal.sa_mask);
  for (int sig : kFatalSignals) installOne(sig, fatal);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) installOne(sig, fatal);

  struct sigaction failing {};
  failing.sa_handler = onFailingWrite;
  failing.sa_flags = SA_RESTART;
  sigemptyset(&failing.sa_mask);
  for (int sig : kFailingWriteSignals) installOne(sig, failing);

  struct sigaction noted {};
  noted.sa_handler = onNoted;
  noted.sa_flags = SA_RESTART;
  sigemptyset(&noted.sa_mask);
  for (int sig : kNotedSignals) installOne(sig, noted);
}

void uninstall() {
  for (int sig = 1; sig < NSIG; ++sig) {
    if (!gInstalled[sig]) continue;
    sigaction(sig, &gPrevious[sig], nullptr);
    gInstalled[sig] = false;
  }
  for (int* fd : {&gWakeRead, &gWakeWrite}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

bool noted(Note note) {
  return flagOf(note) != 0;
}

void clear(Note note) {
  flagOf(note) = 0;
}

int wakeFd() {
  return gWakeRead;
}

void drainWakeups() {
  char buf[64];
  [[maybe_unused]] ssize_t drained = read(gWakeRead, buf, sizeof buf);
}

}  // namespace terminal::signals

// The real terminal backend: ncurses decodes keys and switches the terminal's modes, the screen
// diff works out the bytes of each frame, and the signal handlers keep the terminal sane.
// Resizes, suspends and continues noted by the handlers are acted on here when the program next
// shows a frame or reads a key.
#define NCURSES_WIDECHAR 1
#include "terminal/real_terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <deque>
#include <optional>
#include <stdexcept>

#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/process.h"
#include "terminal/capability_strings.h"
#include "terminal/key_decoding.h"
#include "terminal/terminal_capabilities.h"
#include "terminal/terminal_signals.h"

namespace terminal {

namespace {

// Locale with UTF-8 characters, so wide characters reach the terminal as UTF-8.
void chooseUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

constexpr int kMaxIdleWakeups = 200;

}  // namespace

struct RealTerminal::Impl {
  RealTerminalOptions options;
  SCREEN* screen = nullptr;
  FILE* in = nullptr;
  FILE* out = nullptr;
  bool active = false;
  bool handlingSignals = false;
  TerminalCapabilities caps;
  std::optional<ScreenDiff> diff;
  bool hasAlternateScreen = false;

  Frame wanted;
  bool haveWanted = false;

  std::deque<std::string> pending;
  int idleWakeups = 0;

  explicit Impl(RealTerminalOptions o) : options(std::move(o)) {}

  void open();
  void close(bool keepScreen);
  void render();
  // The cursor as the shell had it: the terminal library does not know it was changed here.
  void showNormalCursor() {
    signals::writeAll(options.outputFd, caps.cursorStyleReset + withoutPadding(caps.cnorm));
    diff->forgetCursorShape();
  }
  void followSize();
  void syncLibrary();
  void suspend();
  void handleSignals();
  void take(const DecodedKey& d);
  void accept(const std::string& key);
  std::optional<DecodedKey> nextInput();
  void waitForInput();
  bool fits() const { return LINES >= kRows && COLS >= kCols; }
};

void RealTerminal::Impl::open() {
  if (!isatty(options.inputFd) || !isatty(options.outputFd))
    throw std::runtime_error("This program needs a terminal: run it in a terminal window.");
  chooseUtf8Locale();
  std::array<wchar_t, 256> glyphs{};
  for (int b = 0; b < 256; ++b) {
    wchar_t g = static_cast<wchar_t>(cp437::toUnicode(static_cast<unsigned char>(b)));
    glyphs[b] = wcwidth(g) == 1 ? g : L'?';
  }
  const std::string type =
      options.type.empty() ? std::string(getenv("TERM") ? getenv("TERM") : "") : options.type;
  signals::keepShellModes(options.outputFd);
  if (options.handleSignals) {
    signals::install();
    handlingSignals = true;
  }
  in = fdopen(fcntl(options.inputFd, F_DUPFD_CLOEXEC, 3), "r");
  out = fdopen(fcntl(options.outputFd, F_DUPFD_CLOEXEC, 3), "w");
  use_tioctl(TRUE);
  screen = (in && out && !type.empty()) ? newterm(type.c_str(), out, in) : nullptr;
  if (screen == nullptr) {
    if (in) fclose(in);
    if (out) fclose(out);
    if (handlingSignals) signals::uninstall();
    throw std::runtime_error(type.empty() ? "TERM is not set: set it to the terminal in use."
                                          : "Unknown terminal type \"" + type +
                                                "\": set TERM to the terminal in use.");
  }
  set_term(screen);
  active = true;
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  set_escdelay(25);
  for (const auto& [seq, code] : extraKeySequences())
    if (key_defined(seq.c_str()) == 0) define_key(seq.c_str(), code);
  // Ctrl+S and Ctrl+Q are keys here, not output flow control.
  struct termios t;
  if (tcgetattr(options.outputFd, &t) == 0) {
    t.c_iflag &= ~static_cast<tcflag_t>(IXON);
    tcsetattr(options.outputFd, TCSANOW, &t);
    def_prog_mode();
  }
  caps = readCapabilities(type);
  diff.emplace(caps, glyphs);
  if (caps.cup.empty() || caps.clear.empty()) {
    close(false);
    throw std::runtime_error("The terminal type \"" + type +
                             "\" cannot place the cursor: set TERM to the terminal in use.");
  }
  hasAlternateScreen = !caps.leaveFullScreen.empty();
  signals::setRestoreBytes(restoreBytes(caps));
  // The library enters full-screen mode; from then on this backend draws every cell itself and
  // the library's own screen stays blank and untouched.
  syncLibrary();
  signals::setLive(true);
}

// Lets the library bring the terminal in line with its own (blank) screen after it entered or
// re-entered full-screen mode or changed size; what the terminal shows is then unknown.
void RealTerminal::Impl::syncLibrary() {
  wnoutrefresh(stdscr);
  doupdate();
  diff->forget();
}

void RealTerminal::Impl::render() {
  if (!haveWanted || !active) return;
  signals::writeAll(options.outputFd, diff->frame(wanted, LINES, COLS));
}

void RealTerminal::Impl::followSize() {
  struct winsize ws {};
  if (ioctl(options.outputFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    resize_term(ws.ws_row, ws.ws_col);
  diff->forgetNotice();
  syncLibrary();
}

void RealTerminal::Impl::suspend() {
  signals::setLive(false);
  showNormalCursor();
  endwin();
  struct sigaction dfl {
  }, mine{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, &mine);
  kill(getpid(), SIGTSTP);
  sigaction(SIGTSTP, &mine, nullptr);
  signals::setLive(true);
  reset_prog_mode();
  followSize();
  render();
}

void RealTerminal::Impl::handleSignals() {
  using signals::Note;
  if (!handlingSignals) return;
  if (signals::noted(Note::Suspend)) {
    signals::clear(Note::Suspend);
    suspend();
  }
  const bool continued = signals::noted(Note::Continue);
  if (continued || signals::noted(Note::Resize)) {
    // Back in the foreground after a stop, or a new size: the terminal is drawn afresh.
    if (continued) reset_prog_mode();
    signals::clear(Note::Continue);
    signals::clear(Note::Resize);
    followSize();
    render();
  }
}

// A key goes to the program, unless the screen is hidden behind the notice that asks for a
// larger window: nobody can see what it would answer.
void RealTerminal::Impl::accept(const std::string& key) {
  if (fits())
    pending.push_back(key);
  else
    ::beep();
}

void RealTerminal::Impl::take(const DecodedKey& d) {
  switch (d.kind) {
    case DecodedKey::Kind::Key:
    case DecodedKey::Kind::Escape:
      accept(d.key);
      break;
    case DecodedKey::Kind::Resize:
      followSize();
      render();
      break;
    case DecodedKey::Kind::Beep:
      ::beep();
      break;
    case DecodedKey::Kind::Ignored:
      break;
  }
}

std::optional<DecodedKey> RealTerminal::Impl::nextInput() {
  wint_t wc = 0;
  const int r = wget_wch(stdscr, &wc);
  if (r == ERR) return std::nullopt;
  idleWakeups = 0;
  return decodeKey({r == KEY_CODE_YES, static_cast<std::uint32_t>(wc)});
}

void RealTerminal::Impl::waitForInput() {
  pollfd fds[2] = {{options.inputFd, POLLIN, 0}, {signals::wakeFd(), POLLIN, 0}};
  const int n = poll(fds, handlingSignals ? 2 : 1, -1);
  if (n <= 0) return;
  // The wake-up pipe is emptied only when a signal has written to it.
  if (fds[1].revents & POLLIN) signals::drainWakeups();
  // A terminal that hung up, or input that keeps waking us without giving a key, is gone.
  if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) ||
      (fds[0].revents && ++idleWakeups > kMaxIdleWakeups))
    throw platform::EndProgram{};
}

void RealTerminal::Impl::close(bool keepScreen) {
  if (!active) return;
  signals::setLive(false);
  showNormalCursor();
  endwin();
  // Leaving the alternate screen would take the last screen away with it: it is shown again on
  // the ordinary screen, as the program leaves it.
  if (keepScreen && hasAlternateScreen && diff->showsScreen() && fits())
    signals::writeAll(options.outputFd, diff->lastScreen());
  delscreen(screen);
  screen = nullptr;
  fclose(in);
  fclose(out);
  if (handlingSignals) signals::uninstall();
  handlingSignals = false;
  active = false;
}

namespace {
std::atomic<RealTerminal*> gActive{nullptr};
}

RealTerminal::RealTerminal(RealTerminalOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {
  impl_->open();
  gActive = this;
  platform::addExitRestore(&restoreTerminal);
}

RealTerminal::~RealTerminal() {
  restore();
}

void RealTerminal::restore() {
  impl_->close(true);
  RealTerminal* self = this;
  gActive.compare_exchange_strong(self, nullptr);
}

void RealTerminal::present(const Frame& frame) {
  if (!impl_->active) return;
  impl_->handleSignals();
  impl_->wanted = frame;
  impl_->haveWanted = true;
  impl_->render();
}

std::optional<std::string> RealTerminal::readKey(bool wait) {
  Impl& m = *impl_;
  if (!m.active) throw platform::EndProgram{};
  for (;;) {
    m.handleSignals();
    if (!m.pending.empty()) {
      std::string k = m.pending.front();
      m.pending.pop_front();
      return k;
    }
    auto d = m.nextInput();
    if (!d) {
      if (!wait) return std::nullopt;
      m.waitForInput();
      continue;
    }
    if (d->kind == DecodedKey::Kind::Escape) {
      // Alt keys arrive as Esc and the key together; the terminal library has already waited for
      // the rest of a sequence, so whatever follows is there now or not at all.
      if (auto next = m.nextInput()) {
        if (auto combined = escapeCombination(*next)) {
          m.accept(*combined);
          continue;
        }
        m.take(*d);
        m.take(*next);
        continue;
      }
    }
    m.take(*d);
  }
}

void RealTerminal::beep() {
  if (impl_->active) ::beep();
}

void restoreTerminal() {
  if (RealTerminal* t = gActive.load()) t->restore();
}

}  // namespace terminal

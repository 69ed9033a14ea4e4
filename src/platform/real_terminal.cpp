// The real terminal backend on ncurses, and the signal handling that keeps the terminal sane.
// Frames are kept as a shadow of what the terminal shows, so a frame sends only changed cells.
// Signals that need the terminal library (resize, suspend, continue) are noted by their handlers
// and acted on by the main thread when it next shows a frame or reads a key; fatal signals put the
// terminal back with async-signal-safe calls and then take their course.
#define NCURSES_WIDECHAR 1
#include "platform/real_terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <deque>
#include <stdexcept>

#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/key_decoding.h"

namespace platform {

int terminalColor(int color) {
  static constexpr int kPcToTerminal[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kPcToTerminal[color & 7] + (color & 8);
}

CellStyle cellStyle(unsigned char attribute, ColorMode mode) {
  const int fg = attribute & 15;
  const int bg = (attribute >> 4) & 7;
  CellStyle s;
  s.blink = (attribute & 0x80) != 0;
  switch (mode) {
    case ColorMode::Sixteen:
      s.pair = static_cast<short>(bg * 16 + fg);
      break;
    case ColorMode::Eight:
      s.pair = static_cast<short>(bg * 8 + (fg & 7));
      s.bold = fg >= 8;
      break;
    case ColorMode::Mono:
      s.bold = fg >= 8;
      s.reverse = bg != 0;
      break;
  }
  return s;
}

short borderPair(int border, ColorMode mode) {
  switch (mode) {
    case ColorMode::Sixteen:
      return static_cast<short>(128 + (border & 15));
    case ColorMode::Eight:
      return static_cast<short>((border & 7) * 8 + 7);
    case ColorMode::Mono:
      break;
  }
  return 0;
}

std::vector<std::string> smallTerminalNotice(int rows, int cols) {
  const std::string text =
      "This program needs a terminal of at least 80 columns and 25 rows; "
      "this one has " +
      std::to_string(cols) + " columns and " + std::to_string(rows) +
      " rows. Please enlarge the window: the program carries on as soon "
      "as it fits.";
  std::vector<std::string> lines;
  const size_t width = cols > 0 ? static_cast<size_t>(cols) : 1;
  size_t pos = 0;
  while (pos < text.size() && lines.size() < static_cast<size_t>(std::max(rows, 1))) {
    size_t len = std::min(width, text.size() - pos);
    if (pos + len < text.size()) {
      size_t space = text.rfind(' ', pos + len);
      if (space != std::string::npos && space > pos) len = space - pos;
    }
    lines.push_back(text.substr(pos, len));
    pos += len;
    while (pos < text.size() && text[pos] == ' ') ++pos;
  }
  return lines;
}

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

constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                 SIGBUS,  SIGFPE, SIGILL, SIGABRT, SIGSYS};
constexpr int kNotedSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};
struct sigaction gPrevious[NSIG];
bool gInstalled[NSIG];
alignas(16) char gAltStack[64 * 1024];

// Writes all bytes, giving up on an error (a terminal that has gone away); async-signal-safe.
void writeAll(int fd, const char* data, size_t length) {
  size_t off = 0;
  while (off < length) {
    ssize_t n = write(fd, data + off, length - off);
    if (n <= 0) return;
    off += static_cast<size_t>(n);
  }
}

void writeAll(int fd, const std::string& s) {
  writeAll(fd, s.data(), s.size());
}

void wake() {
  if (gWakeWrite >= 0) {
    const int saved = errno;
    writeAll(gWakeWrite, "", 1);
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
  return isFault(sig) || sig == SIGABRT || sig == SIGSYS;
}

void onFatal(int sig, siginfo_t* info, void*) {
  restoreFromSignal();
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

void install(int sig, struct sigaction& action) {
  struct sigaction previous;
  sigaction(sig, nullptr, &previous);
  // Signals ignored by whoever started the program (nohup, background jobs) stay ignored.
  if (previous.sa_handler == SIG_IGN && !(previous.sa_flags & SA_SIGINFO)) return;
  sigaction(sig, &action, &gPrevious[sig]);
  gInstalled[sig] = true;
}

void installSignals() {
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
  for (int sig : kFatalSignals) install(sig, fatal);

  struct sigaction noted {};
  noted.sa_handler = onNoted;
  noted.sa_flags = SA_RESTART;
  sigemptyset(&noted.sa_mask);
  for (int sig : kNotedSignals) install(sig, noted);
}

void uninstallSignals() {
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

// A terminal capability string, or "" when the terminal lacks it.
std::string capability(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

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
  bool signals = false;
  ColorMode mode = ColorMode::Mono;
  std::array<wchar_t, 256> glyphs{};

  Frame wanted;
  bool haveWanted = false;
  Frame shown;
  bool shownValid = false;
  bool noticeShown = false;
  int shownBorder = -1;
  int shownShape = -1;  // 0 hidden, 1 underline, 2 block
  std::string cursorStyle;
  std::string cursorStyleReset;
  bool hasAlternateScreen = false;

  std::deque<std::string> pending;
  int idleWakeups = 0;

  explicit Impl(RealTerminalOptions o) : options(std::move(o)) {}

  void open();
  void close(bool keepScreen);
  void setColors();
  void render();
  void drawNotice();
  void paintBorder();
  void drawCell(int row, int col, const Cell& c);
  int wantedShape() const;
  void followSize();
  void suspend();
  void handleSignals();
  void take(const DecodedKey& d);
  std::optional<DecodedKey> nextInput();
  void waitForInput();
  void writeLastScreen();
  bool fits() const { return LINES >= kRows && COLS >= kCols; }
};

void RealTerminal::Impl::open() {
  if (!isatty(options.inputFd) || !isatty(options.outputFd))
    throw std::runtime_error("This program needs a terminal: run it in a terminal window.");
  chooseUtf8Locale();
  for (int b = 0; b < 256; ++b) {
    wchar_t g = static_cast<wchar_t>(cp437::toUnicode(static_cast<unsigned char>(b)));
    glyphs[b] = wcwidth(g) == 1 ? g : L'?';
  }
  const std::string type =
      options.type.empty() ? std::string(getenv("TERM") ? getenv("TERM") : "") : options.type;
  tcgetattr(options.outputFd, &gShellModes);
  gTtyFd = options.outputFd;
  if (options.handleSignals) {
    installSignals();
    signals = true;
  }
  in = fdopen(fcntl(options.inputFd, F_DUPFD_CLOEXEC, 3), "r");
  out = fdopen(fcntl(options.outputFd, F_DUPFD_CLOEXEC, 3), "w");
  use_tioctl(TRUE);
  screen = (in && out && !type.empty()) ? newterm(type.c_str(), out, in) : nullptr;
  if (screen == nullptr) {
    if (in) fclose(in);
    if (out) fclose(out);
    if (signals) uninstallSignals();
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
  for (const auto& [bytes, code] : extraKeySequences())
    if (key_defined(bytes.c_str()) == 0) define_key(bytes.c_str(), code);
  // Ctrl+S and Ctrl+Q are keys here, not output flow control.
  struct termios t;
  if (tcgetattr(options.outputFd, &t) == 0) {
    t.c_iflag &= ~static_cast<tcflag_t>(IXON);
    tcsetattr(options.outputFd, TCSANOW, &t);
    def_prog_mode();
  }
  setColors();
  cursorStyle = capability("Ss");
  cursorStyleReset = capability("Se");
  hasAlternateScreen = !capability("rmcup").empty();

  std::string restore = "\x18";  // cancels an escape sequence cut short
  for (const std::string& s : {cursorStyleReset, capability("sgr0"), capability("cnorm"),
                               capability("rmkx"), capability("rmcup")})
    restore += s;
  gRestoreLength = std::min(restore.size(), gRestoreBytes.size());
  std::memcpy(gRestoreBytes.data(), restore.data(), gRestoreLength);
  curs_set(0);
  shownShape = 0;
  gLive = 1;
}

void RealTerminal::Impl::setColors() {
  if (!has_colors() || start_color() == ERR) return;
  assume_default_colors(COLOR_BLACK, COLOR_BLACK);
  if (COLORS >= 16 && COLOR_PAIRS >= 144) {
    mode = ColorMode::Sixteen;
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 16; ++fg)
        if (bg * 16 + fg > 0) init_pair(bg * 16 + fg, terminalColor(fg), terminalColor(bg));
    for (int b = 0; b < 16; ++b) init_pair(128 + b, COLOR_WHITE, terminalColor(b));
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    mode = ColorMode::Eight;
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 8; ++fg)
        if (bg * 8 + fg > 0) init_pair(bg * 8 + fg, terminalColor(fg), terminalColor(bg));
  }
}

void RealTerminal::Impl::drawCell(int row, int col, const Cell& c) {
  const CellStyle s = cellStyle(c.attr, mode);
  attr_t a = A_NORMAL;
  if (s.bold) a |= A_BOLD;
  if (s.blink) a |= A_BLINK;
  if (s.reverse) a |= A_REVERSE;
  wchar_t text[2] = {glyphs[c.ch], L'\0'};
  cchar_t cc;
  setcchar(&cc, text, a, s.pair, nullptr);
  mvwadd_wch(stdscr, row - 1, col - 1, &cc);
}

void RealTerminal::Impl::paintBorder() {
  wchar_t blank[2] = {L' ', L'\0'};
  cchar_t cc;
  setcchar(&cc, blank, A_NORMAL, borderPair(wanted.border, mode), nullptr);
  for (int r = 0; r < LINES; ++r)
    for (int c = (r < kRows ? kCols : 0); c < COLS; ++c) mvwadd_wch(stdscr, r, c, &cc);
  shownBorder = wanted.border;
}

void RealTerminal::Impl::drawNotice() {
  werase(stdscr);
  const auto lines = smallTerminalNotice(LINES, COLS);
  for (size_t i = 0; i < lines.size(); ++i)
    mvwaddnstr(stdscr, static_cast<int>(i), 0, lines[i].c_str(), COLS);
  noticeShown = true;
  shownValid = false;
}

int RealTerminal::Impl::wantedShape() const {
  if (!wanted.cursorVisible || noticeShown) return 0;
  // Scan lines 0..7 of a cell: half of it or more is a block, less an underline.
  return wanted.cursorStop - wanted.cursorStart >= 3 ? 2 : 1;
}

void RealTerminal::Impl::render() {
  if (!haveWanted || !active) return;
  if (!fits()) {
    if (!noticeShown) drawNotice();
  } else {
    if (noticeShown || !shownValid || wanted.border != shownBorder) {
      if (noticeShown) werase(stdscr);
      noticeShown = false;
      paintBorder();
    }
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= kCols; ++c)
        if (!shownValid || !(wanted.at(r, c) == shown.at(r, c))) drawCell(r, c, wanted.at(r, c));
    shown = wanted;
    shownValid = true;
  }
  const int shape = wantedShape();
  if (shape != 0) wmove(stdscr, wanted.cursorRow - 1, wanted.cursorCol - 1);
  if (shape != shownShape && curs_set(shape) == ERR && shape == 2) curs_set(1);
  wnoutrefresh(stdscr);
  doupdate();
  // Blinking block or blinking underline, as on the console the screens were made for.
  if (shape != shownShape && shape != 0 && !cursorStyle.empty())
    writeAll(options.outputFd, tiparm(cursorStyle.c_str(), shape == 2 ? 1 : 3));
  shownShape = shape;
}

void RealTerminal::Impl::followSize() {
  struct winsize ws {};
  if (ioctl(options.outputFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    resize_term(ws.ws_row, ws.ws_col);
  shownValid = false;
  noticeShown = false;
  werase(stdscr);
  clearok(curscr, TRUE);
}

void RealTerminal::Impl::suspend() {
  gLive = 0;
  writeAll(options.outputFd, cursorStyleReset);
  endwin();
  struct sigaction dfl {
  }, mine{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, &mine);
  kill(getpid(), SIGTSTP);
  sigaction(SIGTSTP, &mine, nullptr);
  gLive = 1;
  shownShape = -1;
  reset_prog_mode();
  followSize();
  render();
}

void RealTerminal::Impl::handleSignals() {
  if (!signals) return;
  char buf[64];
  while (read(gWakeRead, buf, sizeof buf) > 0) {
  }
  if (gSuspend) {
    gSuspend = 0;
    suspend();
  }
  if (gContinued || gResized) {
    // Back in the foreground after a stop, or a new size: the terminal is drawn afresh.
    if (gContinued) reset_prog_mode();
    gContinued = 0;
    gResized = 0;
    shownShape = -1;
    followSize();
    render();
  }
}

void RealTerminal::Impl::take(const DecodedKey& d) {
  switch (d.kind) {
    case DecodedKey::Kind::Key:
    case DecodedKey::Kind::Escape:
      pending.push_back(d.key);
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
  pollfd fds[2] = {{options.inputFd, POLLIN, 0}, {gWakeRead, POLLIN, 0}};
  const int n = poll(fds, signals ? 2 : 1, -1);
  if (n <= 0) return;
  // A terminal that hung up, or input that keeps waking us without giving a key, is gone.
  if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) ||
      (fds[0].revents && ++idleWakeups > kMaxIdleWakeups))
    throw EndProgram{};
}

void RealTerminal::Impl::writeLastScreen() {
  std::string outText;
  CellStyle current;
  bool styled = false;
  const std::string sgr0 = capability("sgr0");
  const std::string setaf = capability("setaf");
  const std::string setab = capability("setab");
  const std::string bold = capability("bold");
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      const Cell& cell = shown.at(r, c);
      const CellStyle s = cellStyle(cell.attr, mode);
      if (!styled || !(s == current)) {
        outText += sgr0;
        if (mode != ColorMode::Mono && !setaf.empty() && !setab.empty()) {
          const int fg = cell.attr & 15;
          outText += tiparm(setaf.c_str(), terminalColor(mode == ColorMode::Sixteen ? fg : fg & 7));
          outText += tiparm(setab.c_str(), terminalColor((cell.attr >> 4) & 7));
        }
        if (s.bold) outText += bold;
        current = s;
        styled = true;
      }
      cp437::appendUtf8(outText, static_cast<char32_t>(glyphs[cell.ch]));
    }
    outText += sgr0;
    outText += "\r\n";
    styled = false;
  }
  writeAll(options.outputFd, outText);
}

void RealTerminal::Impl::close(bool keepScreen) {
  if (!active) return;
  gLive = 0;
  writeAll(options.outputFd, cursorStyleReset);
  endwin();
  // Leaving the alternate screen would take the last screen away with it: it is shown again on
  // the ordinary screen, as the program leaves it.
  if (keepScreen && hasAlternateScreen && shownValid && fits()) writeLastScreen();
  delscreen(screen);
  screen = nullptr;
  fclose(in);
  fclose(out);
  if (signals) uninstallSignals();
  signals = false;
  active = false;
}

namespace {
std::atomic<RealTerminal*> gActive{nullptr};
}

RealTerminal::RealTerminal(RealTerminalOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {
  impl_->open();
  gActive = this;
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
  if (!m.active) throw EndProgram{};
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
          m.pending.push_back(*combined);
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

}  // namespace platform

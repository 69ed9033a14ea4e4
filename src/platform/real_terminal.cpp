// The real terminal backend, and the signal handling that keeps the terminal sane. ncurses
// decodes keys and switches the terminal's modes; frames are drawn here with the terminal's own
// capabilities, against a copy of what the terminal shows, so a frame sends only the cells that
// look different, moves the cursor the shortest way and sets colours only where they change.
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
#include "platform/pending_undo.h"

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

// Every signal whose default action ends the process, real-time signals aside: the terminal is
// put back first. Broken pipes and files grown past their limit are not among them: their
// writes fail instead (EPIPE, EFBIG) and the program reports the error.
constexpr int kFatalSignals[] = {SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT, SIGSEGV, SIGBUS,   SIGFPE,
                                 SIGILL,    SIGABRT, SIGSYS,  SIGTRAP, SIGUSR1, SIGUSR2,  SIGALRM,
                                 SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,   SIGPWR,  SIGSTKFLT};
constexpr int kFailingWriteSignals[] = {SIGPIPE, SIGXFSZ};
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
  return isFault(sig) || sig == SIGABRT || sig == SIGSYS || sig == SIGTRAP;
}

// Caught rather than ignored, so that programs started from here get the default action back.
void onFailingWrite(int) {}

void onFatal(int sig, siginfo_t* info, void*) {
  restoreFromSignal();
  // A request to end undoes the write under way at once; after a crash the next open does.
  if (!isCrash(sig)) runPendingUndo();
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
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install(sig, fatal);

  struct sigaction failing {};
  failing.sa_handler = onFailingWrite;
  failing.sa_flags = SA_RESTART;
  sigemptyset(&failing.sa_mask);
  for (int sig : kFailingWriteSignals) install(sig, failing);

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

// A terminal capability string without padding, or "" when the terminal lacks it.
std::string capability(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

// Drops the "$<5>" delays of a capability: the terminals of today need no padding.
std::string withoutPadding(std::string s) {
  for (size_t at; (at = s.find("$<")) != std::string::npos;) {
    const size_t end = s.find('>', at);
    if (end == std::string::npos) break;
    s.erase(at, end - at + 1);
  }
  return s;
}

bool flag(const char* name) {
  return tigetflag(const_cast<char*>(name)) > 0;
}

int number(const char* name) {
  return tigetnum(const_cast<char*>(name));
}

// Locale with UTF-8 characters, so wide characters reach the terminal as UTF-8.
void chooseUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

constexpr int kMaxIdleWakeups = 200;

// How a cell is drawn: terminal colour numbers (-1 the terminal's own) and video attributes.
struct Pen {
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const Pen&) const = default;
  bool sameAttributes(const Pen& o) const {
    return bold == o.bold && blink == o.blink && reverse == o.reverse;
  }
};

// What one cell of the terminal shows.
struct Shown {
  wchar_t glyph = L' ';
  Pen pen;
};

// Two cells look alike when their glyphs and pens agree; for a blank only its background shows.
bool looksAlike(const Shown& a, const Shown& b) {
  if (a.glyph != b.glyph) return false;
  if (a.glyph == L' ' && !a.pen.reverse && !b.pen.reverse) return a.pen.bg == b.pen.bg;
  return a.pen == b.pen;
}

Pen penOf(const CellStyle& s, ColorMode mode) {
  Pen p{-1, -1, s.bold, s.blink, s.reverse};
  switch (mode) {
    case ColorMode::Sixteen:
      if (s.pair >= 128) {
        p.fg = terminalColor(7);
        p.bg = terminalColor(s.pair - 128);
      } else {
        p.fg = terminalColor(s.pair % 16);
        p.bg = terminalColor(s.pair / 16);
      }
      break;
    case ColorMode::Eight:
      p.fg = terminalColor(s.pair % 8);
      p.bg = terminalColor(s.pair / 8);
      break;
    case ColorMode::Mono:
      break;
  }
  return p;
}

// The capabilities the screen is drawn with.
struct Capabilities {
  std::string cup, hpa, cuf, cuf1, clear, sgr, sgr0, bold, blink, rev, setaf, setab;
  std::string civis, cnorm, cvvis;
  bool erasesInColour = false;
};

Capabilities readCapabilities(const std::string& type) {
  Capabilities c;
  for (auto [field, name] : {std::pair{&c.cup, "cup"},
                             {&c.hpa, "hpa"},
                             {&c.cuf, "cuf"},
                             {&c.cuf1, "cuf1"},
                             {&c.clear, "clear"},
                             {&c.sgr, "sgr"},
                             {&c.sgr0, "sgr0"},
                             {&c.bold, "bold"},
                             {&c.blink, "blink"},
                             {&c.rev, "rev"},
                             {&c.setaf, "setaf"},
                             {&c.setab, "setab"},
                             {&c.civis, "civis"},
                             {&c.cnorm, "cnorm"},
                             {&c.cvvis, "cvvis"}})
    *field = capability(name);
  // tmux erases with the current background although its terminal description does not say so.
  c.erasesInColour = flag("bce") || type.rfind("tmux", 0) == 0;
  return c;
}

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
  Capabilities caps;

  Frame wanted;
  bool haveWanted = false;
  // What the terminal shows in the 80x25 area, and its pen and cursor (0 where unknown).
  std::array<Shown, kRows * kCols> shown{};
  bool shownValid = false;
  std::optional<Pen> pen;
  int atRow = 0;
  int atCol = 0;
  std::string bytes;  // the output of the frame being drawn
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
  void chooseColorMode();
  void render();
  void drawNotice();
  void redrawAll();
  void paintBorder();
  void drawChanges();
  void send(const std::string& capabilityText) { bytes += withoutPadding(capabilityText); }
  void setPen(const Pen& p);
  void moveTo(int row, int col);
  std::string moveText(int row, int col) const;
  void writeCell(int row, int col, const Shown& cell);
  Shown wantedCell(int row, int col) const;
  Pen cellPen(unsigned char attr) const { return penOf(cellStyle(attr, mode), mode); }
  int wantedShape() const;
  void showCursor(int shape);
  // The cursor as the shell had it: the terminal library does not know it was changed here.
  void showNormalCursor() {
    writeAll(options.outputFd, cursorStyleReset + withoutPadding(caps.cnorm));
    shownShape = -1;
  }
  void forget();
  void followSize();
  void syncLibrary();
  void suspend();
  void handleSignals();
  void take(const DecodedKey& d);
  void accept(const std::string& key);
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
  if (caps.cup.empty() || caps.clear.empty()) {
    close(false);
    throw std::runtime_error("The terminal type \"" + type +
                             "\" cannot place the cursor: set TERM to the terminal in use.");
  }
  chooseColorMode();
  cursorStyle = capability("Ss");
  cursorStyleReset = capability("Se");
  hasAlternateScreen = !capability("rmcup").empty();

  std::string restore = "\x18";  // cancels an escape sequence cut short
  for (const std::string& s :
       {cursorStyleReset, caps.sgr0, caps.cnorm, capability("rmkx"), capability("rmcup")})
    restore += withoutPadding(s);
  gRestoreLength = std::min(restore.size(), gRestoreBytes.size());
  std::memcpy(gRestoreBytes.data(), restore.data(), gRestoreLength);
  // The library enters full-screen mode; from then on this backend draws every cell itself and
  // the library's own screen stays blank and untouched.
  syncLibrary();
  gLive = 1;
}

void RealTerminal::Impl::chooseColorMode() {
  if (caps.setaf.empty() || caps.setab.empty()) return;
  const int colors = number("colors");
  if (colors >= 16)
    mode = ColorMode::Sixteen;
  else if (colors >= 8)
    mode = ColorMode::Eight;
}

// Lets the library bring the terminal in line with its own (blank) screen after it entered or
// re-entered full-screen mode or changed size; what the terminal shows is then unknown.
void RealTerminal::Impl::syncLibrary() {
  wnoutrefresh(stdscr);
  doupdate();
  forget();
}

void RealTerminal::Impl::forget() {
  shownValid = false;
  pen.reset();
  atRow = atCol = 0;
  shownShape = -1;
}

void RealTerminal::Impl::setPen(const Pen& p) {
  if (pen && *pen == p) return;
  const bool reset =
      !pen || !pen->sameAttributes(p) || (p.fg < 0 && pen->fg >= 0) || (p.bg < 0 && pen->bg >= 0);
  if (reset) {
    if (!caps.sgr.empty()) {
      send(tiparm(caps.sgr.c_str(), 0, 0, p.reverse, p.blink, 0, p.bold, 0, 0, 0));
    } else {
      send(caps.sgr0);
      if (p.bold) send(caps.bold);
      if (p.blink) send(caps.blink);
      if (p.reverse) send(caps.rev);
    }
    pen = Pen{-1, -1, p.bold, p.blink, p.reverse};
  }
  if (p.fg >= 0 && p.fg != pen->fg) send(tiparm(caps.setaf.c_str(), p.fg));
  if (p.bg >= 0 && p.bg != pen->bg) send(tiparm(caps.setab.c_str(), p.bg));
  pen = p;
}

std::string RealTerminal::Impl::moveText(int row, int col) const {
  std::string best = withoutPadding(tiparm(caps.cup.c_str(), row - 1, col - 1));
  auto consider = [&](std::string s) {
    s = withoutPadding(std::move(s));
    if (!s.empty() && s.size() < best.size()) best = std::move(s);
  };
  if (atRow == row && atCol > 0) {
    if (!caps.hpa.empty()) consider(tiparm(caps.hpa.c_str(), col - 1));
    if (col == atCol + 1 && !caps.cuf1.empty()) consider(caps.cuf1);
    if (col > atCol && !caps.cuf.empty()) consider(tiparm(caps.cuf.c_str(), col - atCol));
  }
  return best;
}

void RealTerminal::Impl::moveTo(int row, int col) {
  if (atRow == row && atCol == col) return;
  bytes += moveText(row, col);
  atRow = row;
  atCol = col;
}

Shown RealTerminal::Impl::wantedCell(int row, int col) const {
  const Cell& c = wanted.at(row, col);
  return {glyphs[c.ch], cellPen(c.attr)};
}

// Writes one cell at the cursor; a blank that looks the same in the current pen keeps it.
void RealTerminal::Impl::writeCell(int row, int col, const Shown& cell) {
  Shown written = cell;
  if (!(pen && looksAlike({cell.glyph, *pen}, cell))) setPen(cell.pen);
  written.pen = *pen;
  cp437::appendUtf8(bytes, static_cast<char32_t>(cell.glyph));
  shown[(row - 1) * kCols + (col - 1)] = written;
  // Past the last column the terminal waits to wrap: the cursor is then nowhere certain.
  atCol = col + 1 > COLS ? 0 : col + 1;
}

void RealTerminal::Impl::paintBorder() {
  const Pen border = penOf(CellStyle{borderPair(wanted.border, mode)}, mode);
  // Written rather than erased, as the last cells of the screen's rows (see redrawAll).
  auto paint = [&](int row, int col) {
    moveTo(row, col);
    setPen(border);
    bytes.append(static_cast<size_t>(COLS - col + 1), ' ');
    atRow = atCol = 0;
  };
  for (int r = 1; r <= LINES; ++r)
    if (r > kRows)
      paint(r, 1);
    else if (COLS > kCols)
      paint(r, kCols + 1);
  shownBorder = wanted.border;
}

// Clears the screen in the colour most of its blanks have, so that only the rest is drawn.
void RealTerminal::Impl::redrawAll() {
  std::array<int, 256> blanks{};
  for (const Cell& c : wanted.cells)
    if (glyphs[c.ch] == L' ') ++blanks[c.attr];
  const int common =
      static_cast<int>(std::max_element(blanks.begin(), blanks.end()) - blanks.begin());
  // A terminal that erases in its own colours gets every coloured blank written instead.
  const Pen clearPen = caps.erasesInColour ? cellPen(static_cast<unsigned char>(common)) : Pen{};
  setPen(clearPen);
  send(caps.clear);
  atRow = atCol = 1;
  shown.fill(Shown{L' ', clearPen});
  // The last cell of every row is written, not only erased: a terminal multiplexer keeps a row
  // only up to its last written cell, and its copy of the screen would lose the rest.
  for (int r = 1; r <= kRows; ++r) shown[(r - 1) * kCols + (kCols - 1)].glyph = L'\0';
  shownValid = true;
  if (LINES > kRows || COLS > kCols) paintBorder();
  shownBorder = wanted.border;
}

void RealTerminal::Impl::drawChanges() {
  auto same = [&](int r, int c) {
    return looksAlike(shown[(r - 1) * kCols + (c - 1)], wantedCell(r, c));
  };
  for (int r = 1; r <= kRows; ++r) {
    int c = 1;
    while (c <= kCols) {
      if (same(r, c)) {
        ++c;
        continue;
      }
      moveTo(r, c);
      writeCell(r, c, wantedCell(r, c));
      ++c;
      // Unchanged cells up to the next change are written again when that is shorter than a
      // cursor move and needs no other pen.
      while (c <= kCols) {
        if (!same(r, c)) {
          writeCell(r, c, wantedCell(r, c));
          ++c;
          continue;
        }
        int next = c;
        while (next <= kCols && same(r, next)) ++next;
        if (next > kCols || atCol == 0) break;
        std::string gap;
        bool samePen = true;
        for (int k = c; k < next && samePen; ++k) {
          const Shown w = wantedCell(r, k);
          samePen = looksAlike({w.glyph, *pen}, w);
          cp437::appendUtf8(gap, static_cast<char32_t>(w.glyph));
        }
        if (!samePen || gap.size() > moveText(r, next).size()) break;
        for (int k = c; k < next; ++k) writeCell(r, k, wantedCell(r, k));
        c = next;
      }
    }
  }
}

void RealTerminal::Impl::drawNotice() {
  setPen(Pen{});
  send(caps.clear);
  atRow = atCol = 1;
  const auto lines = smallTerminalNotice(LINES, COLS);
  for (size_t i = 0; i < lines.size(); ++i) {
    moveTo(static_cast<int>(i) + 1, 1);
    bytes += lines[i];
    atRow = atCol = 0;
  }
  noticeShown = true;
  shownValid = false;
}

int RealTerminal::Impl::wantedShape() const {
  if (!wanted.cursorVisible || noticeShown) return 0;
  // Scan lines 0..7 of a cell: half of it or more is a block, less an underline.
  return wanted.cursorStop - wanted.cursorStart >= 3 ? 2 : 1;
}

void RealTerminal::Impl::showCursor(int shape) {
  if (shape == shownShape) return;
  if (shape == 0)
    send(caps.civis);
  else if (shape == 2 && !caps.cvvis.empty())
    send(caps.cvvis);
  else
    send(caps.cnorm);
  // Blinking block or blinking underline, as on the console the screens were made for.
  if (shape != 0 && !cursorStyle.empty()) send(tiparm(cursorStyle.c_str(), shape == 2 ? 1 : 3));
  shownShape = shape;
}

void RealTerminal::Impl::render() {
  if (!haveWanted || !active) return;
  bytes.clear();
  if (!fits()) {
    if (!noticeShown) drawNotice();
  } else {
    noticeShown = false;
    if (!shownValid) redrawAll();
    if (wanted.border != shownBorder) paintBorder();
    drawChanges();
  }
  const int shape = wantedShape();
  if (shape != 0) {
    moveTo(wanted.cursorRow, wanted.cursorCol);
    // What is typed next most likely takes the colours of the cell under the cursor.
    if (!noticeShown) setPen(wantedCell(wanted.cursorRow, wanted.cursorCol).pen);
  }
  showCursor(shape);
  writeAll(options.outputFd, bytes);
}

void RealTerminal::Impl::followSize() {
  struct winsize ws {};
  if (ioctl(options.outputFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    resize_term(ws.ws_row, ws.ws_col);
  noticeShown = false;
  syncLibrary();
}

void RealTerminal::Impl::suspend() {
  gLive = 0;
  showNormalCursor();
  endwin();
  struct sigaction dfl {
  }, mine{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, &mine);
  kill(getpid(), SIGTSTP);
  sigaction(SIGTSTP, &mine, nullptr);
  gLive = 1;
  reset_prog_mode();
  followSize();
  render();
}

void RealTerminal::Impl::handleSignals() {
  if (!signals) return;
  if (gSuspend) {
    gSuspend = 0;
    suspend();
  }
  if (gContinued || gResized) {
    // Back in the foreground after a stop, or a new size: the terminal is drawn afresh.
    if (gContinued) reset_prog_mode();
    gContinued = 0;
    gResized = 0;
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
  pollfd fds[2] = {{options.inputFd, POLLIN, 0}, {gWakeRead, POLLIN, 0}};
  const int n = poll(fds, signals ? 2 : 1, -1);
  if (n <= 0) return;
  // The wake-up pipe is emptied only when a signal has written to it.
  if (fds[1].revents & POLLIN) {
    char buf[64];
    [[maybe_unused]] ssize_t drained = read(gWakeRead, buf, sizeof buf);
  }
  // A terminal that hung up, or input that keeps waking us without giving a key, is gone.
  if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) ||
      (fds[0].revents && ++idleWakeups > kMaxIdleWakeups))
    throw EndProgram{};
}

void RealTerminal::Impl::writeLastScreen() {
  bytes.clear();
  pen.reset();
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      const Shown& cell = shown[(r - 1) * kCols + (c - 1)];
      setPen(cell.pen);
      cp437::appendUtf8(bytes, static_cast<char32_t>(cell.glyph));
    }
    setPen(Pen{});
    bytes += "\r\n";
  }
  writeAll(options.outputFd, bytes);
}

void RealTerminal::Impl::close(bool keepScreen) {
  if (!active) return;
  gLive = 0;
  showNormalCursor();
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

}  // namespace platform

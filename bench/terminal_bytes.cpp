// Bytes the program sends to the terminal for each step of a session, against the floor of each
// step: the program runs on a pseudo-terminal of 80x25 with the terminal type given, keys are
// typed, and the output of each step is counted once it has stopped. The output also goes
// through the small terminal of the terminal tests, so that the floor can be worked out from the
// screens before and after: only the cells that visibly change, one cursor move per run of them,
// and a colour code only where the colour changes. The main menu is also set beside a plain
// redraw of the same screen (every cell once, a cursor move per row) and beside dialog's count
// for a comparable menu, measured earlier (it is not run here). With --check, the steps whose
// counts are exact must stay within their limits (the exit status says whether they did).
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../tests/terminal/terminal_emulator.h"

namespace {

constexpr int kRows = 25, kCols = 80;

using Emulator = testing_support::TerminalEmulator;
using Pen = Emulator::Pen;
using Cell = Emulator::Cell;

// A dark terminal shows its own background as black.
int shownBackground(const Pen& p) {
  return p.bg < 0 ? 0 : p.bg;
}

bool looksAlike(const Cell& a, const Cell& b) {
  if (a.ch != b.ch) return false;
  if (a.ch == ' ' && !a.pen.reverse && !b.pen.reverse)
    return shownBackground(a.pen) == shownBackground(b.pen);
  return a.pen.fg == b.pen.fg && shownBackground(a.pen) == shownBackground(b.pen) &&
         a.pen.bold == b.pen.bold && a.pen.blink == b.pen.blink && a.pen.reverse == b.pen.reverse;
}

int utf8Length(char32_t ch) {
  return ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4;
}

int colourCodeLength(int colour) {
  return colour < 16 ? 5 : 9 + (colour >= 100);  // "\e[31m", "\e[38;5;123m"
}

// What writing `want` costs in colour and attribute codes from `pen`, which it then leaves.
long penChange(Pen& pen, const Cell& want) {
  long bytes = 0;
  const bool blank = want.ch == ' ' && !want.pen.reverse;
  if (!blank) {
    if (want.pen.bold != pen.bold || want.pen.blink != pen.blink || want.pen.reverse != pen.reverse)
      bytes += 4;
    if (want.pen.fg != pen.fg) bytes += colourCodeLength(want.pen.fg);
  }
  if (shownBackground(want.pen) != shownBackground(pen)) bytes += colourCodeLength(want.pen.bg);
  if (blank)
    pen.bg = want.pen.bg;
  else
    pen = want.pen;
  return bytes;
}

long cursorMoveLength(int row, int col) {  // 1-based
  return static_cast<long>(
      ("\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H").size());
}

// The fewest bytes that change `before` into `after`, from its cursor and pen.
long floorOf(const Emulator& before, const Emulator& after) {
  long bytes = 0;
  Pen pen = before.pen();
  int atRow = before.row(), atCol = before.col();
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      const Cell& want = after.at(r, c);
      if (looksAlike(before.at(r, c), want)) continue;
      if (r != atRow || c != atCol) bytes += cursorMoveLength(r, c);
      atRow = r;
      atCol = c + 1;
      bytes += penChange(pen, want) + utf8Length(want.ch);
    }
  }
  return bytes;
}

// A plain redraw of the screen: every cell sent once, a cursor move at the start of each row,
// colour codes where the colour changes.
long plainRedraw(const Emulator& screen) {
  long bytes = 0;
  Pen pen;
  for (int r = 1; r <= kRows; ++r) {
    bytes += cursorMoveLength(r, 1);
    for (int c = 1; c <= kCols; ++c) {
      const Cell& want = screen.at(r, c);
      bytes += penChange(pen, want) + utf8Length(want.ch);
    }
  }
  return bytes;
}

// The main menu's count at start-up as measured in each type, checked as a limit.
long mainMenuLimit(const std::string& type) {
  static const std::pair<const char*, long> kLimits[] = {{"xterm-256color", 1504},
                                                         {"tmux-256color", 1630},
                                                         {"screen", 2809},
                                                         {"linux", 1488},
                                                         {"vt100", 1481}};
  for (const auto& [name, limit] : kLimits)
    if (type == name) return limit;
  return 0;
}

// dialog's bytes for a comparable menu at start-up, measured earlier on a terminal of the xterm
// family; quoted, not run.
constexpr long kDialogMenuBytes = 4508;

struct Step {
  const char* name;
  const char* keys;
  long limit;  // 0: reported only
};

// Everything the program writes until it has been quiet for a while.
std::string drain(int master) {
  std::string text;
  char buf[65536];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 400) <= 0 || !(p.revents & POLLIN)) return text;
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) return text;
    text.append(buf, static_cast<size_t>(n));
  }
}

// Runs the program in the folder on a pseudo-terminal and reports each step, then the main menu
// beside its references; false when a step went past its limit.
bool measure(const std::string& program, const std::string& folder, const std::string& type,
             const std::vector<Step>& steps, const char* quit) {
  winsize ws{};
  ws.ws_row = kRows;
  ws.ws_col = kCols;
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, &ws);
  if (child < 0) return false;
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    setenv("TERM", type.c_str(), 1);
    setenv("LANG", "C.UTF-8", 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  bool within = true;
  std::printf("%s on %s\n", std::filesystem::path(program).filename().c_str(), type.c_str());
  std::printf("  %-52s %7s %7s %6s\n", "step", "bytes", "floor", "ratio");
  Emulator screen(kRows, kCols);
  long menuBytes = -1, menuRedraw = 0;
  for (const Step& step : steps) {
    const Emulator before = screen;
    if (*step.keys && write(master, step.keys, std::strlen(step.keys)) < 0) return false;
    const std::string out = drain(master);
    screen.feed(out);
    const long bytes = static_cast<long>(out.size());
    const long floor = floorOf(before, screen);
    if (menuBytes < 0) {
      menuBytes = bytes;
      menuRedraw = plainRedraw(screen);
    }
    const bool ok = step.limit == 0 || bytes <= step.limit;
    within = within && ok;
    std::printf("  %-52s %7ld %7ld %6.2f", step.name, bytes, floor,
                floor > 0 ? static_cast<double>(bytes) / static_cast<double>(floor) : 0.0);
    if (step.limit) std::printf("  (at most %ld bytes%s)", step.limit, ok ? "" : ": too many");
    std::printf("\n");
  }
  std::printf(
      "  the main menu at start-up: %ld bytes; a plain redraw of the same screen (every cell\n"
      "  once, a cursor move per row): %ld bytes; dialog, a comparable menu at start-up:\n"
      "  %ld bytes (measured earlier, not run here)\n",
      menuBytes, menuRedraw, kDialogMenuBytes);
  if (!screen.faults().empty())
    std::printf("  %zu sequences the emulated terminal did not follow, the first \"%s\"\n",
                screen.faults().size(), screen.faults().front().c_str());
  for (const char* k = quit; *k; ++k) {
    if (write(master, k, 1) < 0) break;
    drain(master);
  }
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  close(master);
  return within;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s program run-folder terminal-type [--check]\n", argv[0]);
    return 2;
  }
  const std::string program = std::filesystem::absolute(argv[1]).string();
  const std::filesystem::path run = std::filesystem::absolute(argv[2]);
  const std::string type = argv[3];
  const bool check = argc > 4 && std::strcmp(argv[4], "--check") == 0;

  std::string folder = (std::filesystem::temp_directory_path() / "korva-bytes-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) return 2;
  for (const auto& entry : std::filesystem::directory_iterator(run))
    std::filesystem::copy(entry.path(), folder / entry.path().filename());

  // The role letter opens a generated sheet, F1 the help topic list, Enter its first topic.
  const bool within = measure(program, folder, type,
                              {{"draw the main menu at start-up", "", mainMenuLimit(type)},
                               {"Down on the main menu", "\x1bOB", 0},
                               {"Down on the main menu, again", "\x1bOB", 12},
                               {"role letter: Please Wait, then the generated sheet", "a", 0},
                               {"the first character typed in the field", "x", 4},
                               {"one character typed in a field", "y", 4},
                               {"PgDn, page 1 to page 2", "\x1b[6~", 0},
                               {"PgUp, page 2 to page 1", "\x1b[5~", 0},
                               {"F1: open the help topic list", "\x1bOP", 0},
                               {"Enter: open the first help topic", "\r", 0},
                               {"a key: close the help topic", " ", 0},
                               {"Esc: close the help topic list", "\x1b", 0}},
                              "\x1b\x1b");
  std::filesystem::remove_all(folder);
  return check && !within ? 1 : 0;
}

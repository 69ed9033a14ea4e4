// Bytes the program sends to the terminal for each step of a session, against the floor of each
// step: the program runs on a pseudo-terminal of 80x25 with the terminal type given, keys are
// typed, and the output of each step is counted once it has stopped. The output also goes
// through a small terminal emulator, so that the floor can be worked out from the screens
// before and after: only the cells that visibly change, one cursor move per run of them, and a
// colour code only where the colour changes. Where dialog is installed, the same kinds of steps
// are measured on it for comparison. With --check, the steps whose counts are exact must stay
// within their limits (the exit status says whether they did).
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

namespace {

constexpr int kRows = 25, kCols = 80;

struct Pen {
  int fg = -1, bg = -1;
  bool bold = false, blink = false, reverse = false;
  bool operator==(const Pen&) const = default;
};

struct Cell {
  char32_t ch = ' ';
  Pen pen;
};

// The screen as a terminal of the xterm family shows it: cursor addressing, erasing in the
// current background, colours and video attributes; everything else is skipped.
class Emulator {
 public:
  std::array<std::array<Cell, kCols>, kRows> cells{};
  Pen pen;
  int row() const { return row_; }
  int col() const { return wrapPending_ ? -1 : col_; }

  void feed(const std::string& bytes) {
    for (unsigned char b : bytes) byte(b);
  }

 private:
  enum class State { Text, Escape, EscapeIntermediate, Csi, Osc } state_ = State::Text;
  std::string params_;
  char32_t utf8_ = 0;
  int utf8Left_ = 0;
  int row_ = 0, col_ = 0;
  bool wrapPending_ = false;

  void byte(unsigned char b) {
    switch (state_) {
      case State::Text:
        return text(b);
      case State::Escape:
        if (b == '[') {
          state_ = State::Csi;
          params_.clear();
        } else if (b == ']') {
          state_ = State::Osc;
        } else if (b >= 0x20 && b <= 0x2f) {
          state_ = State::EscapeIntermediate;
        } else {
          state_ = State::Text;
        }
        return;
      case State::EscapeIntermediate:
        state_ = State::Text;
        return;
      case State::Osc:
        if (b == 7 || b == '\\') state_ = State::Text;
        return;
      case State::Csi:
        if (b >= 0x40 && b <= 0x7e) {
          state_ = State::Text;
          csi(static_cast<char>(b));
        } else {
          params_ += static_cast<char>(b);
        }
        return;
    }
  }

  void text(unsigned char b) {
    if (utf8Left_ > 0 && (b & 0xc0) == 0x80) {
      utf8_ = (utf8_ << 6) | (b & 0x3f);
      if (--utf8Left_ == 0) put(utf8_);
      return;
    }
    utf8Left_ = 0;
    if (b == 0x1b) {
      state_ = State::Escape;
    } else if (b == '\r') {
      col_ = 0;
      wrapPending_ = false;
    } else if (b == '\n') {
      row_ = std::min(row_ + 1, kRows - 1);
    } else if (b == '\b') {
      col_ = std::max(col_ - 1, 0);
      wrapPending_ = false;
    } else if (b >= 0xc0) {
      utf8Left_ = b >= 0xf0 ? 3 : b >= 0xe0 ? 2 : 1;
      utf8_ = b & (0x3f >> utf8Left_);
    } else if (b >= 0x20 && b < 0x7f) {
      put(b);
    }
  }

  void put(char32_t ch) {
    if (wrapPending_) {
      wrapPending_ = false;
      col_ = 0;
      row_ = std::min(row_ + 1, kRows - 1);
    }
    cells[row_][col_] = {ch, pen};
    if (col_ == kCols - 1)
      wrapPending_ = true;
    else
      ++col_;
  }

  void erase(int row, int from, int to) {
    for (int c = from; c < to; ++c) cells[row][c] = {' ', Pen{-1, pen.bg}};
  }

  void csi(char final) {
    if (!params_.empty() && (params_[0] == '?' || params_[0] == '>' || params_.back() == ' '))
      return;
    std::vector<int> p;
    size_t at = 0;
    while (at <= params_.size()) {
      const size_t end = std::min(params_.find(';', at), params_.size());
      p.push_back(end > at ? std::atoi(params_.substr(at, end - at).c_str()) : 0);
      at = end + 1;
    }
    auto arg = [&](size_t i, int otherwise) { return i < p.size() && p[i] ? p[i] : otherwise; };
    wrapPending_ = false;
    switch (final) {
      case 'H':
      case 'f':
        row_ = std::clamp(arg(0, 1) - 1, 0, kRows - 1);
        col_ = std::clamp(arg(1, 1) - 1, 0, kCols - 1);
        break;
      case 'G':
        col_ = std::clamp(arg(0, 1) - 1, 0, kCols - 1);
        break;
      case 'd':
        row_ = std::clamp(arg(0, 1) - 1, 0, kRows - 1);
        break;
      case 'C':
        col_ = std::min(col_ + arg(0, 1), kCols - 1);
        break;
      case 'D':
        col_ = std::max(col_ - arg(0, 1), 0);
        break;
      case 'A':
        row_ = std::max(row_ - arg(0, 1), 0);
        break;
      case 'B':
        row_ = std::min(row_ + arg(0, 1), kRows - 1);
        break;
      case 'X':
        erase(row_, col_, std::min(col_ + arg(0, 1), kCols));
        break;
      case 'K':
        if (arg(0, 0) == 0) erase(row_, col_, kCols);
        if (arg(0, 0) == 1) erase(row_, 0, col_ + 1);
        if (arg(0, 0) == 2) erase(row_, 0, kCols);
        break;
      case 'J':
        if (arg(0, 0) == 0) {
          erase(row_, col_, kCols);
          for (int r = row_ + 1; r < kRows; ++r) erase(r, 0, kCols);
        } else if (arg(0, 0) == 2) {
          for (int r = 0; r < kRows; ++r) erase(r, 0, kCols);
        }
        break;
      case 'm':
        sgr(p);
        break;
      default:
        break;
    }
  }

  void sgr(const std::vector<int>& p) {
    for (size_t i = 0; i < p.size(); ++i) {
      const int v = p[i];
      if (v == 0) pen = Pen{};
      if (v == 1) pen.bold = true;
      if (v == 5) pen.blink = true;
      if (v == 7) pen.reverse = true;
      if (v == 22) pen.bold = false;
      if (v == 25) pen.blink = false;
      if (v == 27) pen.reverse = false;
      if (v >= 30 && v <= 37) pen.fg = v - 30;
      if (v >= 90 && v <= 97) pen.fg = v - 90 + 8;
      if (v == 39) pen.fg = -1;
      if (v >= 40 && v <= 47) pen.bg = v - 40;
      if (v >= 100 && v <= 107) pen.bg = v - 100 + 8;
      if (v == 49) pen.bg = -1;
      if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
        (v == 38 ? pen.fg : pen.bg) = p[i + 2];
        i += 2;
      }
    }
  }
};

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

// The fewest bytes that change `before` into `after`, from its cursor and pen.
long floorOf(const Emulator& before, const Emulator& after) {
  long bytes = 0;
  Pen pen = before.pen;
  int atRow = before.row(), atCol = before.col();
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      const Cell& want = after.cells[r][c];
      if (looksAlike(before.cells[r][c], want)) continue;
      if (r != atRow || c != atCol)
        bytes += static_cast<long>(
            ("\x1b[" + std::to_string(r + 1) + ";" + std::to_string(c + 1) + "H").size());
      atRow = r;
      atCol = c + 1;
      const bool blank = want.ch == ' ' && !want.pen.reverse;
      if (!blank) {
        if (want.pen.bold != pen.bold || want.pen.blink != pen.blink ||
            want.pen.reverse != pen.reverse)
          bytes += 4;
        if (want.pen.fg != pen.fg) bytes += colourCodeLength(want.pen.fg);
      }
      if (shownBackground(want.pen) != shownBackground(pen)) bytes += colourCodeLength(want.pen.bg);
      if (blank)
        pen.bg = want.pen.bg;
      else
        pen = want.pen;
      bytes += utf8Length(want.ch);
    }
  }
  return bytes;
}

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

// Runs the command in the folder on a pseudo-terminal and reports each step; false when a step
// went past its limit.
bool measure(const std::vector<std::string>& command, const std::string& folder,
             const std::string& type, const std::vector<Step>& steps, const char* quit) {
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
    std::vector<char*> argv;
    for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  bool within = true;
  std::printf("%s on %s\n", std::filesystem::path(command[0]).filename().c_str(), type.c_str());
  std::printf("  %-52s %7s %7s %6s\n", "step", "bytes", "floor", "ratio");
  Emulator screen;
  for (const Step& step : steps) {
    const Emulator before = screen;
    if (*step.keys && write(master, step.keys, std::strlen(step.keys)) < 0) return false;
    const std::string out = drain(master);
    screen.feed(out);
    const long bytes = static_cast<long>(out.size());
    const long floor = floorOf(before, screen);
    const bool ok = step.limit == 0 || bytes <= step.limit;
    within = within && ok;
    std::printf("  %-52s %7ld %7ld %6.2f", step.name, bytes, floor,
                floor > 0 ? static_cast<double>(bytes) / static_cast<double>(floor) : 0.0);
    if (step.limit) std::printf("  (at most %ld bytes%s)", step.limit, ok ? "" : ": too many");
    std::printf("\n");
  }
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
  const bool within = measure({program}, folder, type,
                              {{"draw the main menu at start-up", "", 0},
                               {"Down on the main menu", "\x1bOB", 0},
                               {"Down on the main menu, again", "\x1bOB", 24},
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
  const char* dialog = "/usr/bin/dialog";
  if (!check && access(dialog, X_OK) == 0) {
    std::vector<std::string> menu = {dialog, "--menu", "Roles", "20", "50", "13"};
    for (const char* role : {"Cop", "Corporate", "Fixer", "Jock", "Media", "Med Tech", "Netrunner",
                             "Nomad", "Police", "Punk", "Rocker", "Solo", "Techie"})
      menu.insert(menu.end(), {std::string(1, static_cast<char>('A' + menu.size() / 2 - 3)), role});
    measure(menu, folder, type,
            {{"draw a menu at start-up", "", 0},
             {"Down on the menu", "\x1bOB", 0},
             {"Down on the menu, again", "\x1bOB", 0}},
            "\x1b");
    measure({dialog, "--inputbox", "Name", "8", "40"}, folder, type,
            {{"draw an input box at start-up", "", 0},
             {"the first character typed in the field", "x", 0},
             {"one character typed in a field", "y", 0}},
            "\x1b");
  }
  std::filesystem::remove_all(folder);
  return check && !within ? 1 : 0;
}

// The end-to-end harness: private tmux servers, a shell in each pane, and the program started
// by a small wrapper that records its process id, exit status and the terminal modes.
#include "tmux_session.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "support/test_support.h"
#include "text/utf8.h"

namespace e2e {
namespace {

// The newline ending the last line adds no empty entry, while blank lines in between are kept, so
// "a\n\nb\n" gives three entries and a pane row keeps its index.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Runs a program without a shell; its standard output.
std::string runCommand(const std::vector<std::string>& args) {
  // out[0] is the reading end and out[1] the writing end, which becomes the child's standard
  // output.
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe");
  pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    // Without this, a test run from inside tmux would hand the outer session's variable down to
    // the tmux it starts.
    unsetenv("TMUX");
    setenv("LC_ALL", "C.UTF-8", 1);
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which live until execvp replaces the process.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when execvp fails. _exit skips the parent's exit handlers and buffered output,
    // which the forked child holds a copy of.
    _exit(127);
  }
  // The parent must give up its own writing end, or read would never report the end of the output.
  close(out[1]);
  std::string text;
  char buf[4096];
  // The output is drained before waitpid, since a child that fills the pipe would block and never
  // end.
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
    text.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return text;
}

// Cells of a row of UTF-8 text (every glyph the programs show is one cell wide).
std::vector<std::string> cellsOf(const std::string& line) {
  std::vector<std::string> cells;
  for (size_t i = 0; i < line.size();) {
    // The length counts bytes, so "►A" takes steps of 3 and 1 and gives two cells. The loop relies
    // on it being above 0.
    const size_t len = text::readUtf8(std::string_view(line).substr(i)).length;
    cells.push_back(line.substr(i, len));
    i += len;
  }
  return cells;
}

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// Counts the sessions of this process. Together with the process id it gives each session a socket
// name of its own.
std::atomic<int> gSessions{0};

// The tmux name of a key the notation names ("" for a character).
std::string tmuxKeyName(const std::string& key) {
  static const std::pair<const std::string*, const char*> kNames[] = {
      {&keys::KeyHome, "Home"},   {&keys::KeyEnd, "End"},    {&keys::KeyPgUp, "PPage"},
      {&keys::KeyPgDn, "NPage"},  {&keys::KeyLeft, "Left"},  {&keys::KeyRight, "Right"},
      {&keys::KeyUp, "Up"},       {&keys::KeyDown, "Down"},  {&keys::KeyBackspace, "BSpace"},
      {&keys::KeyEnter, "Enter"}, {&keys::KeyEsc, "Escape"}, {&keys::KeySpace, "Space"},
      {&keys::KeyF1, "F1"},       {&keys::KeyF2, "F2"},      {&keys::KeyF3, "F3"},
      {&keys::KeyF4, "F4"},       {&keys::KeyInsert, "IC"},  {&keys::KeyDelete, "DC"},
      {&keys::KeyTab, "Tab"},     {&keys::KeyCtrlY, "C-y"}};
  for (const auto& [k, name] : kNames)
    if (*k == key) return name;
  // Alt with a letter or a digit.
  for (const char* c = "abcdefghijklmnopqrstuvwxyz0123456789"; *c; ++c)
    if (keys::altKey(*c) == key) return std::string("M-") + *c;
  return "";
}

// The process whose parent is `parent` and whose name is `name`, or 0.
pid_t childNamed(pid_t parent, const std::string& name) {
  // Scans /proc for the process. Entries without a readable stat line are passed over, which
  // covers other files there and processes that end during the scan.
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream in(entry.path() / "stat");
    std::string stat;
    if (!std::getline(in, stat)) continue;
    // A stat line reads like "1234 (name) S 1200 ...". The name may itself hold spaces or
    // brackets, so it runs from the first "(" to the last ")".
    const size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    // Skips the bracket and the space after it, which leaves the state letter and then the
    // parent's id.
    std::istringstream rest(stat.substr(close + 2));
    char state = 0;
    pid_t ppid = 0;
    rest >> state >> ppid;
    // The kernel keeps only 15 characters of a process name, so a longer name is cut to match.
    if (ppid == parent && stat.substr(open + 1, close - open - 1) == name.substr(0, 15))
      return static_cast<pid_t>(std::stol(stat));
  }
  return 0;
}

}  // namespace

std::string programPath(const std::string& name) {
  return std::string(KORVA_PROGRAM_DIR) + "/" + name;
}

std::filesystem::path runFolder() {
  return KORVA_RUN_DIR;
}

Folder::Folder() {
  // mkdtemp replaces the X's in place, so it needs a writable string, and the same string then
  // holds the real path.
  std::string pattern = (std::filesystem::temp_directory_path() / "korva-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

Folder::~Folder() {
  // The error code form keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void Folder::write(const std::string& name, const std::string& bytes, bool executable) const {
  // The temporary stream closes at the end of the statement, so the bytes are written before the
  // permissions change.
  std::ofstream(path_ / name, std::ios::binary) << bytes;
  if (executable)
    std::filesystem::permissions(path_ / name, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
}

// A file that can't be opened gives an empty string. prompts() relies on this before the shell has
// written its first line.
std::string Folder::read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TmuxSession::TmuxSession(int cols, int rows)
    : socket_("korva-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++gSessions)) {
  // Each prompt of the shell records the exit status of the last command and the terminal
  // modes, so a program is started from the shell itself, as a job of its own; then it sets the
  // pane's title to the number of prompts, which tmux shows once it has read everything written
  // before it.
  const std::string promptFile = (state_ / "prompts").string();
  // The status must be the first thing the prompt function reads, as any command run before it
  // would replace it. No core limit and no history file means that a crashing program and the
  // shell leave nothing extra behind.
  state_.write("bashrc",
               "PS1='$ '\nulimit -c 0\nunset HISTFILE\n"
               "korva_prompt() {\n  echo \"$? $(stty -g)\" >> '" +
                   promptFile + "'\n  printf '\\033]2;prompt %s\\007' $(($(wc -l < '" + promptFile +
                   "')))\n}\nPROMPT_COMMAND=korva_prompt\n");
  // env -i starts from an empty environment, so settings of the person or machine running the
  // tests don't reach the shell or the program.
  const std::string shell = "env -i HOME=" + state_.path().string() +
                            " PATH=/usr/local/bin:/usr/bin:/bin TERM=tmux-256color LANG=C.UTF-8"
                            " bash --rcfile " +
                            (state_ / "bashrc").string() + " --noprofile -i";
  // /dev/null stands in for the user's tmux configuration, whose key bindings or options could
  // change the results.
  tmux({"-f", "/dev/null", "new-session", "-d", "-s", "e2e", "-x", std::to_string(cols), "-y",
        std::to_string(rows), "-c", work_.path().string(), shell});
  // With the status line off, all rows belong to the pane.
  tmux({"set-option", "-g", "status", "off"});
}

TmuxSession::~TmuxSession() {
  // The body runs before the members are destroyed, so the server is told to end before the two
  // folders are removed.
  tmux({"kill-server"});
}

std::string TmuxSession::tmux(const std::vector<std::string>& args) const {
  std::vector<std::string> all = {"tmux", "-u", "-L", socket_};
  all.insert(all.end(), args.begin(), args.end());
  return runCommand(all);
}

std::vector<std::string> TmuxSession::prompts() const {
  return splitLines(state_.read("prompts"));
}

void TmuxSession::start(const std::string& program) {
  if (!waitFor([](const TmuxSession& s) { return !s.prompts().empty(); }, "the shell's prompt"))
    throw std::runtime_error("the shell did not start:\n" + screen());
  // Must be taken before the program is typed in: the first line past this count is then the
  // prompt that follows the program, and the line before it holds the modes the program started
  // with.
  promptsBefore_ = prompts().size();
  // The pane's process is the shell itself, so the program is looked for among its direct
  // children.
  const pid_t shell = std::stoi(format("#{pane_pid}"));
  const std::string name = std::filesystem::path(program).filename().string();
  type(program);
  sendKeys("<Enter>");
  // The condition stores the id as it polls. pid_ stays 0 until the child shows up under its own
  // name, as a fresh fork still bears the shell's.
  if (!waitFor([&](const TmuxSession&) { return (pid_ = childNamed(shell, name)) != 0; },
               "the program to start"))
    throw std::runtime_error("the program did not start:\n" + screen());
}

void TmuxSession::sendKeys(const std::string& notation) {
  // One tmux call: send-keys commands separated by ";". Text goes as typed, in UTF-8, so a
  // character the code page lacks arrives as the terminal sends it; named keys go by their
  // tmux names and control characters as raw bytes.
  std::vector<std::string> args;
  // Collects plain characters until a key or the end of the notation forces them out.
  std::string text;
  // Appends one send-keys command, so "Zed<F2>" becomes send-keys -t e2e -l Zed ; send-keys -t e2e
  // F2.
  auto command = [&](std::initializer_list<std::string> rest) {
    if (!args.empty()) args.push_back(";");
    args.insert(args.end(), {"send-keys", "-t", "e2e"});
    args.insert(args.end(), rest);
  };
  auto sendText = [&] {
    if (!text.empty()) command({"-l", text});
    text.clear();
  };
  auto sendKey = [&](const std::string& key) {
    // Text collected so far goes out first, or it would arrive after this key.
    sendText();
    if (const std::string name = tmuxKeyName(key); !name.empty()) return command({name});
    const auto c = key.size() == 1 ? static_cast<unsigned char>(key[0]) : 0;
    // What is left is either printable or longer than one byte. It is in the programs' code page
    // and has to become UTF-8 before it is sent as text.
    if (key.size() != 1 || (c >= 32 && c != 127)) {
      text = cp437::toUtf8(key);
      return sendText();
    }
    // Two hex digits and the closing null, so Ctrl+Z (26) is sent as "1a".
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", c);
    command({"-H", hex});
  };
  for (size_t i = 0; i < notation.size();) {
    const auto c = static_cast<unsigned char>(notation[i]);
    if (c == '<') {
      const size_t close = notation.find('>', i);
      // Takes the brackets along: in "<F2>Y" the ">" is at 3, so four characters are parsed and
      // the loop goes on at "Y".
      const std::vector<std::string> named =
          keys::parse(notation.substr(i, close == std::string::npos ? close : close + 1 - i));
      // The brackets must name exactly one key. A two-byte key that starts with a null byte can't
      // be typed as text, so it needs a tmux name.
      if (named.size() != 1 ||
          (named[0].size() == 2 && named[0][0] == '\0' && tmuxKeyName(named[0]).empty()))
        throw std::invalid_argument("no terminal key for " + notation.substr(i, close + 1 - i));
      sendKey(named[0]);
      i = close + 1;
    } else if (c < 32 || c == 127) {
      sendKey(std::string(1, notation[i++]));
    } else {
      // Bytes are added one at a time but sent together, so a UTF-8 character of several bytes
      // stays whole.
      text += notation[i++];
    }
  }
  sendText();
  if (!args.empty()) tmux(args);
}

void TmuxSession::type(const std::string& text) {
  // -l sends the text literally, so a word such as "Enter" would be typed and not pressed.
  tmux({"send-keys", "-t", "e2e", "-l", text});
}

void TmuxSession::resize(int cols, int rows) {
  // Returns without waiting for the program to redraw, so a test has to wait for the new screen
  // itself.
  tmux({"resize-window", "-t", "e2e", "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

void TmuxSession::signal(int sig) {
  // kill with process id 0 would signal the whole process group of the test itself.
  if (pid_ == 0) throw std::runtime_error("the program has not started");
  ::kill(pid_, sig);
}

std::vector<std::string> TmuxSession::rows() const {
  // Without -N tmux drops trailing blanks, so a row may hold fewer cells than the pane is wide.
  return splitLines(tmux({"capture-pane", "-p", "-t", "e2e"}));
}

namespace {

// The colour state of one cell of a captured pane.
struct CellColour {
  int fg = -1, bg = -1;  // terminal colour numbers, -1 the default
  bool blink = false;
};

// The colours of every cell of a capture with escape sequences. The capture sends a colour
// change only where the colour changes, carried over from row to row; trailing blanks are kept
// so that every cell is there.
std::vector<std::vector<CellColour>> cellColours(const std::string& capture) {
  std::vector<std::vector<CellColour>> colours;
  // Lives outside the row loop because a colour set in one row holds for the next until it is
  // changed.
  CellColour now;
  for (const std::string& line : splitLines(capture)) {
    std::vector<CellColour> row;
    for (size_t i = 0; i < line.size();) {
      if (line.compare(i, 2, "\x1b[") == 0) {
        // Finds the letter that ends the sequence. Only "m" sets colours; sequences with another
        // ending are skipped without making a cell.
        const size_t end = line.find_first_of("ABCDEFGHJKSTfmsu", i + 2);
        if (end == std::string::npos) break;
        if (line[end] == 'm') {
          std::vector<int> params;
          std::istringstream in(line.substr(i + 2, end - i - 2));
          for (std::string p; std::getline(in, p, ';');)
            params.push_back(p.empty() ? 0 : std::stoi(p));
          // A bare "ESC[m" means the same as "ESC[0m", a reset.
          if (params.empty()) params.push_back(0);
          // Codes apply from left to right, so "0;33;44" resets, then sets foreground 3 and
          // background 4, and 94 gives the bright foreground 12. Codes not handled here, such as
          // bold, are ignored.
          for (size_t k = 0; k < params.size(); ++k) {
            const int v = params[k];
            if (v == 0)
              now = {};
            else if (v == 5)
              now.blink = true;
            else if (v == 25)
              now.blink = false;
            else if (v == 39)
              now.fg = -1;
            else if (v == 49)
              now.bg = -1;
            else if (v >= 30 && v <= 37)
              now.fg = v - 30;
            else if (v >= 90 && v <= 97)
              now.fg = v - 90 + 8;
            else if (v >= 40 && v <= 47)
              now.bg = v - 40;
            else if (v >= 100 && v <= 107)
              now.bg = v - 100 + 8;
            else if ((v == 38 || v == 48) && k + 2 < params.size() && params[k + 1] == 5) {
              (v == 38 ? now.fg : now.bg) = params[k + 2];
              // Steps over the two arguments of "38;5;n"; otherwise the 5 would be read as blink.
              k += 2;
            }
          }
        }
        i = end + 1;
        continue;
      }
      i += text::readUtf8(std::string_view(line).substr(i)).length;
      row.push_back(now);
    }
    colours.push_back(row);
  }
  return colours;
}

}  // namespace

std::vector<std::vector<int>> TmuxSession::backgrounds() const {
  std::vector<std::vector<int>> bg;
  for (const auto& row : cellColours(tmux({"capture-pane", "-p", "-e", "-N", "-t", "e2e"}))) {
    // Added even for a row without cells, so that the index still tells the row.
    bg.emplace_back();
    for (const CellColour& c : row) bg.back().push_back(c.bg);
  }
  return bg;
}

std::vector<std::string> TmuxSession::colours() const {
  static const char *const kFg = "0123456789ABCDEF", *const kBlinking = "ghijklmnopqrstuv";
  // The same number indexes both digit strings: foreground 14 on background 1 gives "E1", or "u1"
  // when blinking. Numbers above 15 show as "?", and a default foreground stays "-" even when it
  // blinks.
  auto digit = [](int colour, const char* digits) {
    return colour >= 0 && colour < 16 ? digits[colour] : colour < 0 ? '-' : '?';
  };
  std::vector<std::string> rows;
  for (const auto& row : cellColours(tmux({"capture-pane", "-p", "-e", "-N", "-t", "e2e"}))) {
    std::string text;
    for (const CellColour& c : row) {
      text += digit(c.fg, c.blink ? kBlinking : kFg);
      text += digit(c.bg, kFg);
    }
    rows.push_back(text);
  }
  return rows;
}

::testing::AssertionResult TmuxSession::matchesGolden(const std::string& name, bool withColours,
                                                      const std::vector<Cells>& masked) const {
  // A pane caught halfway through a redraw would not match, and text and colours come from two
  // separate captures.
  settle();
  std::string snapshot;
  std::vector<std::string> text = rows();
  for (const Cells& m : masked) {
    if (m.row < 1 || m.row > static_cast<int>(text.size())) continue;
    // Masks count cells, not bytes, so a glyph of three bytes gives way to a single "#".
    std::vector<std::string> cells = cellsOf(text[m.row - 1]);
    // The mask stops at the end of the trimmed text: with 10 cells, column 8 and length 5, only
    // cells 8 to 10 change.
    for (int c = m.col; c < m.col + m.len && c <= static_cast<int>(cells.size()); ++c)
      cells[c - 1] = "#";
    text[m.row - 1].clear();
    for (const auto& cell : cells) text[m.row - 1] += cell;
  }
  for (const auto& row : text) snapshot += row + "\n";
  if (withColours) {
    snapshot += "--\n";
    // A blank shows only its background: its foreground is left out (as ".").
    std::vector<std::string> colour = colours();
    for (size_t r = 0; r < colour.size(); ++r) {
      // Colour rows keep their trailing blanks and text rows don't, so a cell past the end of the
      // text counts as blank.
      const std::vector<std::string> cells =
          r < text.size() ? cellsOf(text[r]) : std::vector<std::string>{};
      for (size_t c = 0; 2 * c < colour[r].size(); ++c)
        if (c >= cells.size() || cells[c] == " ") colour[r][2 * c] = '.';
    }
    // Runs after the blanks are dotted, so masked cells show "##" whether or not they held text.
    // Column 3 is at characters 4 and 5.
    for (const Cells& m : masked)
      if (m.row >= 1 && m.row <= static_cast<int>(colour.size()))
        for (int c = m.col;
             c < m.col + m.len && 2 * c <= static_cast<int>(colour[m.row - 1].size()); ++c)
          colour[m.row - 1].replace(2 * (c - 1), 2, "##");
    for (const auto& row : colour) snapshot += row + "\n";
  }
  // An empty report means a match.
  const std::string report = testing_support::compareWithGoldenText(snapshot, name);
  if (report.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the pane " << report;
}

std::string TmuxSession::at(int row, int col, int len) const {
  const auto all = rows();
  std::vector<std::string> cells = row >= 1 && row <= static_cast<int>(all.size())
                                       ? cellsOf(all[row - 1])
                                       : std::vector<std::string>{};
  std::string text;
  // Cells outside the pane or past the trimmed end read as spaces, so the result has `len` cells
  // and can be compared directly.
  for (int c = col; c < col + len; ++c)
    text += c >= 1 && c <= static_cast<int>(cells.size()) ? cells[c - 1] : " ";
  return text;
}

std::string TmuxSession::screen() const {
  std::string text;
  int n = 0;
  for (const auto& line : rows()) {
    char label[16];
    std::snprintf(label, sizeof label, "%2d|", ++n);
    text += label + line + "\n";
  }
  return text;
}

std::string TmuxSession::format(const std::string& fmt) const {
  return trimmed(tmux({"display-message", "-p", "-t", "e2e", fmt}));
}

void TmuxSession::recordOutput(const std::filesystem::path& file) {
  // The path stands in single quotes for the shell tmux runs, so it must not contain one itself.
  tmux({"pipe-pane", "-O", "-t", "e2e", "cat >> '" + file.string() + "'"});
}

bool TmuxSession::contains(const std::string& text) const {
  // Looks at one row at a time, so text that wraps onto the next row is not found.
  for (const auto& line : rows())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

void TmuxSession::settle(std::chrono::milliseconds quiet) const {
  auto last = rows();
  auto since = std::chrono::steady_clock::now();
  // An upper limit for a pane that never comes to rest, such as one with a running clock. Running
  // into it is not reported to the caller.
  const auto end = since + kTimeout;
  while (std::chrono::steady_clock::now() - since < quiet &&
         std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    auto now = rows();
    if (now != last) {
      last = std::move(now);
      // Each change starts the quiet time anew: with 300 ms and a last change seen at 100 ms, the
      // wait ends at about 400 ms.
      since = std::chrono::steady_clock::now();
    }
  }
}

::testing::AssertionResult TmuxSession::waitFor(
    const std::function<bool(const TmuxSession&)>& condition, const std::string& what,
    std::chrono::milliseconds timeout) const {
  const auto end = std::chrono::steady_clock::now() + timeout;
  // The condition is tested before the clock, so one that already holds passes even with a timeout
  // of 0.
  while (!condition(*this)) {
    if (std::chrono::steady_clock::now() > end)
      return ::testing::AssertionFailure() << "waited in vain for " << what << "; the pane:\n"
                                           << screen();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult TmuxSession::waitForText(const std::string& text,
                                                    std::chrono::milliseconds timeout) const {
  return waitFor([&](const TmuxSession& s) { return s.contains(text); }, "\"" + text + "\"",
                 timeout);
}

bool TmuxSession::running() const {
  // Signal 0 delivers nothing and only checks that the process exists. A program stopped by Ctrl+Z
  // still counts as running.
  return pid_ != 0 && ::kill(pid_, 0) == 0;
}

::testing::AssertionResult TmuxSession::waitForExit(int& status,
                                                    std::chrono::milliseconds timeout) const {
  // A prompt after a stop (Ctrl+Z: status 128 + a stop signal) is not the one after the end;
  // the shell may show that one a moment after the program has gone.
  // On a busy machine tmux may not have read all the program wrote when the prompt file says
  // it ended: the end counts once the pane's title tells that tmux has read as far as the
  // prompt.
  auto ended = [&](const TmuxSession& s) {
    const auto lines = s.prompts();
    if (s.running() || lines.size() <= promptsBefore_) return false;
    // A prompt line starts with the status, and stoi stops at the space before the modes.
    const int last = std::stoi(lines.back());
    // A stop by Ctrl+Z leaves 148 on Linux, inside the excluded range, while an end by SIGTERM
    // leaves 143 and counts.
    return (last < 128 + SIGSTOP || last > 128 + SIGTTOU) &&
           s.format("#{pane_title}") == "prompt " + std::to_string(lines.size());
  };
  auto r = waitFor(ended, "the program to end", timeout);
  // On a timeout status keeps the value the caller gave it.
  if (r) status = std::stoi(prompts().back());
  return r;
}

::testing::AssertionResult TmuxSession::terminalSane() const {
  std::string faults;
  // The modes recorded at the prompt before the program started and at the one after it ended.
  const auto lines = prompts();
  // Cuts off the status, which may differ between the two prompts, and leaves only what stty
  // reported.
  auto modes = [](const std::string& line) { return line.substr(line.find(' ') + 1); };
  const std::string before = promptsBefore_ > 0 ? modes(lines[promptsBefore_ - 1]) : "";
  // Without a prompt after the start this is empty and the check fails, so waitForExit has to come
  // first.
  const std::string after = lines.size() > promptsBefore_ ? modes(lines.back()) : "";
  // An empty value before means that no program was started, which must not pass as two equal
  // strings.
  if (before.empty() || before != after)
    faults += "terminal modes before \"" + before + "\", after \"" + after + "\"\n";
  const struct {
    const char* flag;
    const char* value;
    const char* meaning;
  } flags[] = {{"#{alternate_on}", "0", "the ordinary screen is back"},
               {"#{cursor_flag}", "1", "the cursor is shown"},
               {"#{keypad_cursor_flag}", "0", "the cursor keys are in normal mode"},
               {"#{keypad_flag}", "0", "the keypad is in normal mode"}};
  // Faults are gathered and not returned at the first one, so a single failure shows everything
  // left wrong.
  for (const auto& f : flags)
    if (format(f.flag) != f.value) faults += std::string("not so: ") + f.meaning + "\n";
  if (faults.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << faults << "the pane:\n" << screen();
}

}  // namespace e2e

// End-to-end harness: a program of this build run in a private tmux server, driven by keys and
// read back from the pane. Rows and columns of the pane are counted from 1.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

// The path of a program of this build ("Kornpc02", "Kornpc01").
std::string programPath(const std::string& name);
// The ready working folder of the build (help files, printer forms).
std::filesystem::path runFolder();

// A fresh empty folder, removed with everything in it when the object goes away.
class Folder {
 public:
  Folder();
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  void write(const std::string& name, const std::string& bytes, bool executable = false) const;
  std::string read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

class TmuxSession {
 public:
  // A shell in a private tmux server with a pane of cols x rows, in a fresh working folder.
  explicit TmuxSession(int cols = 80, int rows = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // The program's current directory, empty at the start.
  const Folder& work() const { return work_; }

  // Starts the program from the shell, in the working folder, as a job of its own.
  void start(const std::string& program);
  // Sends keys written in the program's key notation ("<F2>Y<PgDn>", "<Esc>", "<A-a>", "Zed",
  // "<3>" for Ctrl+C) as the terminal sends them for those keys. Keys of one call arrive
  // together, as if typed at once: a screen that empties the keyboard buffer first would drop
  // the later ones, and Esc with a letter at once is that letter's Alt key.
  void sendKeys(const std::string& notation);
  void resize(int cols, int rows);
  // Sends a signal to the program.
  void signal(int sig);

  // The pane as text, one string per row.
  std::vector<std::string> rows() const;
  // The background colour of every cell, row by row (terminal colour numbers, -1 the default).
  std::vector<std::vector<int>> backgrounds() const;
  // The colours of every cell, row by row, two characters a cell: the foreground and the
  // background colour number in hex, "-" for the terminal's default; a blinking foreground is
  // written g..v instead of 0..F.
  std::vector<std::string> colours() const;
  // Compares the whole pane (its text rows, then a "--" line and, with colours, the colour
  // rows, where a blank's foreground, which nothing shows, is ".") with tests/golden/<name>.txt
  // once it has settled. The cells of `masked` (row, column, length), which show the time or
  // the like, are written as "#" in the text and "##" in the colours. A failure shows the
  // actual pane ready to paste; KORVA_UPDATE_GOLDEN=1 writes the file instead.
  struct Cells {
    int row, col, len;
  };
  ::testing::AssertionResult matchesGolden(const std::string& name, bool withColours = true,
                                           const std::vector<Cells>& masked = {}) const;
  // `len` cells of a row from `col`.
  std::string at(int row, int col, int len) const;
  std::string screen() const;
  // A tmux format evaluated for the pane ("#{alternate_on}").
  std::string format(const std::string& fmt) const;
  // From now on, everything the pane's program writes is added to the file.
  void recordOutput(const std::filesystem::path& file);

  // Waits for the screen to satisfy the condition (or the text to appear) within the timeout;
  // a failure shows the pane.
  ::testing::AssertionResult waitFor(const std::function<bool(const TmuxSession&)>& condition,
                                     const std::string& what,
                                     std::chrono::milliseconds timeout = kTimeout) const;
  ::testing::AssertionResult waitForText(const std::string& text,
                                         std::chrono::milliseconds timeout = kTimeout) const;
  bool contains(const std::string& text) const;
  // Waits until the pane has stayed the same for `quiet`: for keys that should change nothing.
  void settle(std::chrono::milliseconds quiet = std::chrono::milliseconds(300)) const;

  // Waits for the program to end and the shell to take over; its exit status (128 + n when
  // signal n ended it).
  ::testing::AssertionResult waitForExit(int& status,
                                         std::chrono::milliseconds timeout = kTimeout) const;
  bool running() const;
  // After the program ended: the terminal modes are as before, the ordinary screen is back, the
  // cursor is shown and the keypad is in its normal mode.
  ::testing::AssertionResult terminalSane() const;

  static constexpr std::chrono::milliseconds kTimeout{15000};

 private:
  std::string tmux(const std::vector<std::string>& args) const;
  // Text typed into the shell as it stands.
  void type(const std::string& text);
  // One line per prompt the shell has shown: the last exit status and the terminal modes.
  std::vector<std::string> prompts() const;

  std::string socket_;
  Folder state_;
  Folder work_;
  size_t promptsBefore_ = 0;
  int pid_ = 0;
};

}  // namespace e2e

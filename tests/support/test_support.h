// Shared test helpers: screen snapshots (text and colours) of a console or a recorded frame,
// golden files, temporary folders and a headless console with a key script.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/headless_terminal.h"
#include "support/scripted_trap.h"

namespace testing_support {

// The 25 rows of the screen as UTF-8 text.
std::vector<std::string> screenText(const console::Console& con);
// One row as UTF-8 text (1-based).
std::string rowText(const console::Console& con, int row);
// `len` cells of a row from `col` as UTF-8 text (1-based).
std::string textAt(const console::Console& con, int row, int col, int len);
// The 25 rows of attribute bytes, two hex digits per cell.
std::vector<std::string> screenAttributes(const console::Console& con);

// The same for a frame a terminal recorded; cells past column 80 are left out.
std::string frameRow(const platform::Frame& f, int row);
std::string frameText(const platform::Frame& f, int row, int col, int len);

// Compares `actual` with tests/golden/<name>.txt. With KORVA_UPDATE_GOLDEN=1 in the
// environment the file is (re)written instead. Returns "" when equal, otherwise a report with
// the actual text ready to paste.
std::string compareWithGoldenText(const std::string& actual, const std::string& name);
// A screen as a golden file holds it: the text rows, a "--" line, the attribute rows.
std::string compareWithGolden(const console::Console& con, const std::string& name);
std::string compareWithGolden(const platform::Frame& frame, const std::string& name);

// The whole content of a file ("" when it cannot be read).
std::string readFile(const std::string& path);

// A fresh empty directory, removed when the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Changes the current directory for the lifetime of the object.
class ChangeDir {
 public:
  explicit ChangeDir(const std::filesystem::path& to);
  ~ChangeDir();

 private:
  std::filesystem::path old_;
};

// A headless console with a key script given in key notation.
struct HeadlessConsole {
  HeadlessConsole() = default;
  explicit HeadlessConsole(const HeadlessTerminal::Options& options) : terminal(options) {}
  HeadlessTerminal terminal;
  console::Console con{terminal};
  // Keys typed one by one as the program waits for them.
  void keys(const std::string& notation) { terminal.keys(notation); }
  // Keys already waiting in the keyboard buffer (seen by polls, discarded by buffer flushes).
  void typeAhead(const std::string& notation) { terminal.keysAhead(notation); }
};

}  // namespace testing_support

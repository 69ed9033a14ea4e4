// Shared test helpers: screen snapshots (text and colours) and temporary folders.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/errors.h"
#include "platform/headless_terminal.h"

namespace testing_support {

// The 25 rows of the screen as UTF-8 text.
std::vector<std::string> screenText(const console::Console& con);
// One row as UTF-8 text (1-based).
std::string rowText(const console::Console& con, int row);
// `len` cells of a row from `col` as UTF-8 text (1-based).
std::string textAt(const console::Console& con, int row, int col, int len);
// The 25 rows of attribute bytes, two hex digits per cell.
std::vector<std::string> screenAttributes(const console::Console& con);

// Compares the screen with tests/golden/<name>.txt (text rows, a "--" line, attribute rows).
// With KORVA_UPDATE_GOLDEN=1 in the environment the file is (re)written instead.
// Returns "" when equal, otherwise a report with the actual screen ready to paste.
std::string compareWithGolden(const console::Console& con, const std::string& name);

// The whole content of a file ("" when it cannot be read).
std::string readFile(const std::string& path);

// An error trap that records every error number it is handed and answers from a script
// (Abandon once the script is used up).
struct ScriptedTrap : platform::ErrorTrap {
  std::vector<platform::Recovery> answers;
  std::vector<int> seen;
  platform::Recovery HandleRuntimeError(int number, int line) override;
};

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
  platform::HeadlessTerminal terminal;
  console::Console con{terminal};
  // Keys typed one by one as the program waits for them.
  void keys(const std::string& notation);
  // Keys already waiting in the keyboard buffer (seen by polls, discarded by buffer flushes).
  void typeAhead(const std::string& notation);
};

}  // namespace testing_support

// Scenario folders under tests/scenarios: reading one (its edition, starting files, key steps,
// expected screens and expected files), preparing a working folder from it, and comparing what
// a run left (screens and files) with what it expects. Both runners, headless and tmux, use it.
// Rows and columns from 1.
#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "editions/record_layout.h"

namespace scenarios {

// A cell of an expected screen or text file written as this matches anything. The code page
// has no such letter, so no screen can show it.
inline constexpr const char* kAnyCell = "¤";

// The screen as both runners see it: 25 rows of UTF-8 text, the cursor, and optionally the
// colours in the tmux notation of TmuxSession::colours() ("." for a blank's foreground).
struct Screen {
  std::vector<std::string> rows;
  bool cursorVisible = false;
  int cursorRow = 1, cursorCol = 1;
  std::vector<std::string> colours;  // empty: not compared
};

struct Step {
  int line = 0;      // in the keys file
  std::string keys;  // key notation, sent at once in tmux
};

struct Scenario {
  std::string name;
  std::filesystem::path folder;
  std::string edition;               // "2.0" or "1.0"
  std::string program;               // "Kornpc02" or "Kornpc01"
  std::vector<std::string> setup;    // lines of the "scenario" file after the edition
  std::vector<std::string> expects;  // lines of the "expect" file
  std::map<std::string, std::string> environment;
  std::vector<Step> steps;  // steps[0] is the start, without keys
  const editions::RecordLayout& layout() const;
  std::filesystem::path screenFile(size_t step) const;  // screens/NN.txt, 00 the start
};

// Every folder under tests/scenarios, by name.
std::vector<Scenario> allScenarios();
std::string scenarioName(const Scenario& s);

// Fills the empty working folder: files/ copied as they are, then the setup lines (shipped
// files from the build's ready folder, printer settings, data file records). Throws
// std::runtime_error on a line it cannot follow.
void prepareFolder(const Scenario& s, const std::filesystem::path& work);

// Compares the screen after step `step` with its expected file; "" when they match,
// otherwise a report with the actual screen ready to paste. With KORVA_UPDATE_GOLDEN=1 the
// file is rewritten instead, keeping its wildcard cells and whether it compares colours.
std::string compareScreen(const Scenario& s, size_t step, const Screen& actual);
// The same without rewriting: for waiting on a screen.
bool screenMatches(const Scenario& s, size_t step, const Screen& actual);
// Whether the expected screen of the step compares colours.
bool wantsColours(const Scenario& s, size_t step);

// Checks the files of the working folder against the "expect" lines; one message per
// mismatch. Expected text files under after/ are rewritten with KORVA_UPDATE_GOLDEN=1.
std::vector<std::string> checkFiles(const Scenario& s, const std::filesystem::path& work);

}  // namespace scenarios

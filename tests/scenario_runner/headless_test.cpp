// Every scenario folder replayed headless: the program of its edition run on the scripted
// terminal in a fresh folder, the screen at the wait after each step compared with the step's
// expected screen, then the files.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/filesystem.h"
#include "scenario_runner/scenario.h"
#include "shell/wiring.h"
#include "support/fixed_clock.h"
#include "support/test_support.h"
#include "terminal/real_terminal.h"

namespace {

using scenarios::Scenario;
using scenarios::Screen;

// The frame as the tmux runner sees the pane.
Screen screenOf(const platform::Frame& f, bool withColours) {
  Screen s;
  for (int row = 1; row <= 25; ++row) s.rows.push_back(testing_support::frameRow(f, row));
  s.cursorVisible = f.cursorVisible;
  s.cursorRow = f.cursorRow;
  s.cursorCol = f.cursorCol;
  if (!withColours) return s;
  static const char *const kFg = "0123456789ABCDEF", *const kBlinking = "ghijklmnopqrstuv";
  for (int row = 1; row <= 25; ++row) {
    std::string colours;
    for (int col = 1; col <= 80; ++col) {
      const unsigned char a = f.at(row, col).attr;
      const bool blank = testing_support::frameText(f, row, col, 1) == " ";
      colours += blank ? '.' : ((a & 0x80) ? kBlinking : kFg)[terminal::terminalColor(a & 15)];
      colours += kFg[terminal::terminalColor((a >> 4) & 7)];
    }
    s.colours.push_back(colours);
  }
  return s;
}

// Environment settings for the length of a run.
class Environment {
 public:
  explicit Environment(const std::map<std::string, std::string>& settings) {
    for (const auto& [name, value] : settings) {
      const char* old = std::getenv(name.c_str());
      old_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      setenv(name.c_str(), value.c_str(), 1);
    }
  }
  ~Environment() {
    for (const auto& [name, value] : old_)
      value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> old_;
};

class Headless : public ::testing::TestWithParam<Scenario> {};

TEST_P(Headless, ScreensAndFiles) {
  const Scenario& s = GetParam();
  testing_support::TempDir dir;
  scenarios::prepareFolder(s, dir.path());
  testing_support::ChangeDir cd(dir.path());
  Environment env(s.environment);
  // Each step's keys arrive together, as tmux sends them: they are put in the keyboard buffer
  // when the program waits for a key with the buffer empty, which is also when the step before
  // is over. A screen that empties the buffer drops the rest of them, as in tmux.
  testing_support::HeadlessTerminal terminal;
  std::vector<Screen> screens;
  terminal.onWait = [&] {
    if (!terminal.ahead.empty()) return;
    screens.push_back(screenOf(terminal.last, scenarios::wantsColours(s, screens.size())));
    if (screens.size() < s.steps.size()) terminal.keysAhead(s.steps[screens.size()].keys);
  };
  testing_support::FixedClock clock;
  try {
    shell::runProgram(s.program == "Kornpc02" ? shell::kProgram20 : shell::kProgram10,
                      shell::programParts(), terminal, platform::realFileSystem(), clock, {});
  } catch (const testing_support::ScriptExhausted&) {
    // The usual end: the program waits for a key after the last step.
  }
  EXPECT_EQ(screens.size(), s.steps.size()) << "the program ended before its last step";
  for (size_t i = 0; i < screens.size(); ++i)
    EXPECT_EQ(scenarios::compareScreen(s, i, screens[i]), "");
  for (const std::string& problem : scenarios::checkFiles(s, dir.path())) ADD_FAILURE() << problem;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Headless, ::testing::ValuesIn(scenarios::allScenarios()),
                         [](const auto& info) { return scenarios::scenarioName(info.param); });

}  // namespace

// Every scenario folder replayed in tmux against the built program of its edition: each step's
// keys sent at once, then a wait for the pane to settle on the step's expected screen (the
// pane is compared once the wait runs out), then the files.
#include <gtest/gtest.h>

#include "e2e/tmux_session.h"
#include "scenario_runner/scenario.h"
#include "support/test_support.h"
#include "text/utf8.h"

namespace {

using scenarios::Scenario;
using scenarios::Screen;

Screen screenOf(const e2e::TmuxSession& t, bool withColours) {
  Screen s;
  s.rows = t.rows();
  s.rows.resize(25);
  int visible = 0;
  std::sscanf(t.format("#{cursor_flag} #{cursor_y} #{cursor_x}").c_str(), "%d %d %d", &visible,
              &s.cursorRow, &s.cursorCol);
  s.cursorVisible = visible == 1;
  ++s.cursorRow;
  ++s.cursorCol;
  if (!withColours) return s;
  s.colours = t.colours();
  s.colours.resize(25);
  // A blank shows only its background: its foreground is written ".".
  for (size_t r = 0; r < 25; ++r) {
    const std::string_view row = s.rows[r];
    size_t cell = 0;
    for (size_t i = 0; 2 * cell < s.colours[r].size(); ++cell) {
      const size_t len =
          i < row.size() ? std::max<size_t>(1, text::readUtf8(row.substr(i)).length) : 0;
      if (len == 0 || row.substr(i, len) == " ") s.colours[r][2 * cell] = '.';
      i += len;
    }
  }
  return s;
}

std::string environmentPrefix(const Scenario& s) {
  std::string prefix;
  for (const auto& [name, value] : s.environment) prefix += name + "='" + value + "' ";
  return prefix;
}

class Tmux : public ::testing::TestWithParam<Scenario> {};

TEST_P(Tmux, ScreensAndFiles) {
  const Scenario& s = GetParam();
  e2e::TmuxSession t;
  scenarios::prepareFolder(s, t.work().path());
  t.start(environmentPrefix(s) + e2e::programPath(s.program));
  std::string previous;
  for (size_t i = 0; i < s.steps.size(); ++i) {
    const bool colours = scenarios::wantsColours(s, i);
    if (!s.steps[i].keys.empty()) t.sendKeys(s.steps[i].keys);
    // A step whose screen is the one before shows nothing to wait for: let the pane go quiet.
    const std::string expected = testing_support::readFile(s.screenFile(i).string());
    if (expected == previous) t.settle();
    previous = expected;
    t.waitFor(
        [&](const e2e::TmuxSession& pane) {
          return scenarios::screenMatches(s, i, screenOf(pane, colours));
        },
        "the expected screen", std::chrono::seconds(5));
    const std::string report = scenarios::compareScreen(s, i, screenOf(t, colours));
    if (!report.empty()) FAIL() << "in tmux, " << report;
  }
  for (const std::string& problem : scenarios::checkFiles(s, t.work().path()))
    ADD_FAILURE() << problem;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Tmux, ::testing::ValuesIn(scenarios::allScenarios()),
                         [](const auto& info) { return scenarios::scenarioName(info.param); });

}  // namespace

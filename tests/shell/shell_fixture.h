// A headless application state for shell tests.
#pragma once
#include "platform/platform.h"
#include "shell/app_state.h"
#include "support/fixed_clock.h"
#include "support/test_support.h"

namespace shell_test {

struct App {
  explicit App(const shell::ProgramEdition& ed) : app(h.con, plat, ed) {}
  testing_support::HeadlessConsole h;
  testing_support::FixedClock clock;
  platform::Platform plat{platform::realFileSystem(), clock};
  shell::AppState app;
};

}  // namespace shell_test

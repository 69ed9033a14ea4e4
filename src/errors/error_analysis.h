// The full-screen report of an error that has no recovery message of its own.
#pragma once
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/clock.h"
#include "platform/errors.h"

namespace errors {

// The four texts the error handler hands over: number and line as decimal text with one
// leading blank, and the two module names.
struct ErrorReport {
  std::string errorNumber;
  std::string errorLine;
  std::string moduleOne;
  std::string moduleTwo;
};

// Shows the announcement and the analysis screen and waits for the user's choice: "1" clears
// the screen and answers Abandon (back into the program), "2" answers End (leave the program).
// `detail`, the lines that name the files of an error found in them, is shown in place of the
// error's advice.
platform::Recovery ShowErrorAnalysis(console::Console& con, platform::Clock& clock,
                                     const ErrorReport& report,
                                     const std::vector<std::string>& detail = {});

}  // namespace errors

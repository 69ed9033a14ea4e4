// The main menu: role entries, pointer, F1 help, Esc to quit, and the "Please Wait" pop-up it
// leaves on screen before returning. Rows and columns from 1.
#pragma once
#include <functional>

#include "shell/app_state.h"

namespace shell {

// Draws the menu on the cleared screen and waits for a choice: sets `roleLetter`, or
// `quitFlag` = "Y" for Esc; F1 runs help. Always returns with the "Please Wait" pop-up open.
void mainMenu(AppState& app, const std::function<void()>& help);

// Opens the "Please Wait" pop-up of the edition.
void showPleaseWait(AppState& app);

}  // namespace shell

// Kornpc01: edition 1.0. `--version` and `--help` print and end at once; any other argument
// is refused.
#include "shell/program_arguments.h"
#include "shell/wiring.h"

int main(int argc, char** argv) {
  if (const int status = shell::answerArguments(argc, argv, "Kornpc01", "1.0"); status >= 0)
    return status;
  return shell::programMain(shell::kProgram10);
}

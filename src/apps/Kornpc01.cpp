// Kornpc01: edition 1.0. `Kornpc01 --version` prints the version and ends at once.
#include "platform/version_option.h"
#include "shell/wiring.h"

int main(int argc, char** argv) {
  if (platform::printedVersion(argc, argv, "Kornpc01")) return 0;
  return shell::programMain(shell::kProgram10);
}

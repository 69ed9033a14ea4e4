// Kornpc02: edition 2.0. `Kornpc02 --version` prints the version and ends at once.
#include "platform/version_option.h"
#include "shell/wiring.h"

int main(int argc, char** argv) {
  if (platform::printedVersion(argc, argv, "Kornpc02")) return 0;
  return shell::programMain(shell::kProgram20);
}

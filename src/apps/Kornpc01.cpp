// Kornpc01: edition 1.0.
#include "shell/wiring.h"

int main() {
  return shell::programMain(shell::kProgram10);
}

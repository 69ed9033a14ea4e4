// Kornpc02: edition 2.0.
#include "shell/wiring.h"

int main() {
  return shell::programMain(shell::kProgram20);
}

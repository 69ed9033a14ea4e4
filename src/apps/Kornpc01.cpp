// Kornpc01: edition 1.0.
#include "editions/edition.h"
#include "shell/wiring.h"

int main() {
  return shell::programMain(editions::kEdition10);
}

// Kornpc02: edition 2.0.
#include "editions/edition.h"
#include "shell/wiring.h"

int main() {
  return shell::programMain(editions::kEdition20);
}

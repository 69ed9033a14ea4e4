// The engine's two editions.
#include "engine/edition.h"

namespace engine {

// Ties each edition's subsystem tables together by reference, so an Edition copies none of them
// and needs them to outlive it. allEditions hands out the addresses of these same two objects, not
// copies.
const Edition kEdition20{
    .layout = editions::kLayout20,
    .generation = generation::kGeneration20,
    .storage = storage::kStorage20,
    .print = print::kPrint20,
    .format = formats::kFormat20,
    .printFormName = "Korva02",
};

const Edition kEdition10{
    .layout = editions::kLayout10,
    .generation = generation::kGeneration10,
    .storage = storage::kStorage10,
    .print = print::kPrint10,
    .format = formats::kFormat10,
    .printFormName = "Korva01",
};

const std::array<const Edition*, 2>& allEditions() {
  static const std::array<const Edition*, 2> all{&kEdition20, &kEdition10};
  return all;
}

}  // namespace engine

// The print engine's tables of the two editions.
#include "print/print_edition.h"

namespace print {

const PrintEdition kPrint20{80,
                            {{{1, 2, "VW", "-0"},
                              {3, 4, "W", "-1"},
                              {5, 7, "A", "-2"},
                              {8, 9, "S", "-3"},
                              {10, 10, "VS", "-4"}}},
                            true,
                            BodyBand{0, 0, "SH", "-5"},
                            true,
                            5,
                            0.25};

const PrintEdition kPrint10{
    14,
    {{{1, 2, "VW", ""}, {3, 4, "W", ""}, {5, 7, "A", ""}, {8, 9, "S", ""}, {10, 10, "VS", ""}}},
    false,
    std::nullopt,
    false,
    4,
    0.4};

const PrintEdition& printEdition(const editions::Edition& edition) {
  return editions::tableOf(edition, kPrint20, kPrint10);
}

}  // namespace print

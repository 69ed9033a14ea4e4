// The print engine's tables of the two editions.
#include "print/print_edition.h"

#include "editions/field_table.h"

namespace print {

// Holds each edition's print values as constants. The bands cover the whole numbers 1 to 10
// without overlap; here 0, 11 or 1.5 gets "SH" and "-5".
const PrintEdition kPrint20{
    .bodyField = editions::kCurrentBodyField,
    .bands = {{{1, 2, "VW", "-0"},
               {3, 4, "W", "-1"},
               {5, 7, "A", "-2"},
               {8, 9, "S", "-3"},
               {10, 10, "VS", "-4"}}},
    .wholeBodyOnly = true,
    .otherBody = BodyBand{0, 0, "SH", "-5"},
    .writesBodyCopyAndModifier = true,
    .moveFactorA = 5,
    .moveFactorB = 0.25,
};

// Fractions may match here: 1.5 gives "VW", but 2.5 lies between two bands and leaves field 101 as
// it is.
const PrintEdition kPrint10{
    .bodyField = editions::kBodyField,
    .bands =
        {{{1, 2, "VW", ""}, {3, 4, "W", ""}, {5, 7, "A", ""}, {8, 9, "S", ""}, {10, 10, "VS", ""}}},
    .wholeBodyOnly = false,
    .otherBody = std::nullopt,
    .writesBodyCopyAndModifier = false,
    .moveFactorA = 4,
    .moveFactorB = 0.4,
};

}  // namespace print

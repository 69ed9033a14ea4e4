// The print-only values 101..108 computed from body and MOVE before a printout.
#pragma once
#include <string>

#include "editions/record_layout.h"
#include "print/print_edition.h"

namespace print {

// Decimal text without blanks and without trailing zeros (35, 1.5, 1.75).
std::string numberText(double value);

// Writes the print values into the working record, in the order 101 and 108, 107, 102, 103,
// 104, 106, 105.
void writePrintValues(editions::WorkingRecord& record, const PrintEdition& edition);

}  // namespace print

// The print-only values 101..108 computed from body and MOVE before a printout, and the same
// values as a result, for the export formats.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "editions/record_layout.h"
#include "print/print_edition.h"

namespace print {

// Decimal text without blanks and without trailing zeros (35, 1.5, 1.75).
std::string numberText(double value);

// The working record's texts of the print values, as the printer forms name them ({101}).
inline constexpr int kBodyTypeField = 101;
inline constexpr int kMoveAField = 102;
inline constexpr int kMoveBField = 103;
inline constexpr int kBody3Field = 104;
inline constexpr int kBody20Field = 105;
inline constexpr int kBody5Field = 106;
inline constexpr int kBodyCopyField = 107;
inline constexpr int kModifierField = 108;

// What the printer form shows beside the statistics for a body text and a MOVE text.
struct PrintValues {
  std::optional<std::string_view> bodyType;  // field 101; none: no band matches (edition 1.0)
  std::optional<std::string_view> modifier;  // field 108, in the editions that print it
  std::optional<std::string> bodyCopy;       // field 107, in the editions that print it
  std::string moveA;                         // field 102: MOVE x moveFactorA
  std::string moveB;                         // field 103: MOVE x moveFactorB, at least 1
  std::string body3;                         // field 104
  std::string body5;                         // field 106
  std::string body20;                        // field 105: four times field 106
};

PrintValues printValues(std::string_view body, std::string_view move, const PrintEdition& edition);

// Writes the print values into the working record (fields 101, 107 and 108 only where
// printValues gives them; 101 otherwise keeps its text).
void writePrintValues(editions::WorkingRecord& record, const PrintEdition& edition);

}  // namespace print

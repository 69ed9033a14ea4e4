// The error table of the error analysis screen (number -> class, title, advice lines) and the
// general explanation of each error class, as data.
#pragma once
#include <array>
#include <string_view>

namespace errors {

// At most ten lines; an empty entry ends the list.
using TextLines = std::array<std::string_view, 10>;

struct ErrorEntry {
  int number;
  int errorClass;
  std::string_view title;
  TextLines advice;
};

// The row of an error number; numbers without a row of their own get the default row.
const ErrorEntry& lookupError(int number);

// The explanation lines of an error class (none for class 0 and unknown classes).
const TextLines& classExplanation(int errorClass);

}  // namespace errors

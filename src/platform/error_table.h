// The table of the numbered run-time errors (number -> class, title, advice lines) and the
// general explanation of each error class, as data: the error analysis screen shows them and
// the tools name an error by its title.
#pragma once
#include <array>
#include <string_view>

namespace platform {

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

}  // namespace platform

// The one check of a value typed into a field, from the field table: what the sheet takes.
// --set, an edit and an import all ask it; an import also takes what the generator itself
// gives past the sheet's ranges (a current BODY that implants raised to 22).
#pragma once
#include <cstddef>
#include <string_view>
#include <variant>

#include "editions/field_table.h"

namespace editions {

enum class Takes {
  Sheet,   // what a user may type on the sheet
  Rolled,  // that, and what a roll gives past the sheet's ranges
};

// Why a value is refused; None: it is taken.
struct Refusal {
  enum Kind { None, Range, Choice, Untyped };
  Kind kind = None;
  int low = 0, high = 0;  // Range: the numbers the field takes
  size_t at = 0;          // Untyped: the first byte the sheet's editor does not type
  explicit operator bool() const { return kind != None; }
};

// A number typed into a number field (checked against its range), or a field's record text
// (code page 437, blanks at the end or not: one of its choices, or bytes the sheet types).
using TypedValue = std::variant<int, std::string_view>;

Refusal typedRefusal(const FieldEntry& entry, const InEdition& in, TypedValue value, Takes takes);

}  // namespace editions

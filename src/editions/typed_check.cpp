// The check of a typed value.
#include "editions/typed_check.h"

namespace editions {

// Decides whether a field takes a typed value: a number is held against a range, a text first
// against what the sheet accepts. A Rolled text that the sheet rejects gets a second test for
// raised values before it is refused.
Refusal typedRefusal(const FieldEntry& entry, const InEdition& in, TypedValue value, Takes takes) {
  Refusal r;
  if (const int* number = std::get_if<int>(&value)) {
    const auto [low, high] =
        takes == Takes::Rolled ? storedRange(entry, in) : numberRange(entry, in);
    if (*number < low || *number > high) r = {Refusal::Range, low, high, 0};
    return r;
  }
  const std::string_view text = std::get<std::string_view>(value);
  if (sheetTakes(in.check, in.width, text)) return r;
  if (takes == Takes::Rolled && raisedPastSheet(entry, in, text)) return r;
  if (takes == Takes::Rolled && entry.raisedByImplants) {
    const auto [low, high] = storedRange(entry, in);
    return {Refusal::Range, low, high, 0};
  }
  // Choices are named before untyped bytes, since a text of ordinary letters can still match no
  // choice.
  if (in.check.hasChoices()) return {Refusal::Choice, 0, 0, 0};
  return {Refusal::Untyped, 0, 0, firstUntypedByte(text)};
}

}  // namespace editions

// The derived values of a character: what the printed form computes from body and MOVE (body
// type and its modifier, the body copy, the multiples of MOVE and body), for every format.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "formats/character.h"

namespace formats {

struct DerivedValue {
  std::string_view path;  // "derived.bodyType": the member in JSON, the column in CSV
  std::string label;      // as the edition's printed form labels it: "MOVE x 5"
  std::string text;       // as the printed form shows it; "" where the form shows none
  bool number = true;     // JSON and CSV give it as a number
};

using DerivedValues = std::array<DerivedValue, 8>;

// The values of the print core (print::printValues) for the character's body and MOVE, in a
// fixed order: body type, modifier, body, the two MOVE values, BODY x 3, x 5, x 20. They are
// never read back: an import recomputes them.
DerivedValues derivedValues(const Character& c);

// What the derived values are computed from: characters of equal keys have the same values.
struct DerivedKey {
  const FormatEdition* edition;
  Number body, move;
  bool operator==(const DerivedKey&) const = default;
};
struct DerivedKeyHash {
  size_t operator()(const DerivedKey& k) const;
};
DerivedKey derivedKey(const Character& c);
// The values of a key, computed once for each; the reference holds until the next call.
const DerivedValues& derivedValuesOf(const DerivedKey& key);

// The text of a derived value as a JSON or CSV number ("-0" as 0); "" for none.
std::string derivedNumber(const DerivedValue& v);

}  // namespace formats

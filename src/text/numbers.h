// Reading numbers from text. Two readers: the decimal number of a field (sign, digits, fraction
// and exponent, with the characters to skip chosen by the caller), also as its nearest whole
// number; and the whole number at the start of a text (sign and digits, held within a limit),
// also in a strict form for texts that must hold nothing but digits.
#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

namespace text {

struct NumberRules {
  // Characters ignored wherever they stand.
  std::string_view ignored = " ";
  // Whether an exponent ("E", "e", "D" or "d", an optional sign and digits) may follow.
  bool exponent = true;
};

// The number a text holds: the ignored characters are skipped, then an optional sign, digits
// with an optional fraction and (by the rules) an exponent; reading stops at the first
// character that cannot continue the number, and a text with nothing readable gives 0.
double numberValue(std::string_view text, const NumberRules& rules = {});

// The number of the text (by the default rules) taken as the nearest whole number, held within
// -limit..limit so that huge values and infinities stay well-defined and fail range checks.
int wholeNumberValue(std::string_view text, int limit = 1000000);

// The whole number at the start of a text: leading blanks, an optional sign and the digits that
// follow; the rest is ignored and no digits read as 0. The magnitude is held at `limit`.
long long decimalValue(std::string_view text, long long limit);

// A text of 1 to maxDigits decimal digits and nothing else gives their value; any other text
// gives nothing.
std::optional<int> digitsValue(std::string_view text, size_t maxDigits);

}  // namespace text

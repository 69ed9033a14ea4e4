// The number readers.
#include "text/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace text {
namespace {

// Turns text into numbers in two separate ways. numberValue drops the ignored characters, measures
// the longest numeric prefix and gives only that to strtod, and wholeNumberValue rounds and clamps
// its result. decimalValue and digitsValue add up the digits in integers.
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

double numberValue(std::string_view text, const NumberRules& rules) {
  std::string s;
  for (char c : text)
    if (rules.ignored.find(c) == std::string_view::npos) s += c;
  auto digitAt = [&](size_t i) { return i < s.size() && isDigit(s[i]); };
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  for (; digitAt(i); ++i) ++digits;
  if (i < s.size() && s[i] == '.')
    for (++i; digitAt(i); ++i) ++digits;
  if (digits == 0) return 0;
  std::string number = s.substr(0, i);
  if (rules.exponent && i < s.size() &&
      std::string_view("EeDd").find(s[i]) != std::string_view::npos) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    // An exponent letter without digits after it is left out, so "2E+" reads as 2.
    if (digitAt(j)) {
      while (digitAt(j)) ++j;
      // strtod gets 'e' for each of the four letters: "1.5D3" is passed as "1.5e3" and gives 1500.
      number += 'e' + s.substr(i + 1, j - i - 1);
    }
  }
  return std::strtod(number.c_str(), nullptr);
}

int wholeNumberValue(std::string_view text, int limit) {
  const double bound = limit;
  // The clamp must come before the cast, as converting an infinity or a too large double to int is
  // undefined.
  return static_cast<int>(std::clamp(std::nearbyint(numberValue(text)), -bound, bound));
}

long long decimalValue(std::string_view text, long long limit) {
  size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return 0;
  long long sign = 1;
  if (text[i] == '+' || text[i] == '-') sign = text[i++] == '-' ? -1 : 1;
  long long value = 0;
  // Cutting to the limit at each digit keeps long digit runs from overflowing: with limit 100,
  // "1234" goes 1, 12, 100, 100.
  for (; i < text.size() && isDigit(text[i]); ++i)
    value = std::min(limit, value * 10 + (text[i] - '0'));
  return sign * value;
}

std::optional<int> digitsValue(std::string_view text, size_t maxDigits) {
  if (text.empty() || text.size() > maxDigits || !std::all_of(text.begin(), text.end(), isDigit))
    return std::nullopt;
  int value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value;
}

}  // namespace text

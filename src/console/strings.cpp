// ListItem and numberValue.
#include "console/strings.h"

#include <cctype>
#include <cstdlib>

namespace console {

// Trims, repeats and splits text and reads numbers from it; the functions share no state and give
// an empty text or 0 when there is nothing to find.
std::string trimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string repeatText(std::string_view text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

std::string ListItem(std::string_view list, int n, std::string_view separator) {
  if (n <= 0 || separator.empty()) return "";
  size_t position = 0;
  size_t start = 0;
  size_t found = std::string_view::npos;
  int count = 0;
  // Each pass takes one item: in "A;B;C" the second starts at 2 and ends at the separator at 3,
  // which gives "B".
  do {
    start = position;
    found = list.find(separator, position);
    position = found == std::string_view::npos ? list.size() : found + separator.size();
    ++count;
  } while (count < n && found != std::string_view::npos);
  // The list ran out before item n, as for item 4 of three.
  if (count != n) return "";
  if (found != std::string_view::npos) return std::string(list.substr(start, found - start));
  return std::string(list.substr(start));
}

double numberValue(std::string_view text) {
  std::string s;
  for (char c : text)
    if (c != ' ') s += c;
  auto digitAt = [&](size_t i) {
    return i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]));
  };
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  for (; digitAt(i); ++i) ++digits;
  if (i < s.size() && s[i] == '.')
    for (++i; digitAt(i); ++i) ++digits;
  // A sign or a point alone is no number.
  if (digits == 0) return 0;
  std::string number = s.substr(0, i);
  if (i < s.size() && std::string_view("EeDd").find(s[i]) != std::string_view::npos) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    // An exponent letter counts only with a digit after it, so "2E" gives 2. The letter is
    // rewritten as "e" because strtod does not take "D": "1.5D3" becomes "1.5e3" and gives 1500.
    if (digitAt(j)) {
      while (digitAt(j)) ++j;
      number += 'e' + s.substr(i + 1, j - i - 1);
    }
  }
  return std::strtod(number.c_str(), nullptr);
}

}  // namespace console

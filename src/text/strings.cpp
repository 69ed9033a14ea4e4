// Trimming, repeating, fixed-width cuts and ListItem.
#include "text/strings.h"

#include <algorithm>

#include "text/utf8.h"

namespace text {

// Cuts, pads and splits text, and finds the known word nearest to a mistyped one. Sizes and
// positions are counted in bytes, so a character of several UTF-8 bytes counts as several.
// closestWord makes both words small with lowerCase and ranks them by editDistance.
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

std::string fitWidth(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string ListItem(std::string_view list, int n, std::string_view separator) {
  if (n <= 0 || separator.empty()) return "";
  size_t position = 0;
  size_t start = 0;
  size_t found = std::string_view::npos;
  int count = 0;
  // Runs at least once, so an empty list has one empty item. For "a,b" and n = 3 it stops with
  // count 2, and the check below gives "".
  do {
    start = position;
    found = list.find(separator, position);
    position = found == std::string_view::npos ? list.size() : found + separator.size();
    ++count;
  } while (count < n && found != std::string_view::npos);
  if (count != n) return "";
  if (found != std::string_view::npos) return std::string(list.substr(start, found - start));
  return std::string(list.substr(start));
}

size_t editDistance(std::string_view a, std::string_view b) {
  // d[i][j] is the cost of turning the first i bytes of a into the first j of b.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // Two swapped neighbours cost 1 instead of 2: "ab" to "ba" takes d[0][0] + 1.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

std::string closestWord(std::string_view typed, const std::vector<std::string>& words) {
  const std::string wanted = lowerCase(typed);
  std::string best;
  // One above the largest distance accepted: 8 typed bytes allow 4, and 3 allow 2. The strict
  // comparison below keeps the earlier word on a tie.
  size_t bestDistance = std::max<size_t>(2, typed.size() / 2) + 1;
  for (const std::string& word : words) {
    const size_t d = editDistance(wanted, lowerCase(word));
    if (d < bestDistance) {
      bestDistance = d;
      best = word;
    }
  }
  return best;
}

}  // namespace text

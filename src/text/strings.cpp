// Trimming, repeating, fixed-width cuts and ListItem.
#include "text/strings.h"

namespace text {

// Builds each result as a new string, so it does not depend on the buffer behind the view passed
// in. Trimming and padding deal in the space character alone; tabs stay.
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
  // An empty separator would match without moving the position on, so it gives no items.
  if (n <= 0 || separator.empty()) return "";
  size_t position = 0;
  size_t start = 0;
  size_t found = std::string_view::npos;
  int count = 0;
  do {
    start = position;
    found = list.find(separator, position);
    position = found == std::string_view::npos ? list.size() : found + separator.size();
    ++count;
  } while (count < n && found != std::string_view::npos);
  // The list ended before item n: "a,b" with n = 3 stops at count 2.
  if (count != n) return "";
  if (found != std::string_view::npos) return std::string(list.substr(start, found - start));
  return std::string(list.substr(start));
}

}  // namespace text

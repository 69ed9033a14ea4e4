// ListItem.
#include "console/strings.h"

namespace console {

std::string ListItem(std::string_view list, int n, std::string_view separator) {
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
  if (count != n) return "";
  if (found != std::string_view::npos) return std::string(list.substr(start, found - start));
  return std::string(list.substr(start));
}

}  // namespace console

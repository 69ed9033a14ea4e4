// Record numbers and ranges as front ends take them ("7", "3-9").
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace roster {

inline bool allDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// "7" or "3-9" as first and last record; nullopt for anything else.
inline std::optional<std::pair<int, int>> recordRange(std::string_view text) {
  const size_t dash = text.find('-');
  const std::string_view first = text.substr(0, dash);
  const std::string_view last = dash == std::string_view::npos ? first : text.substr(dash + 1);
  if (!allDigits(first) || !allDigits(last) || first.size() > 5 || last.size() > 5)
    return std::nullopt;
  return std::pair{std::stoi(std::string(first)), std::stoi(std::string(last))};
}

}  // namespace roster

// The table formats of generation: percentile rows ("1,55,56,65,..." read in pairs of
// inclusive bounds), comparison lists ("<=45,<=5,..."), fixed d100 bands and tables keyed by
// the roles that share an entry.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace generation {

using RowBounds = std::array<std::int16_t, 26>;

// rowBounds[k] := number k (1-based) of the row; element 0 and elements past the row hold 0.
void parseRow(std::string_view row, RowBounds& rowBounds);

// The first outcome j (1..count) with rowBounds[2j-1] <= roll <= rowBounds[2j], if any.
std::optional<int> matchOutcome(const RowBounds& rowBounds, int roll, int count);

// values[i] := the truth of entry i (1-based) of the comparison list: 1, 0, or -1 when the
// entry has no valid operator (element 0 always, elements past the list).
void evaluateComparisons(std::span<std::int16_t> values, std::string_view list);

// One band of a fixed d100 table.
template <class T>
struct Band {
  int low, high;
  T value;
};

// The value of the first band containing the roll, or nullptr.
template <class T>
const T* pick(std::span<const Band<T>> bands, int roll) {
  for (const auto& b : bands)
    if (b.low <= roll && roll <= b.high) return &b.value;
  return nullptr;
}

// An entry shared by the roles named in a comma-separated list.
template <class T>
struct ForRoles {
  std::string_view roles;
  T value;
};

bool namesRole(std::string_view roles, std::string_view roleName);

// The entry of the role, or nullptr when no entry names it.
template <class T>
const T* forRole(std::span<const ForRoles<T>> table, std::string_view roleName) {
  for (const auto& e : table)
    if (namesRole(e.roles, roleName)) return &e.value;
  return nullptr;
}

}  // namespace generation

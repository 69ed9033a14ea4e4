// Reading percentile rows and comparison lists.
#include "generation/rows.h"

#include <limits>

#include "text/numbers.h"

namespace generation {
namespace {

// Calls `visit` on each comma-separated item in order, as ListItem would return them, until it
// returns true; returns whether it did.
template <class Visit>
bool forEachItem(std::string_view list, Visit visit) {
  for (;;) {
    // Items are a few characters: a plain scan finds the comma sooner than a search call.
    size_t comma = 0;
    while (comma < list.size() && list[comma] != ',') ++comma;
    if (visit(list.substr(0, comma))) return true;
    if (comma == list.size()) return false;
    list.remove_prefix(comma + 1);
  }
}

// Decimal reading: blanks, an optional sign and the leading digits, held at the 16-bit range.
int decimalValue(std::string_view text) {
  return static_cast<int>(text::decimalValue(text, std::numeric_limits<std::int16_t>::max()));
}

}  // namespace

void parseRow(std::string_view row, RowBounds& rowBounds) {
  // Item k of the row is number k; element 0 and elements past the row read as 0.
  rowBounds.fill(0);
  size_t k = 1;
  forEachItem(row, [&](std::string_view item) {
    if (k < rowBounds.size()) rowBounds[k++] = static_cast<std::int16_t>(decimalValue(item));
    return k >= rowBounds.size();
  });
}

std::optional<int> matchOutcome(const RowBounds& rowBounds, int roll, int count) {
  for (int j = 1; j <= count && 2 * j < static_cast<int>(rowBounds.size()); ++j)
    if (rowBounds[2 * j - 1] <= roll && roll <= rowBounds[2 * j]) return j;
  return std::nullopt;
}

void evaluateComparisons(std::span<std::int16_t> values, std::string_view list) {
  // Entry i is item i (1-based) of the list, as ListItem gives it: none for 0 and past the end.
  std::string_view rest = list;
  bool more = true;
  for (size_t i = 0; i < values.size(); ++i) {
    std::string_view entry;
    if (i > 0 && more) {
      size_t comma = 0;
      while (comma < rest.size() && rest[comma] != ',') ++comma;
      entry = rest.substr(0, comma);
      more = comma < rest.size();
      if (more) rest.remove_prefix(comma + 1);
    }
    const std::string_view op = entry.substr(0, 2);
    const int v = entry.size() > 2 ? decimalValue(entry.substr(2)) : 0;
    const int x = values[i];
    if (op == "==")
      values[i] = x == v;
    else if (op == "<=")
      values[i] = x <= v;
    else if (op == ">=")
      values[i] = x >= v;
    else if (op == "<>")
      values[i] = x != v;
    else
      values[i] = -1;
  }
}

bool namesRole(std::string_view roles, std::string_view roleName) {
  return forEachItem(roles, [&](std::string_view item) { return item == roleName; });
}

}  // namespace generation

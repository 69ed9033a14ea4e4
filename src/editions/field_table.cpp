// The sheet's checks of a field, as the field table describes them.
#include "editions/field_table.h"

namespace editions {
namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A text already as wide as the field or wider comes back whole, never cut, which lets sheetTakes
// refuse it by its length.
std::string rightAligned(std::string_view text, int width) {
  const size_t w = static_cast<size_t>(width);
  return text.size() >= w ? std::string(text)
                          : std::string(w - text.size(), ' ') + std::string(text);
}

std::string leftAligned(std::string_view text, int width) {
  std::string cell(text);
  if (cell.size() < static_cast<size_t>(width)) cell.resize(static_cast<size_t>(width), ' ');
  return cell;
}

}  // namespace

// For a range of 0 to 10 at width 2 this gives 12 cells, 24 bytes: the blank one, then " 0" up to
// "10".
std::string choiceCells(const FieldCheck& check, int width) {
  if (!check.hasChoices()) return "";
  std::string cells(static_cast<size_t>(width), ' ');
  if (check.numeric)
    for (int n = check.low; n <= check.high; ++n) cells += rightAligned(std::to_string(n), width);
  for (char letter : check.letters) cells += leftAligned(std::string_view(&letter, 1), width);
  return cells;
}

// Blanks around the value do not matter, but its digits do: "7" becomes the cell " 7" and is
// found, while "07" matches no cell and is refused.
bool sheetTakes(const FieldCheck& check, int width, std::string_view text) {
  if (!check.hasChoices()) return firstUntypedByte(text) == std::string_view::npos;
  const std::string_view value = trimmed(text);
  const std::string cell = check.numeric ? rightAligned(value, width) : leftAligned(value, width);
  if (cell.size() != static_cast<size_t>(width)) return false;
  const std::string cells = choiceCells(check, width);
  // Stepping by whole cells matters: a plain search would find "91" across the neighbouring cells
  // " 9" and "10".
  for (size_t at = 0; at < cells.size(); at += cell.size())
    if (cells.compare(at, cell.size(), cell) == 0) return true;
  return false;
}

size_t firstUntypedByte(std::string_view text) {
  // Where char is signed, code page 437 bytes above 127 are negative and would count as untyped
  // without the cast.
  for (size_t i = 0; i < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) < kFirstTypedByte) return i;
  return std::string_view::npos;
}

std::string choicesInWords(const FieldCheck& check) {
  std::string words;
  if (check.numeric) words = std::to_string(check.low) + " to " + std::to_string(check.high);
  for (char letter : check.letters) {
    if (!words.empty()) words += ", ";
    words += letter;
  }
  return words;
}

}  // namespace editions

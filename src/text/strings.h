// Text helpers shared by every layer: trimming, repeating, fixed-width cuts and list items.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// The text without leading and trailing blanks.
std::string trimBlanks(std::string_view text);

// The text repeated n times (box edges and the like); "" when n <= 0.
std::string repeatText(std::string_view text, int n);

// The text cut to `width` characters or padded with blanks to it.
std::string fitWidth(std::string_view text, size_t width);

// The n-th (1-based) item of a separated list, untrimmed; "" when n <= 0 or the list is shorter.
std::string ListItem(std::string_view list, int n, std::string_view separator);

// Letters to change, add, remove or swap with their neighbour to turn one word into the other.
size_t editDistance(std::string_view a, std::string_view b);

// The word of `words` closest to a mistyped one (letter case aside), or "" when none is close
// enough to be what was meant.
std::string closestWord(std::string_view typed, const std::vector<std::string>& words);

}  // namespace text

// Character names drawn from word lists of given names (by sex), family names and street
// handles, compiled into the tool from data/names/.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "generation/dice.h"

namespace korvanpc {

struct NameLists {
  std::vector<std::string_view> male, female, family, handles;
};

// The compiled-in lists.
const NameLists& nameLists();

// A name of at most maxLength characters: given and family name, given name, handle in quotes
// and family name, or a handle alone. Sex "M" and "F" choose the given names; anything else
// draws from both lists.
std::string drawName(generation::RandomSource& random, std::string_view sex, size_t maxLength = 25);

}  // namespace korvanpc

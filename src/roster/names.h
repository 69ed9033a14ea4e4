// Character names drawn from word lists per culture (given names by sex, family names) and a
// list of street handles, compiled in from data/names/.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "generation/dice.h"

namespace roster {

struct Culture {
  std::string_view name;  // the folder under data/names/
  std::vector<std::string_view> male, female, family;
};

struct NameLists {
  std::vector<Culture> cultures;
  std::vector<std::string_view> handles;
};

// The compiled-in lists.
const NameLists& nameLists();

// The parts of one name, as positions in the lists. Every part is drawn whatever the name's
// shape, so a name always takes the same number of draws.
struct NameDraw {
  size_t culture = 0, male = 0, female = 0, family = 0, handle = 0;
  int shape = 0;      // 0..99: below 25 given, handle and family; 85 and above a handle alone
  bool male2 = true;  // the sex drawn for a character without one
};

NameDraw drawNameParts(generation::RandomSource& random);

// The name of those parts for sex "M" or "F" (anything else takes the drawn sex), of at most
// maxLength characters: given and family name, given name, handle in quotes and family name,
// or a handle alone.
std::string nameOf(const NameDraw& d, std::string_view sex, size_t maxLength = 25);

// drawNameParts and nameOf in one.
std::string drawName(generation::RandomSource& random, std::string_view sex, size_t maxLength = 25);

// The name parts one batch has given, by their text, so that no given name, family name or
// handle comes twice (from any culture) while the lists last: a kind of part whose every
// entry of its shortest list could have been given starts over.
class NamesGiven {
 public:
  NamesGiven();
  // None of the parts the name would use has been given yet. The sex is not known before the
  // character is rolled, so both given names drawn must be new.
  bool fresh(const NameDraw& d) const;
  void take(const NameDraw& d, std::string_view sex);

 private:
  // The texts given, by their number among the different texts of their kind.
  struct Used {
    std::vector<char> given;
    size_t count = 0;
    size_t room = 0;
    bool has(size_t text) const { return given[text] != 0; }
    void add(size_t text);
  };
  Used given_, family_, handles_;
};

}  // namespace roster

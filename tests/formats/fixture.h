// Characters shared by the format tests: one with every value filled, in each edition.
#pragma once
#include "formats/character.h"

namespace formats_test {

// Every text and number set, code-page letters and characters that the formats quote.
formats::Character fullCharacter(const formats::FormatEdition& edition);

}  // namespace formats_test

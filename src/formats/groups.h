// The groups of values that the sheet-like formats (text, Markdown, HTML) show under headings.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "formats/character.h"
#include "formats/derived.h"

namespace formats {

struct Labelled {
  std::string_view label;
  std::vector<std::string> items;  // the non-empty values, in field order
};

// "" for a blank number.
std::string numberText(Number n);
// The name, or "(no name)".
std::string displayName(const Character& c);
// "Edition 2.0 · seed 7 · sex M · age 26" (no seed for a stored character).
std::string metaLine(const Character& c);
// "REF 8 · EMP 6 · BODY 10"; "" for an edition without current values.
std::string currentValues(const Character& c);
// "Body type: A · Modifier: -2 · Body: 7 · MOVE x 5: 35 ...": the derived values from `first`
// up to `last` that the edition's form shows.
std::string derivedLine(const DerivedValues& d, size_t first = 0, size_t last = 8);
// Boosterware, plugs and processor, body plating, cyberarms, cyberlegs, cybereyes, cyberaudio
// and optionware; only the categories the character has.
std::vector<Labelled> cyberwareGroups(const Character& c);
// Hairstyle, affectations, aggression, chief motivation, dominant trait (empty ones left out).
std::vector<Labelled> personalityGroups(const Character& c);
// The notes that hold text, and the last such notes line: blank lines between notes stay.
std::vector<std::string> noteLines(const Character& c);
// A statistic for a compact block: "8", or "8/7" with its current value (REF, EMP, BODY of
// edition 2.0).
std::string statWithCurrent(const Character& c, size_t stat);
// "Cyberarms: Ripper; Tool Hand · Cybereyes: ..." (label and items of each group).
std::string groupsLine(const std::vector<Labelled>& groups);
// The items of every group, "; " between them.
std::string itemsLine(const std::vector<Labelled>& groups);
// Characters of a UTF-8 text.
size_t codePoints(std::string_view utf8);

}  // namespace formats

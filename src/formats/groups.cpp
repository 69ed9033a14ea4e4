// The value groups shared by the sheet-like formats.
#include "formats/groups.h"

namespace formats {
namespace {

// The items come by value so that blanks can be erased here and the rest moved into the group. A
// group left without items is not added, so callers can take an empty list of groups to mean that
// the character has none of them.
void add(std::vector<Labelled>& groups, std::string_view label, std::vector<std::string> items) {
  std::erase(items, std::string());
  if (!items.empty()) groups.push_back({label, std::move(items)});
}

// Takes pointers so that no string is copied on the way in. Blank parts take no separator: an
// empty option and the weapon "Ripper" give "Ripper", not ", Ripper".
std::string joined(std::initializer_list<const std::string*> parts, std::string_view separator) {
  std::string out;
  for (const std::string* p : parts) {
    if (p->empty()) continue;
    if (!out.empty()) out += separator;
    out += *p;
  }
  return out;
}

// A bare limb gives a blank item, which add() erases later. After that a single item no longer
// tells which limb of the pair it came from.
std::vector<std::string> limbs(const std::array<Limb, 2>& pair) {
  std::vector<std::string> items;
  for (const Limb& l : pair) items.push_back(joined({&l.option, &l.weapon}, ", "));
  return items;
}

}  // namespace

std::string numberText(Number n) {
  return n ? std::to_string(*n) : std::string();
}

std::string displayName(const Character& c) {
  return c.name.empty() ? "(no name)" : c.name;
}

// Only the seed is left out when missing; a blank age still shows its label with nothing after it.
std::string metaLine(const Character& c) {
  std::string line = "Edition " + std::string(c.edition->version);
  if (c.seed) line += " · seed " + std::to_string(*c.seed);
  return line + " · sex " + c.sex + " · age " + numberText(c.age);
}

std::string currentValues(const Character& c) {
  if (!c.edition->storesSkillNames()) return "";
  std::string line;
  // One index runs through both c.current and kStatsWithCurrent, so the two must keep the same
  // order.
  for (size_t i = 0; i < c.current.size(); ++i)
    line += (i ? " · " : "") + std::string(kStatNames[editions::kStatsWithCurrent[i]]) + " " +
            numberText(c.current[i]);
  return line;
}

std::string derivedLine(const DerivedValues& d, size_t first, size_t last) {
  std::string line;
  // A `last` beyond the array is cut to its size. The separator depends on the text so far and not
  // on the index, because the first values may be skipped as blank.
  for (size_t i = first; i < last && i < d.size(); ++i) {
    if (d[i].text.empty()) continue;
    if (!line.empty()) line += " · ";
    line += std::string(d[i].label) + ": " + d[i].text;
  }
  return line;
}

std::vector<Labelled> cyberwareGroups(const Character& c) {
  std::vector<Labelled> groups;
  add(groups, "Boosterware", {c.boosterware});
  add(groups, "Plugs & processor", {c.plugsAndProcessor});
  add(groups, "Body plating", {c.bodyPlating});
  add(groups, "Cyberarms", limbs(c.arms));
  add(groups, "Cyberlegs", limbs(c.legs));
  std::vector<std::string> eyes;
  for (const auto& e : c.eyes) eyes.push_back(joined({&e[0], &e[1], &e[2]}, ", "));
  add(groups, "Cybereyes", eyes);
  add(groups, "Cyberaudio", {c.cyberaudio.begin(), c.cyberaudio.end()});
  add(groups, "Optionware", {c.optionware.begin(), c.optionware.end()});
  return groups;
}

std::vector<Labelled> personalityGroups(const Character& c) {
  std::vector<Labelled> groups;
  add(groups, "Hairstyle", {c.hairstyle});
  add(groups, "Affectations", {c.affectations});
  add(groups, "Aggression", {c.aggression});
  add(groups, "Chief motivation", {c.chiefMotivation});
  add(groups, "Dominant trait", {c.dominantTrait});
  return groups;
}

std::vector<std::string> noteLines(const Character& c) {
  size_t last = c.notes.size();
  while (last > 0 && c.notes[last - 1].empty()) --last;
  // With the notes "a", "", "b", "" the count stops at 3 and the result is "a", "", "b". If every
  // note is blank the result is empty.
  return {c.notes.begin(), c.notes.begin() + static_cast<long>(last)};
}

std::string statWithCurrent(const Character& c, size_t stat) {
  std::string text = numberText(c.stats[stat]);
  if (!c.edition->storesSkillNames()) return text;
  // A statistic without a current value matches no entry and stays a plain "8". One with a current
  // value shows both even when they are equal, as "8/8", unlike the handout's boxes.
  for (size_t i = 0; i < c.current.size(); ++i)
    if (editions::kStatsWithCurrent[i] == stat) text += "/" + numberText(c.current[i]);
  return text;
}

std::string groupsLine(const std::vector<Labelled>& groups) {
  std::string line;
  for (const Labelled& g : groups) {
    if (!line.empty()) line += " · ";
    line += std::string(g.label) + ": ";
    for (size_t i = 0; i < g.items.size(); ++i) line += (i ? "; " : "") + g.items[i];
  }
  return line;
}

std::string itemsLine(const std::vector<Labelled>& groups) {
  std::string line;
  // The separator is decided by the whole line, so it also falls between the last item of one
  // group and the first of the next.
  for (const Labelled& g : groups)
    for (const std::string& item : g.items) line += (line.empty() ? "" : "; ") + item;
  return line;
}

size_t codePoints(std::string_view utf8) {
  size_t n = 0;
  // Counts the bytes that start a character: continuation bytes have the top bits 10 and are
  // passed over, so "é", two bytes, counts as one. A combining mark still counts by itself.
  for (char ch : utf8)
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace formats

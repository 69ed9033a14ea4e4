// The handouts' description: sections, labels and the values under them.
#include "formats/handout.h"

#include <algorithm>
#include <numeric>

namespace formats {
namespace {

// Statistics that implants change, with their place in Character::current.
constexpr std::array<std::pair<size_t, size_t>, 3> kWithCurrent = {{{1, 0}, {4, 1}, {8, 2}}};

// The printed form's labels where a player reads them as they are; plain words where not.
std::string_view derivedLabel(const DerivedValue& d) {
  // The result may be a view into d.label, so it must be used or copied while `d` lives; handoutOf
  // copies it at once.
  if (d.path == "derived.bodyTypeModifier") return "Body type modifier";
  if (d.path == "derived.body") return "BODY now";
  return d.label;
}

}  // namespace

bool shows(Layout layout, Section section) {
  switch (layout) {
    case Layout::Mini:
      return section == Section::Statistics || section == Section::Skills;
    case Layout::Roster:
      return section != Section::Cyberware && section != Section::Personality;
    // The sheet and the card show every section.
    default:
      return true;
  }
}

PageGrid pageGrid(Layout layout) {
  switch (layout) {
    case Layout::Sheet:
      return {1, 1};
    case Layout::Card:
      return {2, 2};
    case Layout::Mini:
      return {2, 4};
    case Layout::Roster:
      return {1, 12};
  }
  // Reached for a value outside the enum. Callers divide by perPage(), so the grid must not be
  // empty.
  return {1, 1};
}

// The pieces are views into `text`, which must outlive them. Two spaces in a row give an empty
// piece between them, while a single space at the end gives no piece.
std::vector<std::string_view> textPieces(std::string_view text, bool bindTail) {
  std::vector<std::string_view> pieces;
  for (size_t at = 0; at < text.size();) {
    // Without a further space find() returns npos; the minimum turns that into the end of the
    // text, and the step after it ends the loop.
    const size_t end = std::min(text.find(' ', at), text.size());
    pieces.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  if (bindTail && pieces.size() >= 2) {
    const std::string_view last = pieces.back();
    pieces.pop_back();
    const char* start = pieces.back().data();
    // Both pieces lie in the same text, so one view from the start of the first to the end of the
    // second also takes in the space between: "big red dog" becomes "big" and "red dog".
    pieces.back() = std::string_view(start, static_cast<size_t>(last.data() + last.size() - start));
  }
  return pieces;
}

std::string skillLabel(std::string_view name) {
  if (name == "Primary") return "Other skill 1";
  if (name == "Secondary") return "Other skill 2";
  return std::string(name);
}

Handout handoutOf(const Character& c, const WriterOptions& options) {
  Handout h;
  h.name = displayName(c);
  h.identity = {{"Role", c.role}, {"Sex", c.sex}, {"Age", numberText(c.age)}};
  h.origin = "Edition " + std::string(c.edition->version);
  if (c.seed) h.origin += " · seed " + std::to_string(*c.seed);
  for (size_t s = 0; s < kStatNames.size(); ++s)
    h.stats[s] = {kStatNames[s], numberText(c.stats[s]), ""};
  // A current value equal to its statistic leaves the box's third text blank. With 8 in stats[1],
  // a current[0] of 7 is shown and one of 8 is not.
  if (c.edition->storesSkillNames())
    for (auto [stat, at] : kWithCurrent)
      if (c.current[at] != c.stats[stat]) h.stats[stat].current = numberText(c.current[at]);
  // This reference holds until the next derivedValuesOf call, so the loop copies each label and
  // text into the handout.
  const DerivedValues& derived = derivedValuesOf(derivedKey(c));
  for (const DerivedValue& d : derived) {
    if (d.text.empty()) continue;
    const bool move = d.path == "derived.moveMultiple" || d.path == "derived.moveFraction";
    (move ? h.move : h.body).push_back({std::string(derivedLabel(d)), d.text});
  }
  // The skills keep the character's order because the indexes in h.best point into this array as
  // well.
  for (size_t k = 0; k < h.skills.size(); ++k)
    h.skills[k] = {skillLabel(c.skills[k].name), numberText(c.skills[k].value)};
  h.best = bestSkills(c);
  h.cyberware = cyberwareGroups(c);
  h.personality = personalityGroups(c);
  if (!c.weapon.empty()) h.gear.push_back({"Weapon", c.weapon});
  if (!c.clothing.empty()) h.gear.push_back({"Clothing", c.clothing});
  if (options.notes) h.notes = noteLines(c);
  return h;
}

std::string itemsOf(const Labelled& group) {
  std::string items;
  for (size_t i = 0; i < group.items.size(); ++i) items += (i ? "; " : "") + group.items[i];
  return items;
}

std::string runOf(const std::vector<Labelled>& groups) {
  std::string run;
  for (const Labelled& g : groups)
    for (const std::string& item : g.items)
      run += (run.empty() ? std::string() : std::string(kSeparator)) + item;
  return run;
}

std::vector<Pair> bodyAndMovement(const Handout& h) {
  std::vector<Pair> all = h.body;
  all.insert(all.end(), h.move.begin(), h.move.end());
  return all;
}

std::string_view firstNote(const Handout& h) {
  for (const std::string& note : h.notes)
    if (!note.empty()) return note;
  return "";
}

// Sorts indexes and leaves the skills in place. A blank value counts as -1000 and so falls behind
// ordinary numbers: the values 5, 7, blank, 7 give the indexes 1, 3, 0.
std::vector<size_t> bestSkills(const Character& c, size_t count) {
  std::vector<size_t> order(c.skills.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return c.skills[a].value.value_or(-1000) > c.skills[b].value.value_or(-1000);
  });
  // The minimum keeps a `count` above the number of skills from adding made-up zero indexes at the
  // end.
  order.resize(std::min(count, order.size()));
  return order;
}

}  // namespace formats

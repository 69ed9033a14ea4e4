// Helpers shared by the generation steps: the role's entries of role-keyed tables, the value
// an implant changes, and draws on fixed bands.
#pragma once
#include <string_view>

#include "generation/generator.h"

namespace generation {

inline std::string_view roleName(const Generator& g) {
  const RoleEntry* role = currentRole(g);
  return role ? role->name : std::string_view();
}

// The role's row; "" (which matches no roll) when the table has none for it.
inline std::string_view rowFor(const Generator& g, Rows rows) {
  const std::string_view* row = forRole(rows, roleName(g));
  return row ? *row : std::string_view();
}

// The role's limit; 0 (always below) when the table has none for it.
inline int limitFor(const Generator& g, Limits limits) {
  const int* limit = forRole(limits, roleName(g));
  return limit ? *limit : 0;
}

// Parses the role's row and matches a fresh d100 against its first `count` outcomes.
inline std::optional<int> rollOnRow(Generator& g, Rows rows, int count) {
  parseRow(rowFor(g, rows), g.state.rowBounds);
  return matchOutcome(g.state.rowBounds, g.dice.rollD100(), count);
}

// REF, EMP or BODY as the implants change it: edition 2.0 its current value, edition 1.0 the
// statistic itself.
inline std::int16_t& carried(Generator& g, Stat s) {
  if (!g.edition.currentValues) return g.npc.stat(s);
  if (s == Stat::REF) return g.npc.refCurrent;
  if (s == Stat::EMP) return g.npc.empCurrent;
  return g.npc.bodyCurrent;
}

// The text of the band a fresh d100 falls in.
inline std::string_view drawText(Generator& g, TextBands bands) {
  const std::string_view* text = pick(bands, g.dice.rollD100());
  return text ? *text : std::string_view();
}

}  // namespace generation

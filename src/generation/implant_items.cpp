// The selection steps of optionware, cyberaudio and cybereyes: a count from the role's row,
// then items drawn from a fixed table, never the same item twice.
#include <algorithm>

#include "generation/steps.h"

namespace generation {
namespace {

// Fills slots[from..count] (1-based) with draws; a draw equal to an earlier slot is drawn
// again at the same position.
template <class Draw>
void drawDistinct(std::span<std::string> slots, int from, int count, Draw draw) {
  for (int i = from; i <= count;) {
    slots[i] = draw();
    const auto earlier = slots.subspan(1, i - 1);
    if (!slots[i].empty() && std::find(earlier.begin(), earlier.end(), slots[i]) != earlier.end())
      slots[i].clear();
    else
      ++i;
  }
}

void applyEffect(Generator& g, ItemEffect effect) {
  switch (effect) {
    case ItemEffect::None:
      break;
    case ItemEffect::PlugsAndProcessor:
      g.npc.plugsAndProcessor = "Yes";
      break;
    case ItemEffect::RefPlus1:
      carried(g, Stat::REF) += 1;
      break;
    case ItemEffect::BodyPlus2:
      carried(g, Stat::BODY) += 2;
      break;
  }
}

// Empties the slots and rolls how many items the role gets (one outcome per slot); when the
// roll matches no outcome, the fallback text stands in slot 1 and the count is 0.
template <size_t N>
int rollItemCount(Generator& g, std::array<std::string, N>& slots, Rows rows,
                  std::string_view fallback) {
  for (auto& s : slots) s.clear();
  const std::optional<int> count = rollOnRow(g, rows, static_cast<int>(N) - 1);
  if (!count) slots[1] = fallback;
  return count.value_or(0);
}

bool isLink(const std::string& item) {
  return item == "Phone Link" || item == "Radio Link";
}

}  // namespace

void fitOptionware(Generator& g) {
  auto& slots = g.npc.optionware;
  const int count =
      rollItemCount(g, slots, g.edition.rows.optionware, "Invalid Seek of Optionware");
  drawDistinct(slots, 1, count, [&g]() -> std::string_view {
    const ImplantItem* item = pick(g.edition.optionwareItems, g.dice.rollD100());
    if (!item) return {};
    applyEffect(g, item->effect);
    return item->text;
  });
}

void fitCyberaudio(Generator& g) {
  auto& slots = g.npc.cyberaudio;
  const int count =
      rollItemCount(g, slots, g.edition.rows.cyberaudio, "Invalid Seek of Cyber Audio");
  bool ecm = false;
  const auto draw = [&]() {
    const std::string_view item = drawText(g, g.edition.cyberaudioItems);
    if (item == "ECM") ecm = true;
    return item;
  };
  drawDistinct(slots, 1, count, draw);
  // ECM needs a link: until one stands at or before the ECM, everything from the ECM's
  // position on is drawn again.
  if (!ecm) return;
  int limit = count;
  int e = 1;
  for (;;) {
    bool linked = false;
    for (int p = 1; p <= limit; ++p) {
      if (isLink(slots[p])) linked = true;
      if (slots[p] == "ECM") e = p;
    }
    if (linked) return;
    limit = e;
    drawDistinct(slots, e, count, draw);
  }
}

void fitCybereyes(Generator& g) {
  NpcRecord& npc = g.npc;
  auto& free = g.state.pickList;
  for (auto& eye : npc.eyeOption)
    for (auto& place : eye) place.clear();
  for (auto& entry : free) entry.clear();
  std::copy(g.edition.eyeOptions.begin(), g.edition.eyeOptions.end(), free.begin());
  const int eyes = g.dice.rollD100() < limitFor(g, g.edition.rows.eyeLimits) ? 2 : 1;
  parseRow(rowFor(g, g.edition.rows.eye), g.state.rowBounds);
  for (int eye = 1; eye <= eyes; ++eye) {
    int n = matchOutcome(g.state.rowBounds, g.dice.rollD100(), 3).value_or(0);
    while (n > 0) {
      const int* k = pick(g.edition.eyePicks, g.dice.rollD100());
      if (!k || free[*k].empty()) continue;
      npc.eyeOption[eye][n--] = std::move(free[*k]);
      free[*k].clear();
    }
  }
}

}  // namespace generation

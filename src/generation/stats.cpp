// Statistics, skill values, sex and age.
#include <numeric>

#include "generation/generator.h"

namespace generation {
namespace {

void rollSkillsUntilSum40(Generator& g) {
  auto& v = g.npc.skillValues;
  // The whole set is rolled again while its sum is below 40: 39 is refused, 40 kept.
  do {
    for (int k = 1; k <= 10; ++k) {
      g.dice.reseed();
      // The loop after this draw repeats only while k is 1; once v[1] is at least 1, later values
      // stay as drawn.
      v[k] = static_cast<std::int16_t>(g.dice.draw(11));
      while (v[1] < 1) v[k] = static_cast<std::int16_t>(g.dice.draw(11));
    }
  } while (std::accumulate(v.begin() + 1, v.end(), 0) < 40);
}

void rollSkillsFromBands(Generator& g) {
  auto& v = g.npc.skillValues;
  for (int k = 1; k <= 10; ++k)
    v[k] = static_cast<std::int16_t>(*pick(g.edition.skillBands, g.dice.rollD100()));
  // Value 9 thus never ends up below value 10.
  if (v[10] > v[9]) std::swap(v[9], v[10]);
}

}  // namespace

void generateStatsAndSkills(Generator& g) {
  NpcRecord& npc = g.npc;
  for (auto& stat : npc.stats) {
    g.dice.reseed();
    do stat = static_cast<std::int16_t>(1 + g.dice.draw(10));
    while (stat < 2);
  }
  if (g.edition.skillRoll == SkillRoll::RedrawUntilSum40)
    rollSkillsUntilSum40(g);
  else
    rollSkillsFromBands(g);
  // The copies are what carried() hands out for changes in this edition, so the statistics keep
  // their rolled values.
  if (g.edition.currentValues) {
    npc.refCurrent = npc.stat(Stat::REF);
    npc.empCurrent = npc.stat(Stat::EMP);
    npc.bodyCurrent = npc.stat(Stat::BODY);
  }
  npc.sex.assign(1, g.dice.rollD100() < 66 ? 'M' : 'F');
  // A d10 and a d6 give ages from 18 to 32.
  npc.age = static_cast<std::int16_t>(16 + g.dice.rollD10() + g.dice.rollD6());
}

}  // namespace generation

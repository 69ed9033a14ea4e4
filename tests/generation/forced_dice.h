// A random source that hands out exactly the die results a test queues, and fails the test
// when the code asks for a different die or for more dice than were queued.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "generation/generator.h"
#include "platform/clock.h"
#include "support/fixed_clock.h"

namespace generation_test {

class ForcedSource : public generation::RandomSource {
 public:
  // Results 1..sides of dice that add 1 to the draw (d100, d10, d6, d20, statistics).
  ForcedSource& roll(int sides, std::initializer_list<int> faces) {
    for (int f : faces) queue.emplace_back(sides, f - 1);
    return *this;
  }
  ForcedSource& d100(std::initializer_list<int> faces) { return roll(100, faces); }
  ForcedSource& d10(std::initializer_list<int> faces) { return roll(10, faces); }
  ForcedSource& d6(std::initializer_list<int> faces) { return roll(6, faces); }
  // Plain draws 0..sides-1 (edition 2.0 skill values).
  ForcedSource& raw(int sides, std::initializer_list<int> values) {
    for (int v : values) queue.emplace_back(sides, v);
    return *this;
  }

  void mix(double) override { trace += 'R'; }
  double uniform() override { throw std::logic_error("uniform() bypasses the forced dice"); }
  int below(int sides) override {
    if (queue.empty())
      throw std::logic_error("no forced result left for a d" + std::to_string(sides));
    auto [forcedSides, value] = queue.front();
    if (forcedSides != sides)
      throw std::logic_error("asked a d" + std::to_string(sides) + ", next forced is a d" +
                             std::to_string(forcedSides));
    queue.pop_front();
    trace += std::to_string(sides) + ' ';
    return value;
  }

  bool exhausted() const { return queue.empty(); }
  size_t left() const { return queue.size(); }
  std::string trace;  // "R" per reseed, then the sides of each draw

 private:
  std::deque<std::pair<int, int>> queue;
};

// A generator on forced dice with a role already chosen (no category rolls).
struct Forced {
  explicit Forced(const generation::GenerationEdition& e, char letter = 'A') : g(e, dice, clock) {
    g.state.roleLetter = std::string(1, letter);
  }
  ForcedSource dice;
  testing_support::FixedClock clock;
  generation::Generator g;
};

// The menu letter of a role in an edition.
inline char letterOf(const generation::GenerationEdition& e, std::string_view name) {
  for (const auto& r : e.roles)
    if (r.name == name) return r.letter;
  throw std::invalid_argument("no role " + std::string(name));
}

inline const char* editionName(const generation::GenerationEdition& e) {
  return &e == &generation::kGeneration20 ? "2.0" : "1.0";
}

// Runs `check` for every role of both editions, the retrieve entry left out.
template <class Check>
void forEveryRole(Check check) {
  for (const generation::GenerationEdition* e :
       {&generation::kGeneration20, &generation::kGeneration10})
    for (const generation::RoleEntry& role : e->roles)
      if (role.letter != e->retrieveLetter) {
        SCOPED_TRACE(std::string(editionName(*e)) + " " + std::string(role.name));
        check(*e, role);
      }
}

// The role's entry of a role-keyed table.
template <class T>
const T& entryOf(std::span<const generation::ForRoles<T>> table, std::string_view role) {
  if (const T* entry = generation::forRole(table, role)) return *entry;
  throw std::invalid_argument("no entry for " + std::string(role));
}

// The lowest and the highest roll of outcomes 1..count of a percentile row ({0, 0}: never).
inline std::vector<std::pair<int, int>> outcomesOf(std::string_view row, int count) {
  generation::RowBounds b;
  generation::parseRow(row, b);
  std::vector<std::pair<int, int>> outcomes;
  for (int j = 1; j <= count; ++j) outcomes.emplace_back(b[2 * j - 1], b[2 * j]);
  return outcomes;
}

// Runs `run` with the lowest and the highest roll of every outcome the row can give.
template <class Run>
void forEveryOutcomeRoll(std::string_view row, int outcomes, Run run) {
  const auto bounds = outcomesOf(row, outcomes);
  for (int n = 1; n <= outcomes; ++n)
    if (bounds[n - 1].first != 0)
      for (int roll : {bounds[n - 1].first, bounds[n - 1].second}) run(n, roll);
}

inline void queue(ForcedSource& dice, const std::vector<int>& rolls) {
  for (int r : rolls) dice.d100({r});
}

// The band of a fixed table that holds `text`.
template <class T>
const generation::Band<T>& bandOf(std::span<const generation::Band<T>> bands,
                                  std::string_view text) {
  for (const auto& b : bands) {
    if constexpr (std::is_same_v<T, generation::ImplantItem>) {
      if (b.value.text == text) return b;
    } else {
      if (b.value == text) return b;
    }
  }
  throw std::invalid_argument("no band holds " + std::string(text));
}

// The band of the eye picks that picks the option named `option`.
inline const generation::Band<int>& pickOf(const generation::GenerationEdition& e,
                                           std::string_view option) {
  for (const auto& b : e.eyePicks)
    if (static_cast<size_t>(b.value) < e.eyeOptions.size() && e.eyeOptions[b.value] == option)
      return b;
  throw std::invalid_argument("no pick of " + std::string(option));
}

}  // namespace generation_test

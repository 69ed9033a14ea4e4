// Reproducible generation: each character from its own seed, through the generation steps of
// the programs with a seeded random source and a fixed clock. A character's seed alone gives
// the whole character again: its role and its name are drawn from it too.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "formats/character.h"
#include "formats/writer.h"
#include "generation/generation_edition.h"
#include "roster/editions.h"
#include "roster/names.h"

namespace roster {

// Seeds are 0 to 2^53 - 1, so that every JSON reader (jq, JavaScript) reads them exactly.
inline constexpr std::uint64_t kLargestSeed = (std::uint64_t{1} << 53) - 1;

// A seed written in decimal digits, within 0..kLargestSeed; nullopt otherwise.
std::optional<std::uint64_t> seedFromText(std::string_view text);

// The first candidate seed of character `index` (0-based) of a run: the run's seed itself for
// the first, so that a character regenerated alone from its own seed is the same; the rest
// mixed from it. Always within 0..kLargestSeed.
std::uint64_t characterSeed(std::uint64_t runSeed, std::uint64_t index);

// The role a seed gives a character of the edition.
const generation::RoleEntry& roleOfSeed(const Edition& edition, std::uint64_t seed);

// A seed for a run without one, from the system's entropy source.
std::uint64_t freshSeed();

// One character from its seed. `role` nullptr: the role is drawn from the seed (as a batch's
// characters are made). Names are drawn from a stream of their own, so naming never changes
// the generated values.
formats::Character generateCharacter(const Edition& edition, const generation::RoleEntry* role,
                                     std::uint64_t seed, bool named);

// The characters of one run, in order. A character of a wanted role has the first of its
// candidate seeds (derived from the run's seed, its place and the role) whose drawn role is
// that role, so runs of one seed and different roles give different people, and the seed
// alone gives the character again. In a named run, candidates whose name parts the run has
// already given are passed over while the lists last.
class Roller;
class Batch {
 public:
  Batch(const Edition& edition, std::uint64_t runSeed, bool named);
  ~Batch();
  // The next character; `role` nullptr: drawn from its seed.
  formats::Character next(const generation::RoleEntry* role);
  // The same into `c`, whose storage it reuses.
  void next(const generation::RoleEntry* role, formats::Character& c);

  // The next `count` characters, the role of each from `roleAt` (its place in this call) and
  // each finished by `finish`, written through a writer that makes pieces and has been given
  // `before` characters already: they are rolled and their texts made on `threads` threads
  // beside this one, and taken in order on one more, which calls `progressed` for every
  // character. The same characters and the same bytes as next, finish and write one after
  // another; the first exception any of them throws, in the characters' order, is thrown here.
  void writeOnThreads(long long count, long long before,
                      const std::function<const generation::RoleEntry*(long long)>& roleAt,
                      const std::function<void(formats::Character&)>& finish,
                      formats::Writer& writer, const std::function<void()>& progressed,
                      unsigned threads);

 private:
  // What a character needs before it is rolled: its seed and its name's parts.
  struct Planned {
    std::uint64_t seed = 0;
    NameDraw parts;
  };
  // The seed of the next character (and its name's parts in a named batch), not yet taken.
  Planned choose(const generation::RoleEntry* role);
  // The character of a plan, into `c`.
  void roll(const Planned& p, Roller& roller, formats::Character& c) const;

  const Edition& edition_;
  std::uint64_t runSeed_;
  bool named_;
  std::uint64_t index_ = 0;
  NamesGiven given_;
  std::vector<const generation::RoleEntry*> roles_;  // rolesOf(edition_), made once
  std::unique_ptr<Roller> roller_;
};

}  // namespace roster

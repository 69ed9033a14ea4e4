// Reproducible generation: each character from its own seed, through the generation steps of
// the programs with a seeded random source and a fixed clock.
#pragma once
#include <cstdint>
#include <optional>

#include "formats/character.h"
#include "generation/generation_edition.h"
#include "tool_edition.h"

namespace korvanpc {

// The seed of character `index` (0-based) of a run: the run's seed itself for the first, so
// a character regenerated alone from its own seed is the same; the rest mixed from it.
std::uint64_t characterSeed(std::uint64_t runSeed, std::uint64_t index);

// A seed for a run without one, from the system's entropy source.
std::uint64_t freshSeed();

// One character from its seed. `role` nullptr: the role is drawn from the seed too. Names are
// drawn from a stream of their own, so naming never changes the generated values.
formats::Character generateCharacter(const ToolEdition& edition, const generation::RoleEntry* role,
                                     std::uint64_t seed, bool named);

}  // namespace korvanpc

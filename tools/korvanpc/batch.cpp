// Seeded generation of one character.
#include "batch.h"

#include <random>
#include <string>

#include "generation/generator.h"
#include "names.h"
#include "platform/clock.h"
#include "quiet_platform.h"

namespace korvanpc {
namespace {

std::uint64_t mixed(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Streams besides the generator's own, derived from the character's seed.
constexpr std::uint64_t kRoleStream = 0x524F4C45;  // role draw
constexpr std::uint64_t kNameStream = 0x4E414D45;  // names

// The dice reseed from the time of day; a fixed time keeps every draw a function of the seed.
constexpr double kFixedTime = 12 * 3600.0;

}  // namespace

std::uint64_t characterSeed(std::uint64_t runSeed, std::uint64_t index) {
  return index == 0 ? runSeed : mixed(runSeed ^ mixed(index));
}

std::uint64_t freshSeed() {
  std::random_device device;
  return device();
}

formats::Character generateCharacter(const ToolEdition& edition, const generation::RoleEntry* role,
                                     std::uint64_t seed, bool named) {
  if (!role) {
    generation::MixingSource roleSource(mixed(seed ^ kRoleStream));
    const auto roles = rolesOf(edition);
    role = roles[static_cast<size_t>(roleSource.below(static_cast<int>(roles.size())))];
  }
  generation::MixingSource source(seed);
  StoppedClock clock(kFixedTime);
  generation::Generator generator(edition.generation(), source, clock);
  editions::WorkingRecord record;
  generation::generateCharacter(generator, std::string(1, role->letter), {}, record,
                                edition.program.layout);
  formats::Character c = formats::fromRecord(record, edition.format);
  c.seed = seed;
  if (named) {
    generation::MixingSource nameSource(mixed(seed ^ kNameStream));
    c.name = drawName(nameSource, c.sex);
  }
  return c;
}

}  // namespace korvanpc

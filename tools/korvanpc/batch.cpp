// Seeded generation of one character.
#include "batch.h"

#include <random>
#include <string>

#include "generation/generator.h"
#include "names.h"
#include "platform/clock.h"

namespace korvanpc {
namespace {

// Streams besides the generator's own, derived from the character's seed.
constexpr std::uint64_t kRoleStream = 0x524F4C45;  // role draw
constexpr std::uint64_t kNameStream = 0x4E414D45;  // names

// The dice reseed from the time of day; a fixed time keeps every draw a function of the seed.
constexpr double kFixedTime = 12 * 3600.0;

// A clock stopped at one time of day, so that the same seed gives the same character.
class StoppedClock : public platform::Clock {
 public:
  explicit StoppedClock(double secondsSinceMidnight) : seconds_(secondsSinceMidnight) {}
  double secondsSinceMidnight() override { return seconds_; }
  platform::DateTime now() override { return {}; }
  void sleep(double) override {}

 private:
  double seconds_;
};

}  // namespace

std::uint64_t characterSeed(std::uint64_t runSeed, std::uint64_t index) {
  return index == 0 ? runSeed : generation::mix64(runSeed ^ generation::mix64(index));
}

std::uint64_t freshSeed() {
  std::random_device device;
  return device();
}

formats::Character generateCharacter(const ToolEdition& edition, const generation::RoleEntry* role,
                                     std::uint64_t seed, bool named) {
  if (!role) {
    generation::MixingSource roleSource(generation::mix64(seed ^ kRoleStream));
    const auto roles = rolesOf(edition);
    role = roles[static_cast<size_t>(roleSource.below(static_cast<int>(roles.size())))];
  }
  generation::MixingSource source(seed);
  StoppedClock clock(kFixedTime);
  generation::Generator generator(edition.generation, source, clock);
  editions::WorkingRecord record;
  generation::generateCharacter(generator, std::string(1, role->letter), {}, record,
                                edition.layout);
  formats::Character c = formats::fromRecord(record, edition.format);
  c.seed = seed;
  if (named) {
    generation::MixingSource nameSource(generation::mix64(seed ^ kNameStream));
    c.name = drawName(nameSource, c.sex);
  }
  return c;
}

}  // namespace korvanpc

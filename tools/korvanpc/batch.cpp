// Seeded generation of one character, and the seeds of a run's characters.
#include "batch.h"

#include <random>
#include <span>
#include <string>

#include "generation/generator.h"
#include "platform/clock.h"

namespace korvanpc {
namespace {

// Streams besides the generator's own, derived from the character's seed.
constexpr std::uint64_t kRoleStream = 0x524F4C45;  // role draw
constexpr std::uint64_t kNameStream = 0x4E414D45;  // names
constexpr std::uint64_t kNextStream = 0x4E455854;  // further candidates of one character

// A name search gives up after this many candidates and takes a name already given.
constexpr std::uint64_t kMostCandidates = 100000;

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

NameDraw namePartsOf(std::uint64_t seed) {
  generation::MixingSource nameSource(generation::mix64(seed ^ kNameStream));
  return drawNameParts(nameSource);
}

const generation::RoleEntry& roleAmong(std::span<const generation::RoleEntry* const> roles,
                                       std::uint64_t seed) {
  generation::MixingSource roleSource(generation::mix64(seed ^ kRoleStream));
  return *roles[static_cast<size_t>(roleSource.below(static_cast<int>(roles.size())))];
}

}  // namespace

// Rolls characters one after another through one generator, each from its own seed: the
// generation steps of the programs, then the texts their copy into the working record would
// give, read as that record would be. The generator's texts and the character's keep their
// storage from one character to the next.
class Roller {
 public:
  explicit Roller(const ToolEdition& edition)
      : edition_(edition), generator_(edition.generation, source_, clock_) {}

  void roll(const generation::RoleEntry& role, std::uint64_t seed, formats::Character& c) {
    source_.restart(seed);
    const char letter[] = {role.letter, '\0'};
    generation::rollCharacter(generator_, std::string_view(letter, 1), {});
    texts_.fill(generator_.npc, edition_.layout);
    formats::fromFieldTexts(texts_.fields(), edition_.format, c);
    generation::resetNpc(generator_.npc);
    c.seed = seed;
  }

 private:
  const ToolEdition& edition_;
  generation::MixingSource source_{0};
  StoppedClock clock_{kFixedTime};
  generation::Generator generator_;
  generation::SheetTexts texts_;
};

std::optional<std::uint64_t> seedFromText(std::string_view text) {
  if (text.empty() || text.size() > 16 || text.find_first_not_of("0123456789") != text.npos)
    return std::nullopt;
  const std::uint64_t value = std::stoull(std::string(text));
  if (value > kLargestSeed) return std::nullopt;
  return value;
}

std::uint64_t characterSeed(std::uint64_t runSeed, std::uint64_t index) {
  return index == 0 ? runSeed
                    : generation::mix64(runSeed ^ generation::mix64(index)) & kLargestSeed;
}

const generation::RoleEntry& roleOfSeed(const ToolEdition& edition, std::uint64_t seed) {
  return roleAmong(rolesOf(edition), seed);
}

std::uint64_t freshSeed() {
  std::random_device device;
  return device() & kLargestSeed;
}

formats::Character generateCharacter(const ToolEdition& edition, const generation::RoleEntry* role,
                                     std::uint64_t seed, bool named) {
  formats::Character c;
  Roller(edition).roll(role ? *role : roleOfSeed(edition, seed), seed, c);
  if (named) c.name = nameOf(namePartsOf(seed), c.sex);
  return c;
}

Batch::Batch(const ToolEdition& edition, std::uint64_t runSeed, bool named)
    : edition_(edition),
      runSeed_(runSeed),
      named_(named),
      roles_(rolesOf(edition)),
      roller_(std::make_unique<Roller>(edition)) {}

Batch::~Batch() = default;

formats::Character Batch::next(const generation::RoleEntry* role) {
  formats::Character c;
  next(role, c);
  return c;
}

void Batch::next(const generation::RoleEntry* role, formats::Character& c) {
  const std::uint64_t first = characterSeed(runSeed_, index_++);
  // Each further candidate is mixed from the first, the wanted role's letter and its number.
  const std::uint64_t salt =
      kNextStream ^ (role ? static_cast<std::uint64_t>(role->letter) << 40 : 0);
  std::uint64_t seed = first;
  NameDraw parts;
  for (std::uint64_t k = 1;; ++k) {
    // Past the search's limit any name will do; the role still has to match.
    const bool checkNames = named_ && k <= kMostCandidates;
    if (!role || &roleAmong(roles_, seed) == role) {
      if (named_) parts = namePartsOf(seed);
      if (!checkNames || given_.fresh(parts)) break;
    }
    seed = generation::mix64(first ^ generation::mix64(salt + k)) & kLargestSeed;
  }
  roller_->roll(roleAmong(roles_, seed), seed, c);
  if (named_) {
    c.name = nameOf(parts, c.sex);
    given_.take(parts, c.sex);
  }
}

}  // namespace korvanpc

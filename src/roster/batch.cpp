// Seeded generation of one character, and the seeds of a run's characters.
#include "roster/batch.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <random>
#include <span>
#include <string>
#include <system_error>
#include <thread>

#include "generation/generator.h"
#include "platform/clock.h"

namespace roster {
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
  explicit Roller(const Edition& edition)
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

  // The sex a seed gives, rolling no more than the first step.
  std::string_view sexOf(std::uint64_t seed) {
    source_.restart(seed);
    generation::generateStatsAndSkills(generator_);
    return generator_.npc.sex;
  }

 private:
  const Edition& edition_;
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

const generation::RoleEntry& roleOfSeed(const Edition& edition, std::uint64_t seed) {
  return roleAmong(rolesOf(edition), seed);
}

std::uint64_t freshSeed() {
  std::random_device device;
  return device() & kLargestSeed;
}

formats::Character generateCharacter(const Edition& edition, const generation::RoleEntry* role,
                                     std::uint64_t seed, bool named) {
  formats::Character c;
  Roller(edition).roll(role ? *role : roleOfSeed(edition, seed), seed, c);
  if (named) c.name = nameOf(namePartsOf(seed), c.sex);
  return c;
}

Batch::Batch(const Edition& edition, std::uint64_t runSeed, bool named)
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

Batch::Planned Batch::choose(const generation::RoleEntry* role) {
  const std::uint64_t first = characterSeed(runSeed_, index_++);
  // Each further candidate is mixed from the first, the wanted role's letter and its number.
  const std::uint64_t salt =
      kNextStream ^ (role ? static_cast<std::uint64_t>(role->letter) << 40 : 0);
  Planned p;
  p.seed = first;
  for (std::uint64_t k = 1;; ++k) {
    // Past the search's limit any name will do; the role still has to match.
    const bool checkNames = named_ && k <= kMostCandidates;
    if (!role || &roleAmong(roles_, p.seed) == role) {
      if (named_) p.parts = namePartsOf(p.seed);
      if (!checkNames || given_.fresh(p.parts)) return p;
    }
    p.seed = generation::mix64(first ^ generation::mix64(salt + k)) & kLargestSeed;
  }
}

void Batch::roll(const Planned& p, Roller& roller, formats::Character& c) const {
  roller.roll(roleAmong(roles_, p.seed), p.seed, c);
  if (named_) c.name = nameOf(p.parts, c.sex);
}

void Batch::next(const generation::RoleEntry* role, formats::Character& c) {
  const Planned p = choose(role);
  roll(p, *roller_, c);
  if (named_) given_.take(p.parts, c.sex);
}

namespace {

// Characters that go to the writer together: rolled and made into text by one thread.
struct Chunk {
  enum State { Free, Ready, Done };
  State state = Free;
  long long first = 0;  // the place of its first character
  std::vector<std::uint64_t> seeds;
  std::vector<NameDraw> parts;
  formats::TextBlock text;
  std::exception_ptr error;
};

constexpr long long kChunkCharacters = 512;

}  // namespace

void Batch::writeOnThreads(long long count, long long before,
                           const std::function<const generation::RoleEntry*(long long)>& roleAt,
                           const std::function<void(formats::Character&)>& finish,
                           formats::Writer& writer, const std::function<void()>& progressed,
                           unsigned threads) {
  threads = std::max(threads, 1u);
  // Enough chunks that no thread waits for room while the writer takes the oldest.
  std::vector<Chunk> ring(2 * threads + 2);
  std::mutex mutex;
  // Each kind of thread waits on its own: a chunk to work on, one done, one free.
  std::condition_variable toWork, done, freed;
  std::deque<Chunk*> queue;
  bool planned = false, stop = false;
  std::exception_ptr error;
  auto fail = [&](std::exception_ptr e) {
    const std::lock_guard<std::mutex> lock(mutex);
    if (!error) error = e;
    stop = true;
    toWork.notify_all();
    done.notify_all();
    freed.notify_all();
  };

  auto work = [&] {
    Roller roller(edition_);
    formats::Character c;
    for (;;) {
      Chunk* chunk;
      {
        std::unique_lock<std::mutex> lock(mutex);
        toWork.wait(lock, [&] { return stop || !queue.empty() || planned; });
        if (stop || queue.empty()) return;
        chunk = queue.front();
        queue.pop_front();
      }
      try {
        chunk->text.clear();
        for (size_t i = 0; i < chunk->seeds.size(); ++i) {
          roll({chunk->seeds[i], chunk->parts[i]}, roller, c);
          finish(c);
          writer.piece(c, before + chunk->first + static_cast<long long>(i), chunk->text);
        }
      } catch (...) {
        chunk->error = std::current_exception();
      }
      const std::lock_guard<std::mutex> lock(mutex);
      chunk->state = Chunk::Done;
      done.notify_one();
    }
  };

  // Takes the chunks in order; a chunk that failed ends the run with its error.
  auto take = [&] {
    try {
      for (long long first = 0, n = 0; first < count; first += kChunkCharacters, ++n) {
        Chunk& chunk = ring[static_cast<size_t>(n) % ring.size()];
        {
          std::unique_lock<std::mutex> lock(mutex);
          done.wait(lock, [&] { return stop || chunk.state == Chunk::Done; });
          if (stop) return;
        }
        if (chunk.error) std::rethrow_exception(chunk.error);
        writer.take(chunk.text.text(), static_cast<long long>(chunk.seeds.size()));
        for (size_t i = 0; i < chunk.seeds.size(); ++i) progressed();
        const std::lock_guard<std::mutex> lock(mutex);
        chunk.state = Chunk::Free;
        freed.notify_one();
      }
    } catch (...) {
      fail(std::current_exception());
    }
  };

  std::vector<std::thread> workers;
  workers.reserve(threads + 1);
  try {
    workers.emplace_back(take);
    for (unsigned t = 0; t < threads; ++t) workers.emplace_back(work);
  } catch (const std::system_error&) {
    // The system gives no more threads: the run goes on with those it gave, or here alone.
    if (workers.size() < 2) {
      fail(nullptr);
      for (std::thread& t : workers) t.join();
      formats::Character c;
      for (long long i = 0; i < count; ++i) {
        next(roleAt(i), c);
        finish(c);
        writer.write(c);
        progressed();
      }
      return;
    }
  }

  // A named batch takes a character's name parts by its sex, which the first step of its roll
  // gives: one more thread rolls that step ahead for the first candidate seed of each
  // character, the seed most characters keep, so that this thread rolls it only for the others.
  std::vector<char> firstSexes(named_ ? static_cast<size_t>(count) : 0);
  std::atomic<long long> sexesReady{0};
  std::atomic<bool> ending{false};
  const std::uint64_t base = index_;
  std::thread sexes;
  if (named_) {
    try {
      sexes = std::thread([&] {
        Roller roller(edition_);
        for (long long i = 0; i < count && !ending.load(std::memory_order_relaxed); ++i) {
          firstSexes[static_cast<size_t>(i)] =
              roller.sexOf(characterSeed(runSeed_, base + static_cast<std::uint64_t>(i))).at(0);
          sexesReady.store(i + 1, std::memory_order_release);
        }
      });
    } catch (const std::system_error&) {
      // Without it this thread rolls every sex itself.
    }
  }

  // This thread chooses every seed in turn: a named batch's names depend on those before.
  try {
    for (long long first = 0, n = 0; first < count; first += kChunkCharacters, ++n) {
      Chunk& chunk = ring[static_cast<size_t>(n) % ring.size()];
      {
        std::unique_lock<std::mutex> lock(mutex);
        freed.wait(lock, [&] { return stop || chunk.state == Chunk::Free; });
        if (stop) break;
      }
      chunk.first = first;
      chunk.seeds.clear();
      chunk.parts.clear();
      chunk.error = nullptr;
      for (long long i = first; i < std::min(count, first + kChunkCharacters); ++i) {
        const std::uint64_t firstSeed = characterSeed(runSeed_, index_);
        const Planned p = choose(roleAt(i));
        if (named_) {
          const char* ahead = &firstSexes[static_cast<size_t>(i)];
          if (p.seed == firstSeed && i < sexesReady.load(std::memory_order_acquire))
            given_.take(p.parts, std::string_view(ahead, 1));
          else
            given_.take(p.parts, roller_->sexOf(p.seed));
        }
        chunk.seeds.push_back(p.seed);
        chunk.parts.push_back(p.parts);
      }
      const std::lock_guard<std::mutex> lock(mutex);
      chunk.state = Chunk::Ready;
      queue.push_back(&chunk);
      toWork.notify_one();
    }
  } catch (...) {
    fail(std::current_exception());
  }
  ending = true;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    planned = true;
    toWork.notify_all();
  }
  if (sexes.joinable()) sexes.join();
  for (std::thread& t : workers) t.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace roster

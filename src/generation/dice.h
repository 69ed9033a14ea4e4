// Dice: one generator state shared by every roll. Each roll first mixes the time of day
// (seconds since midnight with hundredths) into the state; the sequence is never restarted,
// so rolls made within one hundredth of a second still differ.
#pragma once
#include <array>
#include <cstdint>

#include "platform/clock.h"

namespace generation {

// A stream of uniform reals in [0, 1) into which a time can be mixed. Tests replace it to force
// exact die results.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual void mix(double secondsSinceMidnight) = 0;
  virtual double uniform() = 0;
  // floor(uniform() * sides): 0 .. sides - 1.
  virtual int below(int sides);
};

// One splitmix64 step from x: x plus the golden-ratio increment, scrambled. Seeds, streams and
// the time mixed into the dice all go through it.
std::uint64_t mix64(std::uint64_t x);

// xoshiro256** seeded through splitmix64. Mixing adds the time, in hundredths, scrambled, to
// the state and steps it once, so the same time mixed twice never cancels out.
class MixingSource final : public RandomSource {
 public:
  MixingSource();  // seeded from the system's entropy source, so every run differs
  explicit MixingSource(std::uint64_t seed);
  // Starts the sequence again as a new source of this seed would.
  void restart(std::uint64_t seed);
  void mix(double secondsSinceMidnight) override;
  // Drawn here rather than through the base: the floor of a product that is never negative is
  // its truncation.
  int below(int sides) override;
  double uniform() override;

 private:
  std::uint64_t next();
  std::array<std::uint64_t, 4> state;
  double lastMixed = -1;  // no time of day
  std::uint64_t lastScrambled = 0;
};

class Dice {
 public:
  explicit Dice(platform::Clock& clock);  // with its own MixingSource
  Dice(RandomSource& source, platform::Clock& clock);
  Dice(const Dice&) = delete;
  Dice& operator=(const Dice&) = delete;

  // Mixes the time of day into the generator.
  void reseed();
  // A draw without reseeding: 0 .. sides - 1.
  int draw(int sides) { return source->below(sides); }

  // Reseed, then 1 .. sides.
  int roll(int sides);
  int rollD100() { return roll(100); }
  int rollD10() { return roll(10); }
  int rollD6() { return roll(6); }
  int rollD20() { return roll(20); }

 private:
  MixingSource owned;
  RandomSource* source;
  platform::Clock& clock;
};

}  // namespace generation

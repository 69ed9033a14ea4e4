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
  int below(int sides) override { return static_cast<int>(uniform() * sides); }
  double uniform() override { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

 private:
  static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  std::uint64_t next() {
    const std::uint64_t result = rotl(state[1] * 5, 7) * 9;
    const std::uint64_t t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = rotl(state[3], 45);
    return result;
  }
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
  void reseed() {
    const double t = clock.secondsSinceMidnight();
    if (mixing)
      mixing->mix(t);
    else
      source->mix(t);
  }
  // A draw without reseeding: 0 .. sides - 1.
  int draw(int sides) { return mixing ? mixing->below(sides) : source->below(sides); }

  // Reseed, then 1 .. sides.
  int roll(int sides) {
    reseed();
    return 1 + draw(sides);
  }
  int rollD100() { return roll(100); }
  int rollD10() { return roll(10); }
  int rollD6() { return roll(6); }
  int rollD20() { return roll(20); }

 private:
  MixingSource owned;
  RandomSource* source;
  MixingSource* mixing;  // the source, when it is the real one: drawn without a virtual call
  platform::Clock& clock;
};

}  // namespace generation

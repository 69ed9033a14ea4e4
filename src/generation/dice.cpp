// The real random source and the dice built on it.
#include "generation/dice.h"

#include <cmath>
#include <random>

namespace generation {
namespace {

constexpr std::uint64_t kGoldenIncrement = 0x9E3779B97F4A7C15ull;

// The next output of a splitmix64 sequence whose state is x.
std::uint64_t splitmix64(std::uint64_t& x) {
  const std::uint64_t z = mix64(x);
  x += kGoldenIncrement;
  return z;
}

std::uint64_t entropySeed() {
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace

std::uint64_t mix64(std::uint64_t x) {
  std::uint64_t z = x + kGoldenIncrement;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int RandomSource::below(int sides) {
  return static_cast<int>(std::floor(uniform() * sides));
}

MixingSource::MixingSource() : MixingSource(entropySeed()) {}

MixingSource::MixingSource(std::uint64_t seed) {
  restart(seed);
}

void MixingSource::restart(std::uint64_t seed) {
  for (auto& word : state) word = splitmix64(seed);
}

void MixingSource::mix(double secondsSinceMidnight) {
  // The clock mostly reads the same hundredth many times over: its scrambled form is kept.
  if (secondsSinceMidnight != lastMixed) {
    auto hundredths = static_cast<std::uint64_t>(std::llround(secondsSinceMidnight * 100));
    lastScrambled = splitmix64(hundredths);
    lastMixed = secondsSinceMidnight;
  }
  state[0] += lastScrambled;
  next();
}

Dice::Dice(platform::Clock& c) : source(&owned), mixing(&owned), clock(c) {}

Dice::Dice(RandomSource& s, platform::Clock& c)
    : owned(0), source(&s), mixing(dynamic_cast<MixingSource*>(&s)), clock(c) {}

}  // namespace generation

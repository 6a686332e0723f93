/*
 * Turns a seed into a repeatable stream of 64-bit numbers and shapes them into reals and whole
 * numbers. The seed fills four words of state, and each draw moves them on.
 */
#include "platform/random.h"

#include <cmath>

namespace ok {
namespace {
std::uint64_t splitmix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}
}  // namespace

void Rng::reseed(std::uint64_t seed) {
  for (auto& s : s_) s = splitmix(seed);
}

// xoshiro256**: fast, and the same sequence on every platform.
std::uint64_t Rng::next_u64() {
  const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

double Rng::next01() {
  // Keeps the top 53 bits, which a double holds exactly, so the result stays below 1.
  return static_cast<double>(next_u64() >> 11) * 0x1.0p-53;
}

long long Rng::whole(double n) {
  long long m = static_cast<long long>(std::floor(n));
  // Returns without drawing, so the stream does not move.
  if (m <= 0) return 0;
  return static_cast<long long>(next_u64() % static_cast<std::uint64_t>(m + 1));
}

}  // namespace ok

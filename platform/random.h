// Seeded random streams. Gameplay draws from one stream and anything
// cosmetic from another, so drawing never changes a match.
#pragma once

#include <cstdint>

namespace ok {

class Rng {
 public:
  explicit Rng(std::uint64_t seed = 1) { reseed(seed); }
  void reseed(std::uint64_t seed);
  std::uint64_t next_u64();
  /// U[0, 1).
  double next01();
  /// U[a, b).
  double uniform(double a, double b) { return a + (b - a) * next01(); }
  /// A whole number uniform over 0 .. n, n cut down to a whole number first.
  long long whole(double n);

 private:
  std::uint64_t s_[4]{};
};

}  // namespace ok

// Gradient noise: 3D for sphere surfaces, 2D periodic for seamless tiles.
#pragma once

#include <array>
#include <cstdint>

namespace ok::gen {

class Noise {
 public:
  explicit Noise(uint64_t seed);
  // Perlin gradient noise, roughly -1..1.
  float at(float x, float y, float z) const;
  // Fractal sum of octaves, normalised to roughly -1..1.
  float fbm(float x, float y, float z, int octaves, float lacunarity = 2.f,
            float gain = 0.5f) const;
  // Ridged variant: 1 at the noise's zero lines, falling off around them.
  float ridge(float x, float y, float z, int octaves) const;
  // 2D noise that repeats every `period` lattice cells in x and y.
  float periodic(float x, float y, int period) const;
  float periodic_fbm(float x, float y, int period, int octaves) const;

 private:
  std::array<uint8_t, 512> p_{};
};

// Smooth step helpers used all over the art code.
inline float smooth(float e0, float e1, float x) {
  float t = (x - e0) / (e1 - e0);
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return t * t * (3 - 2 * t);
}
inline float clamp01(float v) {
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}

}  // namespace ok::gen

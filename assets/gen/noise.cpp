/*
 * Shuffles the numbers 0 to 255 with a seeded generator and hashes lattice corners through that
 * table to pick gradients, which are then blended smoothly between the corners. The 3D sampler and
 * the tiling 2D sampler read the same table, and the fractal sums call them once per octave. The
 * table is written only in the constructor and the samplers are const, so several threads can
 * share one object. Octave counts must be at least 1, because the sums divide by the total of the
 * weights.
 */
#include "noise.h"

#include <cmath>

#include "rng.h"

namespace ok::gen {

Noise::Noise(uint64_t seed) {
  Rng rng(seed);
  for (int i = 0; i < 256; ++i) p_[i] = static_cast<uint8_t>(i);
  for (int i = 255; i > 0; --i) {
    int j = static_cast<int>(rng.next() % (i + 1));
    std::swap(p_[i], p_[j]);
  }
  // at() forms indices up to 255 + 255 + 1 = 511, so the second copy stands in for wrapping each
  // sum back to 0..255.
  for (int i = 0; i < 256; ++i) p_[256 + i] = p_[i];
}

static inline float fade(float t) {
  return t * t * t * (t * (t * 6 - 15) + 10);
}
static inline float lerp(float a, float b, float t) {
  return a + (b - a) * t;
}
static inline float grad3(int h, float x, float y, float z) {
  h &= 15;
  float u = h < 8 ? x : y;
  float v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
  return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}
static inline float grad2(int h, float x, float y) {
  switch (h & 7) {
    case 0:
      return x + y;
    case 1:
      return -x + y;
    case 2:
      return x - y;
    case 3:
      return -x - y;
    case 4:
      return x;
    case 5:
      return -x;
    case 6:
      return y;
    default:
      return -y;
  }
}

float Noise::at(float x, float y, float z) const {
  float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
  int X = static_cast<int>(fx) & 255, Y = static_cast<int>(fy) & 255,
      Z = static_cast<int>(fz) & 255;
  x -= fx, y -= fy, z -= fz;
  float u = fade(x), v = fade(y), w = fade(z);
  int A = p_[X] + Y, AA = p_[A] + Z, AB = p_[A + 1] + Z;
  int B = p_[X + 1] + Y, BA = p_[B] + Z, BB = p_[B + 1] + Z;
  return lerp(
      lerp(lerp(grad3(p_[AA], x, y, z), grad3(p_[BA], x - 1, y, z), u),
           lerp(grad3(p_[AB], x, y - 1, z), grad3(p_[BB], x - 1, y - 1, z), u), v),
      lerp(lerp(grad3(p_[AA + 1], x, y, z - 1), grad3(p_[BA + 1], x - 1, y, z - 1), u),
           lerp(grad3(p_[AB + 1], x, y - 1, z - 1), grad3(p_[BB + 1], x - 1, y - 1, z - 1), u), v),
      w);
}

float Noise::fbm(float x, float y, float z, int octaves, float lac, float gain) const {
  float sum = 0, amp = 1, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * at(x, y, z);
    norm += amp;
    amp *= gain;
    x = x * lac + 17.3f, y = y * lac + 5.1f, z = z * lac + 11.7f;
  }
  return sum / norm * 1.4f;
}

float Noise::ridge(float x, float y, float z, int octaves) const {
  float sum = 0, amp = 1, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    float n = 1.f - std::fabs(at(x, y, z));
    sum += amp * n * n;
    norm += amp;
    amp *= 0.5f;
    x = x * 2 + 3.1f, y = y * 2 + 7.7f, z = z * 2 + 1.3f;
  }
  return sum / norm;
}

float Noise::periodic(float x, float y, int period) const {
  float fx = std::floor(x), fy = std::floor(y);
  // C++ remainders keep the sign, so adding period brings negatives into range: cell -1 with
  // period 4 gives -1, then 3, then 3.
  int X0 = ((static_cast<int>(fx) % period) + period) % period;
  int Y0 = ((static_cast<int>(fy) % period) + period) % period;
  int X1 = (X0 + 1) % period, Y1 = (Y0 + 1) % period;
  x -= fx, y -= fy;
  float u = fade(x), v = fade(y);
  auto h = [&](int i, int j) { return p_[p_[i & 255] + (j & 255)]; };
  return lerp(lerp(grad2(h(X0, Y0), x, y), grad2(h(X1, Y0), x - 1, y), u),
              lerp(grad2(h(X0, Y1), x, y - 1), grad2(h(X1, Y1), x - 1, y - 1), u), v);
}

float Noise::periodic_fbm(float x, float y, int period, int octaves) const {
  float sum = 0, amp = 1, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * periodic(x, y, period);
    norm += amp;
    amp *= 0.5f;
    // The period doubles with the coordinates, so octaves of 4, 8 and 16 cells still fit the same
    // tile and its edges keep matching.
    x *= 2, y *= 2, period *= 2;
  }
  return sum / norm * 1.4f;
}

}  // namespace ok::gen

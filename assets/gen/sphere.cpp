/*
 * Shades a sphere analytically, one pixel at a time, and supplies crater relief for its surface.
 * Each pixel's view-space normal is turned by orient into a surface point, which feeds the surface
 * and height callbacks; the slope of height is then brought back to view space, where the light is
 * defined. crater_field builds a repeatable list from its seed, and crater_height turns such a
 * list into the kind of value the height callback returns.
 */
#include "sphere.h"

#include <algorithm>
#include <cmath>

#include "noise.h"
#include "rng.h"

namespace ok::gen {

Image render_sphere(int size, float radius, const SphereDef& def) {
  Image img(size, size);
  const float c = size / 2.f;
  const V3 view{0, 0, 1};
  const V3 half = norm(def.light + view);
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      float dx = (px + 0.5f - c) / radius, dy = (py + 0.5f - c) / radius;
      float d2 = dx * dx + dy * dy;
      float dist = std::sqrt(d2) * radius;
      // Gives a one-pixel soft edge: with radius 100, a pixel centre at distance 99.8 gets
      // coverage 0.7.
      float cover = clamp01(radius - dist + 0.5f);
      if (cover <= 0) continue;
      // Clamp just inside the disc so edge pixels still get a valid normal.
      float lim = std::min(1.f, (radius - 0.5f) / std::max(dist, 1e-3f));
      if (d2 * lim * lim > 0.9995f) lim = std::sqrt(0.9995f / d2);
      float nx = dx * std::min(1.f, lim), ny = dy * std::min(1.f, lim);
      float nz = std::sqrt(std::max(0.f, 1 - nx * nx - ny * ny));
      V3 n{nx, ny, nz};
      V3 q = def.orient.apply(n);
      Surf s;
      def.surface(q, s);
      V3 nb = n;
      if (def.height && def.bump > 0) {
        const float e = 0.004f;
        V3 g{def.height(norm(q + V3{e, 0, 0})) - def.height(norm(q - V3{e, 0, 0})),
             def.height(norm(q + V3{0, e, 0})) - def.height(norm(q - V3{0, e, 0})),
             def.height(norm(q + V3{0, 0, e})) - def.height(norm(q - V3{0, 0, e}))};
        g = g * (1.f / (2 * e));
        // Dropping the part along q leaves only the slope across the surface, which is what tilts
        // the normal.
        g = g - q * dot(g, q);
        V3 gv = def.orient.apply_t(g);
        nb = norm(n - gv * def.bump);
      }
      Col out;
      if (def.emissive) {
        out = s.albedo;
      } else {
        float ndl = dot(nb, def.light);
        float diff = clamp01((ndl + def.wrap) / (1 + def.wrap));
        diff = diff * diff * (3 - 2 * diff) * 0.35f + diff * 0.65f;
        float shade = def.ambient + (1 - def.ambient) * diff;
        out = scale(s.albedo, shade);
        if (s.spec > 0) {
          float sp = std::pow(std::max(0.f, dot(nb, half)), s.shininess) * s.spec;
          // Fades the highlight in as ndl goes from 0 to 0.25, so none shows on faces turned from
          // the light.
          sp *= clamp01(ndl * 4);
          out = add(out, {sp, sp, sp * 0.95f});
        }
        if (s.cloud > 0) {
          float cdiff = clamp01((dot(n, def.light) + 0.2f) / 1.2f);
          Col cc = scale(s.cloud_col, def.ambient + (1 - def.ambient) * cdiff);
          out = mix(out, cc, clamp01(s.cloud));
        }
      }
      out = add(out, s.emit);
      if (def.limb_dark > 0) out = scale(out, 1 - def.limb_dark * (1 - std::pow(nz, 0.6f)));
      if (def.atmo_strength > 0) {
        float limb = std::pow(1 - nz, 2.2f);
        float lit = clamp01((dot(n, def.light) + 0.35f) / 1.0f);
        out = mix(out, def.atmo, clamp01(limb * def.atmo_strength * (0.25f + 0.75f * lit)));
      }
      out = {clamp01(out.r), clamp01(out.g), clamp01(out.b)};
      img.at(px, py) = premul(out, cover);
    }
  return img;
}

std::vector<Crater> crater_field(uint64_t seed, int count, float rmin, float rmax) {
  Rng rng(seed);
  std::vector<Crater> cs;
  for (int i = 0; i < count; ++i) {
    V3 v;
    // Rejecting points outside the unit ball keeps directions even; cube corners would otherwise
    // attract more craters. Points near zero go too, as normalising them is unstable.
    do {
      v = {float(rng.range(-1, 1)), float(rng.range(-1, 1)), float(rng.range(-1, 1))};
    } while (dot(v, v) > 1 || dot(v, v) < 0.01f);
    // Many small craters, few large ones.
    float t = float(std::pow(rng.uniform(), 2.2));
    float r = rmin + (rmax - rmin) * t;
    cs.push_back({norm(v), r, float(rng.range(0.6, 1.0))});
  }
  return cs;
}

float crater_height(const std::vector<Crater>& cs, V3 q) {
  float h = 0;
  for (const Crater& k : cs) {
    float cd = dot(q, k.c);
    if (cd < 0) continue;
    float d = std::sqrt(std::max(0.f, 2 * (1 - cd)));  // chord ~ angle
    float x = d / k.r;
    if (x > 1.6f) continue;
    float bowl = x < 1 ? -(1 - x * x) : 0;
    // The rim peaks at 0.45 where x is 1 and is down to about 0.00015 at 1.6, so the cutoff above
    // leaves no visible step.
    float rim = std::exp(-((x - 1) * (x - 1)) / 0.045f) * 0.45f;
    h += (bowl + rim) * k.depth * k.r;
  }
  return h;
}

}  // namespace ok::gen

// A small ray-free sphere renderer: per pixel normal, procedural surface,
// bump from a height field, lambert + specular + atmosphere.
#pragma once

#include <functional>
#include <vector>

#include "image.h"
#include "vec.h"

namespace ok::gen {

struct Surf {
  Col albedo{0.5f, 0.5f, 0.5f};
  float spec = 0;  // specular strength (oceans, metal)
  float shininess = 40;
  Col emit{0, 0, 0};  // added after lighting (glowing cracks, lava)
  float cloud = 0;    // cloud cover 0..1 drawn over the surface, not bumped
  Col cloud_col{1, 1, 1};
};

struct SphereDef {
  M3 orient;  // view space -> surface space
  std::function<void(V3 q, Surf& s)> surface;
  std::function<float(V3 q)> height;  // optional
  float bump = 0;
  Col atmo{0, 0, 0};
  float atmo_strength = 0;
  float limb_dark = 0.f;  // 0..1, gas giants darken toward the edge
  float ambient = 0.10f;
  float wrap = 0.15f;     // soft terminator
  bool emissive = false;  // stars ignore the light
  V3 light = norm(V3{-0.55f, -0.62f, 0.58f});
};

// Renders a sphere of `radius` px centred in a size x size frame.
Image render_sphere(int size, float radius, const SphereDef& def);

struct Crater {
  V3 c;
  float r;      // angular radius (radians, roughly)
  float depth;  // relative depth
};
std::vector<Crater> crater_field(uint64_t seed, int count, float rmin, float rmax);
// Height of a crater field at a point on the unit sphere.
float crater_height(const std::vector<Crater>& cs, V3 q);

}  // namespace ok::gen

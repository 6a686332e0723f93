// Small 3D vector maths for the sphere renderers.
#pragma once

#include <cmath>

namespace ok::gen {

// Plain value types for 3D vectors and row-stored 3x3 matrices, with rotations about each axis
// given in degrees. Vectors are treated as columns: apply dots each row with the vector, so mul(a,
// b) rotates by b first and then by a. The rotation builders make orthonormal matrices, for which
// apply_t undoes apply.
struct V3 {
  float x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline V3 operator-(V3 a, V3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline V3 operator*(V3 a, float k) {
  return {a.x * k, a.y * k, a.z * k};
}
inline float dot(V3 a, V3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
// A zero vector comes back unchanged instead of being divided by zero.
inline V3 norm(V3 a) {
  float l = std::sqrt(dot(a, a));
  return l > 0 ? a * (1.f / l) : a;
}

// Rotation as a 3x3 matrix (rows).
struct M3 {
  V3 r0{1, 0, 0}, r1{0, 1, 0}, r2{0, 0, 1};
  V3 apply(V3 v) const { return {dot(r0, v), dot(r1, v), dot(r2, v)}; }
  V3 apply_t(V3 v) const {
    return {r0.x * v.x + r1.x * v.y + r2.x * v.z, r0.y * v.x + r1.y * v.y + r2.y * v.z,
            r0.z * v.x + r1.z * v.y + r2.z * v.z};
  }
};
inline M3 mul(const M3& a, const M3& b) {
  M3 r;
  // Matrices are stored by rows, so b's columns are gathered first.
  V3 c0{b.r0.x, b.r1.x, b.r2.x}, c1{b.r0.y, b.r1.y, b.r2.y}, c2{b.r0.z, b.r1.z, b.r2.z};
  r.r0 = {dot(a.r0, c0), dot(a.r0, c1), dot(a.r0, c2)};
  r.r1 = {dot(a.r1, c0), dot(a.r1, c1), dot(a.r1, c2)};
  r.r2 = {dot(a.r2, c0), dot(a.r2, c1), dot(a.r2, c2)};
  return r;
}
// rot_x(90) takes +y to +z, up to rounding.
inline M3 rot_x(float deg) {
  float a = deg * float(M_PI) / 180, c = std::cos(a), s = std::sin(a);
  return {{1, 0, 0}, {0, c, -s}, {0, s, c}};
}
inline M3 rot_y(float deg) {
  float a = deg * float(M_PI) / 180, c = std::cos(a), s = std::sin(a);
  return {{c, 0, s}, {0, 1, 0}, {-s, 0, c}};
}
inline M3 rot_z(float deg) {
  float a = deg * float(M_PI) / 180, c = std::cos(a), s = std::sin(a);
  return {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
}

}  // namespace ok::gen

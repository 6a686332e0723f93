// The stat formulas that turn a planet's five stats into behaviour (steering
// step and speed cap, gravity range, shot spread, base shot strength), the
// gauge charging step, the escape gauge, and the small geometry the match
// measures with: directions in degrees (counter-clockwise on screen, y down)
// and distances to axis-aligned squares.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/reals.h"

namespace ok {

/// Speed in px per frame: with spp the velocity added per frame of steering,
/// with mxspp the cap on each velocity component.
inline double rpc(double v) {
  return std::sqrt(3.0 * v);
}
/// Gravity range in px.
inline double gpc(double v) {
  return 40.0 + 3.0 * v;
}
/// Half-width in degrees of a shot's random spread (11 gives 9, not 7).
inline double fpc(double v) {
  return flt(v, 11.0) ? 40.0 - 3.0 * v : 20.0 - v;
}
/// Base shot strength.
inline double spc(double v) {
  return std::sqrt(12.0 * v);
}

/// Side of a planet body's bounding square (it does not turn with the body).
inline constexpr double kBodySquare = 48.0;
/// Collision radius of a planet body in px.
inline constexpr double kBodyRadius = 24.0;

/// One step of the shot gauge: +10 below 60, +1 from 60, never past 100.
inline double charge_step(double sgage) {
  if (!flt(sgage, 100.0)) return sgage;
  return flt(sgage, 60.0) ? sgage + 10.0 : sgage + 1.0;
}

/// Distance from the axis-aligned square of side `side` centred on (cx, cy)
/// to the point (px, py); 0 inside.
inline double square_distance(double cx, double cy, double side, double px, double py) {
  const double h = side / 2.0;
  const double dx = std::max({cx - h - px, 0.0, px - (cx + h)});
  const double dy = std::max({cy - h - py, 0.0, py - (cy + h)});
  return std::hypot(dx, dy);
}

inline double point_distance(double x1, double y1, double x2, double y2) {
  return std::hypot(x2 - x1, y2 - y1);
}

/// Direction from (x1, y1) to (x2, y2) in degrees 0..360, counter-clockwise
/// on screen (y grows downward); 0 for the same point.
inline double point_direction(double x1, double y1, double x2, double y2) {
  double d = std::atan2(-(y2 - y1), x2 - x1) * 180.0 / std::numbers::pi;
  if (d < 0) d += 360.0;
  return d;
}

/// The components of a vector of length `len` in direction `deg`.
inline double lengthdir_x(double len, double deg) {
  return len * std::cos(deg * std::numbers::pi / 180.0);
}
inline double lengthdir_y(double len, double deg) {
  return -len * std::sin(deg * std::numbers::pi / 180.0);
}

/// The least gauge that throws the ball free: the pull of one frame of the
/// grab over the weakest full-gauge shot, for a body moving at `speed` px per
/// frame whose reach distance to the ball is `reach`.
inline double sgagemin(double speed, double reach, double shtp, double gvp) {
  const double pull = speed / 250.0 + reach / 1000.0;
  const double shot =
      std::max(0.0, 5.0 * (spc(shtp) + speed / 10.0 + reach / 20.0 + gvp / 10.0 - 0.5));
  if (fzero(shot)) return 100.0;
  return std::ceil(100.0 * pull / shot);
}

}  // namespace ok

// Pure geometry of the on-screen controls: which half of the screen a touch
// falls in for the floating layout, the touch boxes of the fixed joystick
// base and of the shot button, and where the knob sits for a finger.
#pragma once

#include <algorithm>
#include <cmath>

#include "match/formulas.h"
#include "platform/reals.h"

namespace ok {

/// Knob displacement: inside the snap radius the knob follows the finger;
/// beyond it the knob snaps to the rim.
inline constexpr double kKnobSnap = 20;
inline constexpr double kKnobRim = 47.5;

/// Control opacities.
inline constexpr double kControlIdle = 0.4;
inline constexpr double kControlHeld = 0.75;

/// Touch areas when the art is missing (the sizes of the generated images):
/// the joystick base is centred on its point, the shot button hangs above
/// its point (placed by its bottom centre).
inline constexpr double kJoyBaseW = 150, kJoyBaseH = 150;
inline constexpr double kShotW = 140, kShotH = 150, kShotOrigX = 70, kShotOrigY = 150;

enum class ScreenHalf { None, Movement, Shot };

/// The half of the floating layout a touch at screen x belongs to; the
/// bounds are strict, so x = defw / 2 (and the screen edges) belong to neither.
inline ScreenHalf floating_half(double x, double defw, int mainhnd) {
  const double mid = defw / 2;
  const bool left = fgt(x, 0) && flt(x, mid);
  const bool right = fgt(x, mid) && flt(x, defw);
  if (!left && !right) return ScreenHalf::None;
  // Right-handed players steer on the left.
  const bool movement = mainhnd == 1 ? left : right;
  return movement ? ScreenHalf::Movement : ScreenHalf::Shot;
}

/// The fixed joystick's box: strictly less than half the base image's size
/// from the base centre on each axis.
inline bool in_joy_box(double tx, double ty, double cx, double cy, double w = kJoyBaseW,
                       double h = kJoyBaseH) {
  return flt(std::fabs(tx - cx), w / 2) && flt(std::fabs(ty - cy), h / 2);
}

/// The shot button's image rectangle, bounds included, for a button placed
/// at (bx, by) with the image's origin (ox, oy).
inline bool on_shot_button(double tx, double ty, double bx, double by, double w = kShotW,
                           double h = kShotH, double ox = kShotOrigX, double oy = kShotOrigY) {
  const double left = bx - ox, top = by - oy;
  return fge(tx, left) && fle(tx, left + w) && fge(ty, top) && fle(ty, top + h);
}

struct KnobPos {
  double dir = 0;  ///< degrees, from the base centre to the finger
  double dis = 0;  ///< 0 .. kKnobSnap, or kKnobRim beyond it
  bool snapped = false;
};

/// The knob for a finger at (fx, fy) on a base centred at (cx, cy).
inline KnobPos knob_for(double cx, double cy, double fx, double fy) {
  KnobPos k;
  k.dir = point_direction(cx, cy, fx, fy);
  k.dis = std::min(kKnobRim, point_distance(cx, cy, fx, fy));
  if (fgt(k.dis, kKnobSnap)) {
    k.dis = kKnobRim;
    k.snapped = true;
  }
  return k;
}

}  // namespace ok

// Moving a highlight over controls with arrow keys, a D-pad or a stick: the
// step from one control to the nearest one in a direction. Shared by the
// menus' focus and the dialogs' on-screen keyboard.
#pragma once

#include <span>

#include "platform/input.h"

namespace ok {

/// A control by its centre and size, in screen coordinates.
struct NavRect {
  double cx = 0, cy = 0, w = 0, h = 0;
};

/// The control reached from `from` going `d`: the nearest one whose centre
/// lies that way, the sideways offset counting double, so a step goes along
/// a row or column before it jumps across. `from` when there is none.
int nav_step(std::span<const NavRect> rects, int from, NavDir d);

}  // namespace ok

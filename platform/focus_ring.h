// The gold ring that shows which control the keyboard's or gamepad's focus
// is on: in the menus, on a dialog's buttons and on the on-screen keyboard.
#pragma once

#include "platform/gfx.h"
#include "platform/nav.h"

namespace ok {

inline constexpr Rgb kFocusRingColour{255, 200, 40};
/// The solid ring's width in screen units: about 3 pixels on a 720-line
/// display (scaled with it); its glow lies outside this.
inline constexpr double kFocusRingWidth = 2;
inline constexpr double kFocusGlowWidth = 2;

/// Draws the ring round `r`, its inside edge `gap` screen units clear of
/// the box, so it never covers what the control shows; `frame` makes its
/// glow pulse gently. Colour and opacity are left as they were.
void draw_focus_ring(Gfx& g, const NavRect& r, double gap, long long frame);

}  // namespace ok

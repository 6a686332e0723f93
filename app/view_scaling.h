// View scaling: the visible area W x H in design pixels and the view's
// position, worked out once from the display size.
#pragma once

namespace ok {

struct ViewScale {
  int w = 800, h = 450;   ///< visible area W x H
  double x0 = 0, y0 = 0;  ///< the view's top-left corner in room coordinates
};

/// The visible area for a display of dw x dh physical pixels.
ViewScale compute_view_scale(int dw, int dh);

/// Applies the scaling to every room after the start-up room, to the drawing
/// surface and to `defw` / `defh`.
void phone_resds(int dw, int dh);

}  // namespace ok

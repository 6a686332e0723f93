/*
 * Fits the 800 x 450 design area to the display's shape and passes the result on to the drawing
 * surface, the input, the game state and the room views. compute_view_scale does the sums without
 * side effects; phone_resds applies them to the rooms listed at that moment, so the list must be
 * filled first.
 */
#include "app/view_scaling.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "state/game_state.h"

namespace ok {

ViewScale compute_view_scale(int dw, int dh) {
  const double aspect = static_cast<double>(dw) / static_cast<double>(dh);
  double width = 0, height = 0;
  if (dw > dh) {
    // A wide display fixes the height and the width follows: 2000 x 1000 gives 900 x 450 and x0 =
    // -50, which shares the extra width between both sides.
    height = std::min(450.0, static_cast<double>(dh));
    width = height * aspect;
  } else if (dw == dh) {
    width = std::min(800.0, static_cast<double>(dw));
    height = std::min(450.0, static_cast<double>(dh));
  } else {
    width = std::min(800.0, static_cast<double>(dw));
    height = width / aspect;
  }
  ViewScale v;
  v.w = static_cast<int>(std::floor(width));
  v.h = static_cast<int>(std::floor(height));
  v.x0 = (800.0 - v.w) / 2.0;
  v.y0 = (450.0 - v.h) / 2.0;
  return v;
}

void phone_resds(int dw, int dh) {
  Engine& e = engine();
  const ViewScale v = compute_view_scale(dw, dh);
  e.gfx().resize(v.w, v.h);
  // Headless frames are drawn at the display's size, as a full-screen window would be.
  e.gfx().set_output_size(dw, dh);
  e.input().set_device_scale(static_cast<double>(dw) / v.w, static_cast<double>(dh) / v.h);
  gs().defw = v.w;
  gs().defh = v.h;
  // Rooms up to and including rm_init keep their views; if the list has no rm_init, no view
  // changes.
  bool after_init = false;
  for (RoomDef& r : e.rooms()) {
    if (!after_init) {
      after_init = r.name == "rm_init";
      continue;
    }
    View& view = r.view;
    view.enabled = true;
    view.w = v.w;
    view.h = v.h;
    view.port_w = v.w;
    view.port_h = v.h;
    if (r.name == "rm_ingame") {
      // The match view follows its controller; the match sets `follow`.
      view.x = 0;
      view.y = 0;
    } else {
      view.x = v.x0;
      view.y = v.y0;
      view.follow = kNoObj;
    }
  }
}

}  // namespace ok

// A room's view: the rectangle of the room shown on screen, the port it fills,
// and the object it follows (kept at the centre and inside the room).
#pragma once

#include "platform/types.h"

namespace ok {

struct View {
  bool enabled = true;
  double x = 0, y = 0;      ///< top-left corner in room coordinates
  double w = 800, h = 450;  ///< size in room pixels
  int port_w = 800, port_h = 450;
  ObjId follow = kNoObj;  ///< object kept at the centre, or none

  /// Room coordinates of a point given in screen coordinates of the port.
  double room_x(double sx) const { return x + sx * w / port_w; }
  double room_y(double sy) const { return y + sy * h / port_h; }
};

}  // namespace ok

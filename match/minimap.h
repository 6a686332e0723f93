// The minimap in the match screen's top-left corner: the room at 1/20 with
// both bodies (red for the player's, blue for the other), the ball, the
// field outline and the goal marks. World pass, fixed to the screen.
#pragma once

#include "platform/view.h"

namespace ok {

/// The room's scale on the minimap and the minimap's origin on the screen.
inline constexpr double kMinimapScale = 1.0 / 20;
inline constexpr double kMinimapX = 10, kMinimapY = 9;

void draw_minimap(const View& v);

}  // namespace ok

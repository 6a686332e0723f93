// The match's scoreboard and clock: the Fancy board that drops down on its
// hangers with the clock panel under it, and the Classic two-line text.
// World pass, fixed to the screen through the view's position.
#pragma once

#include <string>
#include <string_view>

#include "platform/view.h"

namespace ok {

class SysIngame;

/// The Classic text, e.g. "7m 33s (1)#EARTH 2 : 1 MOON".
std::string classic_text(int minute, double second, int quarter, std::string_view title1,
                         int point1, int point2, std::string_view title2);

/// The Fancy board (while it is not hidden) and the clock panel.
void draw_fancy_scoreboard(const SysIngame& c, const View& v);
/// The Classic text from the game state and the two bodies.
void draw_classic_scoreboard(const View& v);

}  // namespace ok

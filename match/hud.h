// The match's scoreboard and clock: the Fancy board that drops down on its
// hangers with the clock panel under it, and the Classic two-line text.
// World pass, fixed to the screen through the view's position.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/view.h"
#include "ui/menu_kit.h"

namespace ok {

class SysIngame;

/// The Classic text, e.g. "7m 33s (1)#EARTH 2 : 1 MOON".
std::string classic_text(int minute, double second, int quarter, std::string_view title1,
                         int point1, int point2, std::string_view title2);

/// The Fancy board (while it is not hidden) and the clock panel.
void draw_fancy_scoreboard(const SysIngame& c, const View& v);
/// The Classic text from the game state and the two bodies.
void draw_classic_scoreboard(const View& v);

/// What the scoreboard covers on a W-wide view, in view coordinates, for
/// texts to keep clear of: while the Fancy board is not hidden, the board and
/// clock panel where they hang once fully down (so a text does not chase the
/// drop), else the clock panel alone; or the Classic text.
std::vector<Box> scoreboard_boxes(const SysIngame& c, double w);

}  // namespace ok

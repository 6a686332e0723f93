// The match display: everything the match shows over the pitch, the bodies
// and the ball. World pass: name tags, shot gauges and edge arrows of the
// planets, the minimap, the scoreboard and clock, the "GOAL" banner.
// Overlay pass: the fade veil with the quarter-end and "WARNING" banners.
// The match controller draws it through its draw_world / draw_overlay hooks.
#pragma once

#include <string>

#include "platform/view.h"

namespace ok {

class SysIngame;
class ParPlayer;

/// A body counts as inside when its centre lies strictly inside the view
/// enlarged by this much on every side; otherwise it gets an edge arrow.
inline constexpr double kArrowMargin = 24;

/// Where a body lies relative to the view, from its centre's screen position.
enum class EdgeSide { Inside, Left, Right, Above, Below };
EdgeSide edge_side(double sx, double sy, double vw, double vh);

/// "1st Quarter End", "2nd Quarter End", ...; in Korean "1번째 쿼터 종료".
std::string quarter_end_text(int n, bool korean);

void draw_match_world(SysIngame& c);
void draw_match_overlay(SysIngame& c);

/// Sets the match controller's draw hooks to this display.
void install_match_display();

}  // namespace ok

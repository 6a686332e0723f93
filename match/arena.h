// The match arena: its fixed size, the wall segments that close it (with a
// goal notch at each end) and the kick-off positions of every object.
#pragma once

#include <vector>

namespace ok {

/// Every pitch image is this size; the goal tests use these numbers as constants.
inline constexpr int kArenaW = 2100;
inline constexpr int kArenaH = 1250;
/// Wall squares are this wide and high.
inline constexpr int kWallSize = 50;
/// The playing field's inner faces of the side walls (goal lines).
inline constexpr double kGoalLineLeft = 50;
inline constexpr double kGoalLineRight = 2050;
/// The goal notches span this band of y (inclusive).
inline constexpr double kNotchTop = 525;
inline constexpr double kNotchBottom = 725;
/// Kick-off offset of the planets from the centre.
inline constexpr double kKickoffOffset = 300;

/// Top-left corner of one wall square.
struct WallSquare {
  int x, y;
};

/// The wall squares of a W x H room: top and bottom rows, side columns with
/// their goal band (posts and the square behind each notch), corners empty.
std::vector<WallSquare> wall_segments(int w, int h);

}  // namespace ok

#include "match/arena.h"

namespace ok {

std::vector<WallSquare> wall_segments(int w, int h) {
  std::vector<WallSquare> out;
  const int s = kWallSize;
  for (int i = 1; i <= w / s - 2; ++i) {
    out.push_back({s * i, 0});
    out.push_back({s * i, h - s});
  }
  const int band_top = h / 2 - 125;
  const int band_bottom = h / 2 + 75;
  for (int j = 1; j <= h / s - 2; ++j) {
    const int yy = s * j;
    if (yy < band_top || yy > band_bottom) {
      out.push_back({0, yy});
      out.push_back({w - s, yy});
    } else if (yy == band_top) {
      // The upper post overlaps the side square above it by half a square.
      out.push_back({0, yy - s / 2});
      out.push_back({w - s, yy - s / 2});
    } else {
      // Inside the band the wall steps back by one square: the back of the notch.
      out.push_back({-s, yy - s / 2});
      out.push_back({w, yy - s / 2});
      if (yy == band_bottom) {
        out.push_back({0, yy + s / 2});
        out.push_back({w - s, yy + s / 2});
      }
    }
  }
  return out;
}

}  // namespace ok

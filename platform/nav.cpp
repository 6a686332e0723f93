/*
 * Scores each other control by where its centre lies from the current one and keeps the lowest
 * score; sizes play no part.
 */
#include "platform/nav.h"

#include <cmath>
#include <limits>

namespace ok {

int nav_step(std::span<const NavRect> rects, int from, NavDir d) {
  const int n = static_cast<int>(rects.size());
  if (from < 0 || from >= n || d == NavDir::None) return from;
  const double dx = d == NavDir::Left ? -1 : d == NavDir::Right ? 1 : 0;
  const double dy = d == NavDir::Up ? -1 : d == NavDir::Down ? 1 : 0;
  const NavRect& c = rects[static_cast<std::size_t>(from)];
  int best = from;
  double best_score = std::numeric_limits<double>::infinity();
  for (int i = 0; i < n; ++i) {
    if (i == from) continue;
    const NavRect& r = rects[static_cast<std::size_t>(i)];
    const double ox = r.cx - c.cx, oy = r.cy - c.cy;
    const double along = ox * dx + oy * dy;
    // Half a pixel: controls on the same line are not "that way".
    if (along < 0.5) continue;
    // The direction has length 1, so this is the sideways distance. Going right, a control 100
    // along and 30 across scores 160 and loses to one 150 straight ahead.
    const double across = std::abs(ox * dy - oy * dx);
    const double score = along + 2 * across;
    // On equal scores the earlier control in the list wins.
    if (score < best_score) {
      best_score = score;
      best = i;
    }
  }
  return best;
}

}  // namespace ok

#include "platform/focus_ring.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace ok {
namespace {

// A rounded rectangle's outline through `m` units outside `r`, its corners
// arcs of radius `rad`, clockwise from the top-left.
std::vector<std::pair<double, double>> ring_path(const NavRect& r, double m, double rad) {
  constexpr int kSteps = 8;
  constexpr double kPi = std::numbers::pi;
  const double x1 = r.cx - r.w / 2 - m, x2 = r.cx + r.w / 2 + m;
  const double y1 = r.cy - r.h / 2 - m, y2 = r.cy + r.h / 2 + m;
  rad = std::min({rad, (x2 - x1) / 2, (y2 - y1) / 2});
  const double cx[4] = {x1 + rad, x2 - rad, x2 - rad, x1 + rad};
  const double cy[4] = {y1 + rad, y1 + rad, y2 - rad, y2 - rad};
  std::vector<std::pair<double, double>> p;
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i <= kSteps; ++i) {
      const double a = kPi + c * kPi / 2 + (kPi / 2) * i / kSteps;
      p.emplace_back(cx[c] + rad * std::cos(a), cy[c] + rad * std::sin(a));
    }
  return p;
}

}  // namespace

void draw_focus_ring(Gfx& g, const NavRect& r, double gap, long long frame) {
  const Rgb col = g.color();
  const double al = g.alpha();
  constexpr double kCorner = 5;   // the controls' own corner, about
  constexpr double kPeriod = 72;  // frames per pulse
  const double pulse =
      0.5 + 0.5 * std::sin(2 * std::numbers::pi * std::fmod(static_cast<double>(frame), kPeriod) /
                           kPeriod);
  g.set_color(kFocusRingColour);
  const double core = gap + kFocusRingWidth / 2;
  const double glow = gap + kFocusRingWidth + kFocusGlowWidth / 2;
  g.set_alpha(0.15 + 0.3 * pulse);
  g.draw_path(ring_path(r, glow, kCorner + glow), kFocusGlowWidth, true);
  g.set_alpha(1);
  g.draw_path(ring_path(r, core, kCorner + core), kFocusRingWidth, true);
  g.set_color(col);
  g.set_alpha(al);
}

}  // namespace ok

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

// Fills the band between the outlines `in` and `out` (the same number of
// points, one for one): triangles that share their edges, so the band has no
// seams and, translucent, no doubled joins.
void fill_band(Gfx& g, const std::vector<std::pair<double, double>>& in,
               const std::vector<std::pair<double, double>>& out) {
  const std::size_t n = in.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = (i + 1) % n;
    g.draw_triangle(in[i].first, in[i].second, out[i].first, out[i].second, out[j].first,
                    out[j].second);
    g.draw_triangle(in[i].first, in[i].second, out[j].first, out[j].second, in[j].first,
                    in[j].second);
  }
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
  const double inner = gap, outer = gap + kFocusRingWidth, glow = outer + kFocusGlowWidth;
  g.set_alpha(0.15 + 0.3 * pulse);
  fill_band(g, ring_path(r, outer, kCorner + outer), ring_path(r, glow, kCorner + glow));
  g.set_alpha(1);
  fill_band(g, ring_path(r, inner, kCorner + inner), ring_path(r, outer, kCorner + outer));
  g.set_color(col);
  g.set_alpha(al);
}

}  // namespace ok

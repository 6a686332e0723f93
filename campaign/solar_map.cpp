#include "campaign/solar_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/gfx.h"

namespace ok {
namespace {

constexpr double kPi = std::numbers::pi;
/// The sun, centre of every orbit, in picture units.
constexpr double kSunX = 16, kSunY = 37.5, kSunR = 6, kGlowR = 22;
/// The corona frame of `spr_player_deco`, and how strongly it glows here.
constexpr int kCoronaFrame = 1;
constexpr double kGlowAlpha = 0.6;
/// Orbits are circles seen at a slant: this much of their radius across y.
constexpr double kTilt = 0.42;
constexpr double kOrbitWidth = 0.35;
/// Sides of the polygons that draw the discs, enough for the sun close up.
constexpr int kDiscSides = 72;
/// Points of an orbit's ellipse.
constexpr int kOrbitPoints = 96;
/// Saturn: index in the table below, and its ring.
constexpr int kSaturn = 5;

struct Col {
  double r, g, b;
};

struct MapPlanet {
  double orbit;  ///< radius of its orbit
  double angle;  ///< where on it, radians
  double size;   ///< radius of the planet
  Col col;
};

constexpr Col rgb8(int r, int g, int b) {
  return {r / 255.0, g / 255.0, b / 255.0};
}

constexpr std::array<MapPlanet, 10> kPlanets{{
    {15, -0.6, 1.2, rgb8(170, 160, 150)},
    {21, 2.2, 1.8, rgb8(236, 220, 150)},
    {28, 0.8, 1.9, rgb8(60, 140, 230)},
    {35, -2.4, 1.5, rgb8(210, 80, 50)},
    {46, 1.9, 4.0, rgb8(214, 170, 120)},
    {57, -1.2, 3.4, rgb8(226, 200, 140)},
    {68, 0.3, 2.6, rgb8(150, 226, 236)},
    {78, 2.8, 2.5, rgb8(60, 110, 220)},
    {86, -0.2, 1.1, rgb8(190, 150, 120)},
    {94, 1.2, 1.0, rgb8(160, 80, 200)},
}};

Rgb to_rgb(Col c) {
  auto u = [](double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
  };
  return {u(c.r), u(c.g), u(c.b)};
}

/// Maps picture units into the pass's units.
struct Frame {
  double x, y, sx, sy;
  double px(double u) const { return x + u * sx; }
  double py(double v) const { return y + v * sy; }
};

/// A sphere lit from the upper left: bright at its light spot, dark at the rim.
void shaded_disc(Gfx& g, const Frame& f, double cx, double cy, double r, Col lit, Col rim) {
  g.draw_radial(f.px(cx), f.py(cy), r * f.sx, {{0, to_rgb(lit), 1}, {1, to_rgb(rim), 1}},
                -0.4 * r * f.sx, -0.4 * r * f.sy);
}

/// The outline of an ellipse (radii rx, ry, turned by `turn` radians), cut
/// to the picture's rectangle as the picture itself was.
void ellipse(Gfx& g, const Frame& f, double cx, double cy, double rx, double ry, double turn,
             double width) {
  std::vector<std::pair<double, double>> run;
  auto flush = [&] {
    if (run.size() >= 2) g.draw_path(run, width * f.sx, false);
    run.clear();
  };
  const double c = std::cos(turn), s = std::sin(turn);
  for (int i = 0; i <= kOrbitPoints; ++i) {
    const double a = 2 * kPi * i / kOrbitPoints;
    const double ex = rx * std::cos(a), ey = ry * std::sin(a);
    const double u = cx + ex * c - ey * s, v = cy + ex * s + ey * c;
    if (u < 0 || u > kSolarMapW || v < 0 || v > kSolarMapH) {
      flush();
      continue;
    }
    run.emplace_back(f.px(u), f.py(v));
  }
  flush();
}

}  // namespace

void draw_solar_map(Gfx& g, double x, double y, double w, double h) {
  const Frame f{x, y, w / kSolarMapW, h / kSolarMapH};
  const Rgb keep = g.color();
  const double keep_alpha = g.alpha();
  const int keep_sides = g.circle_precision();
  g.set_circle_precision(kDiscSides);

  // The sun's glow has no edge to smooth: the corona picture serves, which
  // also keeps a large soft fill out of the shapes.
  const int corona = g.sprite("spr_player_deco");
  const SpriteInfo& ci = g.sprite_info(corona);
  if (ci.w > 0 && ci.h > 0)
    g.draw_sprite(corona, kCoronaFrame, f.px(kSunX), f.py(kSunY), 2 * kGlowR * f.sx / ci.w,
                  2 * kGlowR * f.sy / ci.h, 0, kWhite, kGlowAlpha);

  g.set_color(to_rgb({0.6, 0.8, 1}));
  g.set_alpha(0.45);
  for (const MapPlanet& p : kPlanets)
    ellipse(g, f, kSunX, kSunY, p.orbit, p.orbit * kTilt, 0, kOrbitWidth);

  for (std::size_t i = 0; i < kPlanets.size(); ++i) {
    const MapPlanet& p = kPlanets[i];
    const double px = kSunX + p.orbit * std::cos(p.angle);
    const double py = kSunY + p.orbit * kTilt * std::sin(p.angle);
    if (px > kSolarMapW - 2 || px < 2) continue;
    g.set_alpha(1);
    shaded_disc(
        g, f, px, py, p.size,
        {std::min(1.0, p.col.r * 1.4), std::min(1.0, p.col.g * 1.4), std::min(1.0, p.col.b * 1.4)},
        {p.col.r * 0.45, p.col.g * 0.45, p.col.b * 0.45});
    if (static_cast<int>(i) == kSaturn) {
      g.set_color(to_rgb({0.95, 0.85, 0.6}));
      g.set_alpha(0.9);
      ellipse(g, f, px, py, p.size * 2, p.size * 2 * 0.35, -0.3, 0.6);
    }
  }
  g.set_alpha(1);
  g.draw_radial(f.px(kSunX), f.py(kSunY), kSunR * f.sx,
                {{0, to_rgb({1, 1, 0.85}), 1},
                 {0.6, to_rgb({1, 0.82, 0.25}), 1},
                 {1, to_rgb({0.95, 0.5, 0.1}), 1}},
                -2 * f.sx, -2 * f.sy);

  g.set_color(keep);
  g.set_alpha(keep_alpha);
  g.set_circle_precision(keep_sides);
}

void draw_map_border(Gfx& g, double cx, double cy) {
  // Picture units: 320 x 470 with the map area's edges 10 in.
  constexpr double kW = 320, kH = 470, x0 = 10, y0 = 10, x1 = kW - 10, y1 = kH - 10;
  const double ox = cx - kW / 2, oy = cy - kH / 2;
  auto at = [&](double x, double y) { return std::pair{ox + x, oy + y}; };
  auto rect = [&](double l, double t, double r, double b, double width) {
    g.draw_path({at(l, t), at(r, t), at(r, b), at(l, b)}, width, true);
  };
  const Rgb keep = g.color();
  const double keep_alpha = g.alpha();
  g.set_color(to_rgb({0.55, 0.8, 1}));
  g.set_alpha(0.55);
  rect(x0, y0, x1, y1, 1.5);
  g.set_alpha(0.25);
  rect(x0 - 5, y0 - 5, x1 + 5, y1 + 5, 1);
  // Ticks every 25 units, longer every 100.
  g.set_color(to_rgb({0.7, 0.9, 1}));
  g.set_alpha(0.6);
  for (double x = x0; x <= x1 + 0.1; x += 25) {
    const double l = static_cast<int>(x - x0) % 100 == 0 ? 7 : 4;
    g.draw_path({at(x, y0), at(x, y0 + l)}, 1);
    g.draw_path({at(x, y1), at(x, y1 - l)}, 1);
  }
  for (double y = y0; y <= y1 + 0.1; y += 25) {
    const double l = static_cast<int>(y - y0) % 100 == 0 ? 7 : 4;
    g.draw_path({at(x0, y), at(x0 + l, y)}, 1);
    g.draw_path({at(x1, y), at(x1 - l, y)}, 1);
  }
  // Corner brackets.
  g.set_color(to_rgb({0.85, 0.95, 1}));
  g.set_alpha(0.9);
  for (int sx : {0, 1})
    for (int sy : {0, 1}) {
      const double x = sx ? x1 + 3 : x0 - 3, y = sy ? y1 + 3 : y0 - 3;
      const double dx = sx ? -1 : 1, dy = sy ? -1 : 1;
      g.draw_path({at(x, y + dy * 26), at(x, y), at(x + dx * 26, y)}, 4);
    }
  g.set_color(keep);
  g.set_alpha(keep_alpha);
}

}  // namespace ok

/*
 * Turns a planet's catalogue values and saved training levels into stat numbers, bar lengths and a
 * picture. The index k means the same stat in base_stats and in stat_level, so a caller can pair
 * the two and pass them to trained_value. Every stat is measured against kStatTop, which also sets
 * the full length of a bar.
 */
#include "economy/economy_planet.h"

#include <algorithm>
#include <cstdio>

#include "platform/reals.h"

namespace ok {

std::array<double, kStats> base_stats(const PlanetRecord& rec) {
  return {rec.spp, rec.mxspp, rec.gvp, rec.fnsp, rec.shtp};
}

int stat_level(const GameState& g, int planet, int k) {
  // Both indices are checked before the array is read.
  if (!valid_kind(planet) || k < 0 || k >= kStats) return 0;
  return std::clamp(g.stat[planet][k], 0, kStatMax);
}

double trained_value(double base, int level) {
  const double v = base + kStatPerLevel * level;
  // A base of 18.5 at level 10 reaches 21 and is held at 20.
  return fgt(v, kStatTop) ? kStatTop : v;
}

std::string two_decimals(double v) {
  // Stats are multiples of 0.05, so two decimals are exact; nearbyint keeps
  // a stray binary tail from tipping the last digit.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", round_even(v * 100) / 100);
  return buf;
}

StatBarLengths stat_bar(double base, double bonus, double inner) {
  StatBarLengths b;
  b.white = std::clamp(inner * base / kStatTop, 0.0, inner);
  const double y = inner * base / kStatTop + inner * bonus / kStatTop;
  // Yellow is measured from the bar's start, not from the end of white. With inner 200, base 15
  // and bonus 2.5, white is 150 and yellow 175, leaving 25 visible.
  b.yellow = std::clamp(fgt(y, inner) ? inner : y, 0.0, inner);
  return b;
}

void draw_planet_art(const EconomyFrame& f, int kind, double cx, double cy, const PlanetArt& art,
                     Rgb colour) {
  if (!valid_kind(kind)) return;
  Gfx& g = engine().gfx();
  const int player = g.sprite("spr_player");
  const int deco = g.sprite("spr_player_deco");
  const SpriteInfo& pi = g.sprite_info(player);
  const SpriteInfo& di = g.sprite_info(deco);
  const double x = f.x(cx), y = f.y(cy);
  // Scale is the wanted size over the image's own size; an image without a size falls back to 1 to
  // avoid dividing by zero.
  const double fsx = pi.w > 0 ? f.len(art.face) / pi.w : 1;
  const double fsy = pi.h > 0 ? f.len(art.face) / pi.h : 1;
  const double dsx = di.w > 0 ? f.len(art.deco) / di.w : 1;
  const double dsy = di.h > 0 ? f.len(art.deco) / di.h : 1;
  g.set_alpha(1);
  if (kind == kSun) {
    g.draw_sprite(deco, 1, x, y, dsx, dsy);
  } else {
    const int disc = g.sprite("spr_ellipse");
    const SpriteInfo& ei = g.sprite_info(disc);
    // The disc image is a white circle of radius 101 in a 202 frame.
    const double r = ei.w > 0 ? ei.w / 2.0 : 101;
    g.draw_sprite(disc, 0, x, y, f.len(art.disc_radius) / r, f.len(art.disc_radius) / r, 0, colour);
  }
  g.draw_sprite(player, kind, x, y, fsx, fsy);
  // The ring comes last so that it lies over the face.
  if (kind == kSaturn) g.draw_sprite(deco, 0, x, y, dsx, dsy);
}

}  // namespace ok

// What the inventory and training screens share about one planet: its
// picture (disc, face and SATURN's ring or the SUN's corona), its five base
// stats in training order, and the trained value and stat bar that the
// training levels give it.
#pragma once

#include <array>
#include <string>

#include "economy/economy_frame.h"
#include "rules/catalogue.h"
#include "state/game_state.h"

namespace ok {

/// What one training level adds to a stat, and the top of every stat.
inline constexpr double kStatPerLevel = 0.25;
inline constexpr double kStatTop = 20;
/// The training bonus's tail of a stat bar.
inline constexpr Rgb kStatYellow{255, 255, 0};

/// The five base stats of a record, in the order of the training levels
/// (spp, mxspp, gvp, fnsp, shtp).
std::array<double, kStats> base_stats(const PlanetRecord& rec);
/// Training level k of planet p, 0..10 (0 for a kind outside the catalogue).
int stat_level(const GameState& g, int planet, int k);
/// min(20, base + 0.25 x level).
double trained_value(double base, int level);
/// A stat value with exactly two decimals ("4.75").
std::string two_decimals(double v);

/// Lengths of a stat bar of inner width `inner` standing for 20 points: the
/// white base and the yellow base-plus-bonus under it, never past the frame.
struct StatBarLengths {
  double white = 0, yellow = 0;
};
StatBarLengths stat_bar(double base, double bonus, double inner);

/// Sizes of a planet picture in layout pixels.
struct PlanetArt {
  double disc_radius;  ///< the coloured disc (none for the SUN)
  double face;         ///< width and height of the face image
  double deco;         ///< width and height of the ring or corona
};
/// Draws planet `kind` centred at layout point (cx, cy) of frame `f`, in the
/// order the planets are drawn: corona, disc, face, ring.
void draw_planet_art(const EconomyFrame& f, int kind, double cx, double cy, const PlanetArt& art,
                     Rgb colour);

}  // namespace ok

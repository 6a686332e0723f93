/*
 * Answers lookups in the fixed planet, pitch and ball tables by copying row values to the caller,
 * and formats weights for display. The lookups check their index first and write nothing on a bad
 * one. mtf and btf fill different fields of a BallFixture, so a complete ball material takes both,
 * in either order.
 */
#include "rules/catalogue.h"

#include <cstdlib>

#include "rules/number_text.h"
#include "state/game_state.h"
#include "state/language.h"

namespace ok {
bool valid_kind(int kind) {
  return kind >= 0 && kind < kPlanetKinds;
}

std::string_view planet_name(int kind) {
  if (!valid_kind(kind)) return {};
  const PlanetRow& p = kPlanets[kind];
  return tr(p.name);
}

bool ptf(int kind, PlanetRecord& rec) {
  if (!valid_kind(kind)) return false;
  const PlanetRow& p = kPlanets[kind];
  rec.title = std::string(planet_name(kind));
  rec.titlecol = p.colour;
  rec.spp = p.spp;
  rec.mxspp = p.mxspp;
  rec.gvp = p.gvp;
  rec.fnsp = p.fnsp;
  rec.shtp = p.shtp;
  rec.weight = p.weight;
  return true;
}

std::string pdm(int kind) {
  if (!valid_kind(kind)) return {};
  const PlanetRow& p = kPlanets[kind];
  return p.tagline ? std::string(tr(*p.tagline)) : std::string();
}

bool ppm(int kind, int& price, int& sprice) {
  if (!valid_kind(kind) || !kPlanets[kind].sold) return false;
  price = kPlanets[kind].price;
  sprice = kPlanets[kind].sprice;
  return true;
}

bool mtf(int pitch, BallFixture& fix) {
  if (pitch < 0 || pitch >= static_cast<int>(kPitches.size())) return false;
  const PitchRow& p = kPitches[pitch];
  // Besides filling the caller's fixture, this changes the shared game state.
  gs().mapcol = p.mapcol;
  fix.linear_damping = p.linear_damping;
  fix.angular_damping = p.angular_damping;
  fix.friction = p.friction;
  return true;
}

bool btf(int ball, BallLook& look, BallFixture& fix) {
  if (ball < 0 || ball >= static_cast<int>(kBalls.size())) return false;
  const BallRow& b = kBalls[ball];
  look.ballcol = b.ballcol;
  look.image_frame = b.frame;
  fix.density = b.density;
  fix.restitution = b.restitution;
  return true;
}

std::string wc(int weight) {
  if (weight < 1000) return std::to_string(weight) + "Zg";
  // The thousands give the power and the remainder the factor: 3002 splits into k = 3 and m = 2,
  // so six zeros follow the 2.
  const int k = weight / 1000;
  int m = weight - 1000 * k;
  // An exact multiple of 1000 stands for one unit of that power.
  if (m == 0) m = 1;
  const int zeros = 3 * (k - 1);
  // Up to 4099 the zeros are written out; 5123 becomes 123 with 10^12.
  if (weight <= 4099) {
    return commadraw(std::to_string(m) + std::string(static_cast<std::size_t>(zeros), '0')) + "Yg";
  }
  return commadraw(std::to_string(m)) + " \u00d7 10^" + std::to_string(zeros) + "Yg";
}

}  // namespace ok

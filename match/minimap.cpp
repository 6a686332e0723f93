/*
 * Draws the room scaled down on a panel that moves with the view. Room positions are multiplied by
 * kMinimapScale and added to an origin taken from the view, so a body at x = 400 lands 20 px right
 * of it. The panel comes first, then bodies, ball, outline and goal marks, each over what was
 * drawn before. A missing ball or goal is left out.
 */
#include "match/minimap.h"

#include <algorithm>

#include "match/ball.h"
#include "match/display_draw.h"
#include "match/goal.h"
#include "match/par_player.h"
#include "platform/engine.h"
#include "state/game_state.h"
#include "ui/kit.h"

namespace ok {
namespace {
constexpr double kAlpha = 0.75;
constexpr double kBodyDot = 2.5, kBallDot = 2;
constexpr double kTick = 2.5;

bool players_body(ObjId id) {
  const auto& mine = gs().mytid;
  return std::find(mine.begin(), mine.end(), id) != mine.end();
}

// A vertical goal mark of `height` room px centred on the minimap's middle,
// with ticks pointing inward (`inward` is +1 on the left edge, -1 on the right).
void goal_mark(Gfx& g, double x, double oy, double room_h, int height, double inward) {
  // An image 200 px tall gives half = 200 / 20 / 2 = 5, a mark 10 px high.
  const double mid = oy + room_h * kMinimapScale / 2;
  const double half = height * kMinimapScale / 2;
  g.draw_line(x, mid - half, x, mid + half);
  g.draw_line(x, mid - half, x + inward * kTick, mid - half);
  g.draw_line(x, mid + half, x + inward * kTick, mid + half);
}
}  // namespace

void draw_minimap(const View& v) {
  Engine& e = engine();
  Gfx& g = e.gfx();
  const GameState& s = gs();
  const Rgb ink = inverse_colour(s.mapcol);
  const double ox = v.x + kMinimapX, oy = v.y + kMinimapY;
  g.set_alpha(kAlpha);
  g.set_color(s.mapcol);
  draw_roundrect_5(v.x + 5, v.y + 4, v.x + 120, v.y + 76.5, 1);
  for (const ParPlayer* p : e.all<ParPlayer>()) {
    g.set_color(players_body(p->id()) ? kRed : kBlue);
    g.draw_circle(ox + p->x * kMinimapScale, oy + p->y * kMinimapScale, kBodyDot);
  }
  // Set after the loop, which leaves red or blue behind; the ball, the outline and goal_mark() all
  // draw in this colour.
  g.set_color(ink);
  if (const Ball* b = match_ball())
    g.draw_circle(ox + b->x * kMinimapScale, oy + b->y * kMinimapScale, kBallDot);
  g.draw_rect(ox + 2.5, oy + 2.5, ox + 102.5, oy + 60, true);
  const double room_w = e.room_width(), room_h = e.room_height();
  if (const ParGoal* g1 = e.first<Goal1>()) goal_mark(g, ox, oy, room_h, g1->image_height(), 1);
  if (const ParGoal* g2 = e.first<Goal2>())
    goal_mark(g, ox + room_w * kMinimapScale, oy, room_h, g2->image_height(), -1);
}

}  // namespace ok

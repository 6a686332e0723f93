/*
 * Draws the match display in two passes, which install_match_display hands to the match hooks. The
 * world pass works in room coordinates: each body is first converted to screen coordinates to find
 * its side of the view, then gets marks at its own place or an arrow at the edge, shifted back by
 * the view's origin. The overlay pass works in screen size and depends on the controller's fade
 * value. Both passes hold a DrawStateGuard, so the helpers set colour, opacity, font and alignment
 * without restoring them.
 */
#include "match/display.h"

#include <algorithm>

#include "match/display_draw.h"
#include "match/hud.h"
#include "match/match_hooks.h"
#include "match/match_texts.h"
#include "match/minimap.h"
#include "match/par_player.h"
#include "match/sys_ingame.h"
#include "platform/engine.h"
#include "platform/reals.h"
#include "rules/catalogue.h"
#include "state/game_state.h"
#include "ui/kit.h"
#include "ui/menu_kit.h"

namespace ok {
namespace {
constexpr double kTagAlpha = 0.75;
constexpr double kTagScale = 0.25;
constexpr double kGaugeFrameAlpha = 0.75, kGaugeAlpha = 0.38;

struct Arrow {
  double tip_x, tip_y, b1x, b1y, b2x, b2y;  // tip and the two base corners
  double tag_x, tag_y;
  HAlign h;
  VAlign v;
};

// The arrow and the tag beside it, in screen coordinates.
Arrow arrow_for(EdgeSide side, double xx, double yy, double vw, double vh) {
  switch (side) {
    case EdgeSide::Left:
      return {0, yy, 25, yy - 12, 25, yy + 12, 30, yy, HAlign::Left, VAlign::Middle};
    case EdgeSide::Right:
      return {vw,      yy,      vw - 25, yy - 12,       vw - 25,
              yy + 12, vw - 30, yy,      HAlign::Right, VAlign::Middle};
    case EdgeSide::Above:
      return {xx, 0, xx - 12, 25, xx + 12, 25, xx, 30, HAlign::Center, VAlign::Top};
    case EdgeSide::Below:
    default:
      return {xx,      vh, xx - 12, vh - 25,        xx + 12,
              vh - 25, xx, vh - 30, HAlign::Center, VAlign::Bottom};
  }
}

void name_tag(Gfx& g, const ParPlayer& p, double x, double y, HAlign h, VAlign v) {
  g.set_font(normal_font());
  g.set_halign(h);
  g.set_valign(v);
  g.set_alpha(kTagAlpha);
  draw_edged_text(g, x, y, p.ndraw, kTagScale, p.titlecol);
}

// The gauge under a body: a frame, its tinted inside, and the bar whose
// first 60 points fill the first third.
void shot_gauge(Gfx& g, const ParPlayer& p) {
  const Rgb mapcol = gs().mapcol;
  const double cx = p.x, left = p.x - 37;
  g.set_alpha(kGaugeFrameAlpha);
  draw_roundrect_5_cp(cx, p.y + 44, 84, 23, 0);
  g.set_alpha(kGaugeAlpha);
  g.set_color(mapcol);
  g.draw_roundrect(left, p.y + 37.5, p.x + 37, p.y + 50.5);
  // The inside is 74 px wide, 24.42 px of it for the first 60 points and 49.58 px for the other
  // 40. A gauge of 30 ends 12.21 px from the left, 60 at 24.42, 80 at 49.21 and 100 at the full
  // 74, so the bar has no jump at 60.
  const double end =
      flt(p.sgage, 60) ? left + 24.42 * p.sgage / 60 : left + 24.42 + 49.58 * (p.sgage - 60) / 40;
  g.set_color(mapcol == kWhite ? kMaroon : kRed);
  g.draw_roundrect(left, p.y + 37.5, end, p.y + 50.5);
}

void body_marks(Gfx& g, const ParPlayer& p, const View& v) {
  const GameState& s = gs();
  const double sx = p.x - v.x, sy = p.y - v.y;
  const EdgeSide side = edge_side(sx, sy, v.w, v.h);
  if (side == EdgeSide::Inside) {
    // The tag's bottom sits 5 px above the body, whose radius is 24.
    if (s.nmtag == 1) name_tag(g, p, p.x, p.y - 24 - 5, HAlign::Center, VAlign::Bottom);
    if (fgt(p.sgage, 0)) shot_gauge(g, p);
    return;
  }
  if (s.navi != 1) return;
  // Only the coordinate along the chosen edge matters to arrow_for. A body at sx = -100, sy = 300
  // gets its tip at (0, 300); at sy = -50 the clamp moves the tip into the corner (0, 0).
  const double xx = fle(sx, -kArrowMargin) ? 0 : fge(sx, v.w + kArrowMargin) ? v.w : sx;
  const double yy = fle(sy, -kArrowMargin) ? 0 : fge(sy, v.h + kArrowMargin) ? v.h : sy;
  const Arrow a = arrow_for(side, xx, yy, v.w, v.h);
  g.set_color(p.titlecol);
  g.set_alpha(kTagAlpha);
  g.draw_triangle(v.x + a.tip_x, v.y + a.tip_y, v.x + a.b1x, v.y + a.b1y, v.x + a.b2x, v.y + a.b2y);
  if (s.nmtag == 1) name_tag(g, p, v.x + a.tag_x, v.y + a.tag_y, a.h, a.v);
}

void centred_banner(Gfx& g, const std::string& text, double x, double y, VAlign va, double alpha) {
  g.set_font(normal_font());
  g.set_halign(HAlign::Center);
  g.set_valign(va);
  g.set_color(kMaroon);
  g.set_alpha(alpha);
  g.draw_text(x, y, text);
}
}  // namespace

// The margin itself counts as outside: sx = -24 gives Left, while -23 with sy in range gives
// Inside. A body beyond a corner, such as sx = -100 and sy = -50, is Left because the horizontal
// tests come first.
EdgeSide edge_side(double sx, double sy, double vw, double vh) {
  // The first case that applies: left, right, above, below.
  if (fle(sx, -kArrowMargin)) return EdgeSide::Left;
  if (fge(sx, vw + kArrowMargin)) return EdgeSide::Right;
  if (fle(sy, -kArrowMargin)) return EdgeSide::Above;
  if (fge(sy, vh + kArrowMargin)) return EdgeSide::Below;
  return EdgeSide::Inside;
}

std::string quarter_end_text(int n, bool korean) {
  const char* suffix = korean ? "" : n == 1 ? "st" : n == 2 ? "nd" : n == 3 ? "rd" : "th";
  return fill(kMatchTexts.quarter_end.in(korean), {std::to_string(n) + suffix});
}

void draw_match_world(SysIngame& c) {
  Engine& e = engine();
  Gfx& g = e.gfx();
  const View& v = e.view();
  const GameState& s = gs();
  DrawStateGuard keep(g);
  for (const ParPlayer* p : e.all<ParPlayer>()) body_marks(g, *p, v);
  if (s.mmvs == 1) draw_minimap(v);
  if (s.UIstyle == 1)
    draw_fancy_scoreboard(c, v);
  else
    draw_classic_scoreboard(v);
  // The second condition keeps the banner up once the goal timer has fired and the kick-off
  // transition has been requested.
  if (c.goal_pending() || (c.on == 1 && c.enddo == SysIngame::Transition::kKickOff))
    centred_banner(g, c.lang_goal + "!!!", v.x + v.w / 2, v.y + v.h - 12, VAlign::Bottom, 1);
}

void draw_match_overlay(SysIngame& c) {
  if (fzero(c.alp)) return;
  Gfx& g = engine().gfx();
  const GameState& s = gs();
  DrawStateGuard keep(g);
  // The fade value may pass 1, so it is capped before it serves as the opacity of both veil and
  // banner.
  const double a = std::min(1.0, c.alp);
  const double w = g.width(), h = g.height();
  g.set_color(kBlack);
  g.set_alpha(a);
  g.draw_rect(0, 0, w, h);
  if (c.enddo == SysIngame::Transition::kQuarterEnd ||
      c.enddo == SysIngame::Transition::kMatchEnd) {
    // Before the transition `quarter` still names the quarter that ended; after it, the next.
    const int n = s.quarter - 1 + c.on;
    // With quarter 2 and `on` 1 the text names quarter 2; with quarter 3 and `on` 0 it still does,
    // so the banner keeps its number through the fade.
    centred_banner(g, quarter_end_text(n, lang_ko()), w / 2, h / 2, VAlign::Middle, a);
  }
  if (s.planet == kSun && c.enddo == SysIngame::Transition::kOpening)
    centred_banner(g, c.lang_warning, w / 2, h / 2, VAlign::Middle, a);
}

void install_match_display() {
  MatchHooks& h = match_hooks();
  h.draw_world = draw_match_world;
  h.draw_overlay = draw_match_overlay;
}

}  // namespace ok

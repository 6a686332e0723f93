/*
 * Draws the scoreboard in two styles and tells other code which rectangles it covers. The Fancy
 * style takes its strings and drop offset from SysIngame, and its quarter and colour from the game
 * state. The Classic style builds one string, used both for drawing and for measuring. The boxes
 * repeat the drawing offsets as numbers, so a layout change has to be made in both places.
 */
#include "match/hud.h"

#include "match/display_draw.h"
#include "match/par_player.h"
#include "match/sys_ingame.h"
#include "platform/engine.h"
#include "platform/reals.h"
#include "state/game_state.h"
#include "ui/kit.h"

namespace ok {
namespace {
constexpr double kAlpha = 0.75;
constexpr double kTextScale = 0.25;
constexpr int kQuarterMinutes = 20;

std::string title_of(const ParPlayer* p) {
  return p ? p->title : std::string();
}
}  // namespace

std::string classic_text(int minute, double second, int quarter, std::string_view title1,
                         int point1, int point2, std::string_view title2) {
  // The minute counts on through the quarters: minute 27 in quarter 2 gives 27 - (2 - 1) * 20 = 7,
  // so the text starts with 7m.
  std::string t = std::to_string(minute - (quarter - 1) * kQuarterMinutes) + "m " +
                  std::to_string(round_even_ll(second)) + "s (" + std::to_string(quarter) + ")#";
  t += title1;
  t += " " + std::to_string(point1) + " : " + std::to_string(point2) + " ";
  t += title2;
  return t;
}

void draw_fancy_scoreboard(const SysIngame& c, const View& v) {
  Gfx& g = engine().gfx();
  const GameState& s = gs();
  const double xc = v.x + v.w / 2;
  // Everything hangs from the top of the view by the drop-down offset.
  const double top = v.y + c.UIy;
  g.set_alpha(kAlpha);
  g.set_halign(HAlign::Center);
  g.set_valign(VAlign::Top);
  // Hiding skips only the board; the clock panel below is drawn at either end of the drop.
  if (fne(c.UIy, SysIngame::kBoardHidden)) {
    draw_roundrect_5_cp(xc, top + 85, 250, 120, 0);
    g.set_color(s.mapcol);
    g.draw_roundrect(xc - 120, top + 30, xc + 120, top + 140);
    g.set_color(kRed);
    g.draw_rect(xc - 90, top - 1, xc - 75, top + 24);
    g.draw_rect(xc + 75, top - 1, xc + 90, top + 24);
    g.set_font(normal_font());
    g.draw_text(xc, top + 40, c.tdraw1 + "|" + c.tdraw2, kTextScale, kTextScale);
    g.draw_rect(xc - 120, top + 72, xc + 120, top + 74);
    g.set_font(FontId::Score);
    g.draw_text(xc, top + 67, c.pdraw1 + ":" + c.pdraw2);
  }
  // Each backing reaches 5 px past the panel on it: centre xc - 78 and width 50 span xc - 103 to
  // xc - 53, around xc - 98 to xc - 58.
  draw_roundrect_5_cp(xc - 78, top + 175, 50, 50, 0);
  draw_roundrect_5_cp(xc + 27, top + 175, 150, 50, 0);
  g.set_color(s.mapcol);
  g.draw_roundrect(xc - 98, top + 155, xc - 58, top + 195);
  g.draw_roundrect(xc - 43, top + 155, xc + 97, top + 195);
  g.set_color(kRed);
  g.set_font(normal_font());
  g.draw_text(xc - 78, top + 165, std::to_string(s.quarter), kTextScale, kTextScale);
  g.draw_text(xc + 27, top + 165, c.mdraw + "   :   " + c.sdraw, kTextScale, kTextScale);
}

namespace {
std::string classic_text_now() {
  Engine& e = engine();
  const GameState& s = gs();
  return classic_text(s.minute, s.second, s.quarter, title_of(e.first<Player1>()), s.point1,
                      s.point2, title_of(e.first<Player2>()));
}
}  // namespace

void draw_classic_scoreboard(const View& v) {
  Gfx& g = engine().gfx();
  const std::string t = classic_text_now();
  const double xc = v.x + v.w / 2;
  g.set_alpha(1);
  g.set_font(normal_font());
  g.set_halign(HAlign::Center);
  g.set_valign(VAlign::Top);
  // The red copy goes first and 2 px higher, so the white one lies over it and leaves a red edge.
  g.set_color(kRed);
  g.draw_text(xc, v.y + 2, t, kTextScale, kTextScale);
  g.set_color(kWhite);
  g.draw_text(xc, v.y + 4, t, kTextScale, kTextScale);
}

std::vector<Box> scoreboard_boxes(const SysIngame& c, double w) {
  const double xc = w / 2;
  if (gs().UIstyle != 1) {
    Gfx& g = engine().gfx();
    // Measuring depends on the current font, so it is set first.
    g.set_font(normal_font());
    const std::string t = classic_text_now();
    const double tw = g.text_width(t, kTextScale), th = g.text_height(t, kTextScale);
    // Covers both copies of the text, from 2 to th + 4: a height of 20 gives a box 22 high centred
    // on 13.
    return {{xc, 2 + (th + 2) / 2, tw, th + 2}};
  }
  // The panel pair spans xc - 103 .. xc + 102 from top + 150 to top + 200.
  const Box clock_at_top{xc - 0.5, 175, 205, 50};
  if (feq(c.UIy, SysIngame::kBoardHidden))
    return {{clock_at_top.cx, clock_at_top.cy + SysIngame::kBoardHidden, 205, 50}};
  // The hangers from the top edge and the board, to 145 below it.
  return {{xc, 145.0 / 2, 250, 145}, clock_at_top};
}

}  // namespace ok

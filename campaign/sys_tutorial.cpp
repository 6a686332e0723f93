#include "campaign/sys_tutorial.h"

#include <algorithm>
#include <string>
#include <vector>

#include "campaign/planet_select.h"
#include "campaign/result.h"
#include "campaign/system_select.h"
#include "campaign/tutorial_geometry.h"
#include "campaign/tutorial_texts.h"
#include "match/ball.h"
#include "match/formulas.h"
#include "match/hud.h"
#include "match/par_player.h"
#include "match/pause.h"
#include "match/rm_ingame.h"
#include "match/sys_ingame.h"
#include "platform/engine.h"
#include "state/constants.h"
#include "state/game_state.h"
#include "state/saves.h"
#include "state/tutorial_steps.h"
#include "ui/lobby_layout.h"
#include "ui/lobby_view.h"
#include "ui/menu_kit.h"

namespace ok {
namespace {

// Over every screen's own drawing, but under the match's fade veil, so the
// match hints fade out and in with the pitch.
constexpr int kTutorialDepth = -900;
constexpr Rgb kMaroon{128, 0, 0};

double W() {
  return gs().defw;
}
double H() {
  return gs().defh;
}
bool in_room(std::string_view r) {
  return engine().room() == r;
}

// The kit covers a fixed area on the system screen, the design area's
// zoomed-out view. A display wider (or taller) than that sees past it, so
// there the veil spans the visible part as well, drawn the same way.

void cover_around(const Box& hole, double cl, double ct, double cr, double cb) {
  Gfx& g = engine().gfx();
  const double l = hole.cx - hole.w / 2, r = hole.cx + hole.w / 2;
  const double t = hole.cy - hole.h / 2, b = hole.cy + hole.h / 2;
  g.draw_rect(cl, ct, l, cb);
  g.draw_rect(r, ct, cr, cb);
  g.draw_rect(l + 1, ct, r - 1, t);
  g.draw_rect(l + 1, b, r - 1, cb);
}

/// Black veil at 0.75 over everything but the hole; `world` for the world pass.
void veil(const Box& hole, bool world = false) {
  Gfx& g = engine().gfx();
  g.set_color(kBlack);
  g.set_alpha(kTutoVeilAlpha);
  const View& v = engine().view();
  const double vl = world ? v.x : 0, vt = world ? v.y : 0;
  const double vr = world ? v.x + v.w : W(), vb = world ? v.y + v.h : H();
  const bool past_kit = flt(vl, kSystemCoverL) || flt(vt, kSystemCoverT) ||
                        fgt(vr, kSystemCoverR) || fgt(vb, kSystemCoverB);
  if (in_room("rm_system") && past_kit)
    cover_around(hole, std::min(vl, kSystemCoverL), std::min(vt, kSystemCoverT),
                 std::max(vr, kSystemCoverR), std::max(vb, kSystemCoverB));
  else
    draw_rectangle_inverse_cp(hole.cx, hole.cy, hole.w, hole.h);
  g.set_color(kWhite);
  g.set_alpha(1);
}

// A hint wider than the screen shrinks to fit it, and a centred one moves
// sideways just enough to stay whole.
void text(TutoAnchor a, std::string_view t) {
  Gfx& g = engine().gfx();
  g.set_font(text_font());
  const double room = W() - 2 * kTutoEdgeMargin;
  const double tw = g.text_width(t, a.scale);
  if (tw > room && tw > 0) a.scale *= room / tw;
  a = tuto_keep_on_screen(a, g.text_width(t, a.scale), W());
  g.set_alpha(1);
  g.set_halign(a.h);
  g.set_valign(a.v);
  draw_text_red_edge(a.x, a.y, t, a.scale);
}

void hint(TutoText t, const TutoAnchor& a) {
  text(a, tuto_text(t, lang_ko()));
}

/// Black on a light colour, white on a dark one.
Rgb contrast_on(Rgb c) {
  return 299 * c.r + 587 * c.g + 114 * c.b >= 128000 ? kBlack : kWhite;
}

/// Width and height of a hint text at an anchor's size.
TutoRect measure(const TutoAnchor& a, std::string_view t) {
  Gfx& g = engine().gfx();
  g.set_font(text_font());
  return tuto_text_rect(a, g.text_width(t, a.scale), g.text_height(t, a.scale));
}

/// The match's top hint under the clock, where the screen puts it, and
/// under the whole scoreboard while that hangs down (after a goal, on U).
TutoAnchor match_top_anchor(TutoText t) {
  TutoAnchor a = tuto_match_top_anchor(W());
  const SysIngame* c = match_controller();
  if (!c) return a;
  const TutoRect r = measure(a, tuto_text(t, lang_ko()));
  const double tw = r.x2 - r.x1, th = r.y2 - r.y1;
  const std::vector<Box> boxes = scoreboard_boxes(*c, W());
  // A box moved under may sit over the next one down: look again.
  for (std::size_t pass = 0; pass < boxes.size(); ++pass)
    for (const Box& b : boxes)
      if (tuto_text_rect(a, tw, th).meets(b)) a.y = b.cy + b.h / 2 + kTutoEdgeMargin;
  return a;
}

/// The grab text under the planet, kept on the screen, and above the planet
/// instead when below it would cover the joystick, the shot button, the
/// scoreboard or the clock.
TutoAnchor grab_anchor(double sx, double sy, std::string_view t) {
  const TutoRect r = measure(tuto_grab_anchor(sx, sy), t);
  const double tw = r.x2 - r.x1, th = r.y2 - r.y1;
  const int hand = gs().mainhnd;
  const Box joystick = tuto_joystick_hole(W(), H(), hand);
  std::vector<Box> keep_off{joystick, tuto_shot_hole(W(), H(), hand)};
  keep_off.push_back(tuto_grab_planet(sx, sy));
  const std::size_t board = keep_off.size();
  if (const SysIngame* c = match_controller())
    for (Box b : scoreboard_boxes(*c, W())) {
      b.w += 2 * kTutoEdgeMargin;
      b.h += 2 * kTutoEdgeMargin;
      keep_off.push_back(b);
    }
  // Every place tried has the same size of text: measured once, above.
  auto clear = [&](const TutoAnchor& a) {
    const TutoRect b = tuto_text_rect(a, tw, th);
    if (b.y1 < kTutoEdgeMargin || b.y2 > H() - kTutoEdgeMargin) return false;
    return std::none_of(keep_off.begin(), keep_off.end(), [&](const Box& k) { return b.meets(k); });
  };
  // Under the planet where it fits, else above it, else over the controls;
  // only then slid beside whatever it would cover.
  TutoAnchor over = tuto_grab_anchor_above(sx, sy);
  over.y = std::min(over.y, joystick.cy - joystick.h / 2 - kTutoEdgeMargin);
  std::vector<TutoAnchor> sides{tuto_grab_anchor(sx, sy), tuto_grab_anchor_above(sx, sy), over};
  // Then under the scoreboard, for a text too wide to pass beside it.
  for (std::size_t i = board; i < keep_off.size(); ++i) {
    TutoAnchor under = tuto_grab_anchor(sx, sy);
    under.y = keep_off[i].cy + keep_off[i].h / 2;
    sides.push_back(under);
  }
  std::vector<double> xs{sx};
  for (const Box& k : keep_off) {
    xs.push_back(k.cx + k.w / 2 + kTutoEdgeMargin + tw / 2);
    xs.push_back(k.cx - k.w / 2 - kTutoEdgeMargin - tw / 2);
  }
  for (double x : xs) {
    for (const TutoAnchor& side : sides) {
      TutoAnchor a = side;
      a.x = x;
      a = tuto_keep_on_screen(a, tw, W());
      if (clear(a)) return a;
    }
  }
  // Nowhere clear (a very small screen): at least keep it on the screen.
  TutoAnchor a = tuto_keep_on_screen(sides[0], tw, W());
  a.y = std::clamp(a.y, kTutoEdgeMargin, std::max(kTutoEdgeMargin, H() - kTutoEdgeMargin - th));
  return a;
}

/// The planet screen's top hint, moved down under the map and ball lines
/// in the top-right corner when it would reach them.
TutoAnchor below_planet_top_right(std::string_view t) {
  TutoAnchor a = tuto_top_anchor(W());
  const SysPlanet* p = engine().first<SysPlanet>();
  if (!p) return a;
  const TutoRect hint = measure(a, t);
  Gfx& g = engine().gfx();
  g.set_font(text_font());
  const std::string corner = p->map_ball_text();
  const double cw = g.text_width(corner, SysPlanet::kMapBallScale);
  const double ch = g.text_height(corner, SysPlanet::kMapBallScale);
  const double cx1 = W() - SysPlanet::kMapBallRight - cw;
  const double cy2 = SysPlanet::kMapBallTop + ch;
  if (hint.x2 > cx1 && hint.y1 < cy2) a.y = cy2 + kTutoEdgeMargin;
  return a;
}

/// The player's body and the ball, with their centre distance and the body's gravity range.
struct Grab {
  const ParPlayer* me = nullptr;
  double dist = 0, range = 0;
};
Grab grab() {
  Grab r;
  const Ball* b = match_ball();
  r.me = body_of(gs().mytid[0]);
  if (!b || !r.me) {
    r.me = nullptr;
    return r;
  }
  r.dist = point_distance(r.me->x, r.me->y, b->x, b->y);
  r.range = gpc(r.me->gvp);
  return r;
}

}  // namespace

SysTutorial* tutorial() {
  return Engine::exists() ? engine().first<SysTutorial>() : nullptr;
}

void create_tutorial() {
  if (!tutorial()) engine().create<SysTutorial>(0, 0);
}

void SysTutorial::on_create() {
  set_persistent(true);
  depth = kTutorialDepth;
  // A level chosen without the VS that should follow is asked for again.
  if (tuto_on(gs().tuto, TutoEvent::kOverlayMade)) storage_save();
  tuto3time = tuto5success = tuto7success = 0;
}

void SysTutorial::reset_grab() {
  tuto3time = 0;
  timer[kCheckTimer] = -1;
}

void SysTutorial::start_shot_check() {
  set_timer(kCheckTimer, engine().fps() / 4.0);
}

int SysTutorial::count_goal() {
  return ++tuto7success;
}

void SysTutorial::on_begin_step() {
  // The overlay keeps running under the pause menu, but the shooting check
  // must wait for the match: it stands still while the match does.
  if (timer[kCheckTimer] > 0 && in_room(kMatchRoom) && match_paused()) ++timer[kCheckTimer];
}

void SysTutorial::on_step() {
  // A profile that arrives complete (a cloud download) has nothing left to show.
  if (gs().tuto >= kTutoDone) {
    destroy();
    return;
  }
  if (in_room("rm_planet"))
    planet_step();
  else if (in_room(kMatchRoom))
    match_step();
}

void SysTutorial::planet_step() {
  const Input& in = engine().input();
  if (!in.touch_released(0)) return;
  GameState& g = gs();
  if (tuto_level_area(H()).contains(in.touch_x(0), in.touch_y(0)) &&
      tuto_on(g.tuto, TutoEvent::kLevelTapped))
    return;
  if (tuto_waits_for(g.tuto, TutoEvent::kLastHintTapped)) complete();
}

void SysTutorial::complete() {
  GameState& g = gs();
  add_money(g, kReward);
  if (g.sfxvol == 1) engine().audio().play("snd_coin");
  tuto_on(g.tuto, TutoEvent::kLastHintTapped);
  storage_save();
  show_message(tuto_text(TutoText::kComplete, lang_ko()));
  destroy();
}

void SysTutorial::match_step() {
  SysIngame* c = match_controller();
  if (!c || match_paused()) return;
  GameState& g = gs();
  keyboard_lessons();
  if (g.tuto == kTutoGrab) {
    const Grab gr = grab();
    if (gr.me && flt(gr.dist, gr.range)) ++tuto3time;
    if (tuto3time >= 3 * engine().fps()) tuto_on(g.tuto, TutoEvent::kGrabHeld);
  } else if ((g.tuto == kTutoScoreboard || g.tuto == kTutoScoreboardOpen) && g.UIstyle == 0) {
    classic_scoreboard_tap();
  } else if (g.tuto == kTutoResult) {
    // The tutorial match ends at once, through the usual end of match.
    const bool ending = c->on == 1 && c->enddo == SysIngame::Transition::kMatchEnd;
    if (c->timer_value(SysIngame::kMatchEndTimer) < 0 && !ending)
      c->set_timer(SysIngame::kMatchEndTimer, 1);
  }
}

// On a keyboard or gamepad the lessons that the touch controls pass work with
// the keys that do the same thing: W, A, S, D (or the stick) move, F (the
// pad's A or right trigger) charges and fires.
void SysTutorial::keyboard_lessons() {
  if (fne(match_alp(), 0)) return;
  const Input& in = engine().input();
  GameState& g = gs();
  const bool stick = fne(in.stick_x(), 0) || fne(in.stick_y(), 0);
  const bool steered = stick || in.key_held(Key::W) || in.key_held(Key::A) || in.key_held(Key::S) ||
                       in.key_held(Key::D);
  if (steered && tuto_on(g.tuto, TutoEvent::kSteered)) return;
  if (in.key_held(Key::F) && tuto_on(g.tuto, TutoEvent::kShotPressed)) return;
  if (tuto_waits_for(g.tuto, TutoEvent::kGaugeFilled) && in.key_released(Key::F)) {
    ParPlayer* me = body_of(g.mytid[0]);
    if (me && fge(me->sgage, sgagemin(me->speed(), me->reach(), me->shtp, me->gvp))) {
      tuto_on(g.tuto, TutoEvent::kGaugeFilled);
      start_shot_check();
    }
  }
}

// The Classic display has no scoreboard of its own to tap: its clock text
// sits where the Fancy tab does, and a tap there or U runs the same timer,
// whose end moves the lesson on.
void SysTutorial::classic_scoreboard_tap() {
  SysIngame* c = match_controller();
  if (fne(c->alp, 0)) return;
  const Input& in = engine().input();
  bool tapped = in.key_pressed(Key::U);
  for (int f = 0; f < Input::kFingers && !tapped; ++f)
    tapped = in.touch_pressed(f) && on_scoreboard_tab(W(), in.touch_x(f), in.touch_y(f));
  if (!tapped) return;
  tuto_on(gs().tuto, TutoEvent::kScoreboardTapped);
  if (!c->goal_pending() && c->timer_value(SysIngame::kScoreboardTimer) < 0)
    c->set_timer_seconds(SysIngame::kScoreboardTimer, 3);
}

void SysTutorial::on_timer(int n) {
  if (n != kCheckTimer || !tuto_waits_for(gs().tuto, TutoEvent::kShotMissed)) return;
  const Grab gr = grab();
  if (!gr.me) return;
  GameState& g = gs();
  if (fge(gr.dist, 2 * gr.range)) {
    ++tuto5success;
    tuto_on(g.tuto,
            tuto5success >= kSuccesses ? TutoEvent::kShotsCleared : TutoEvent::kShotCleared);
  } else {
    tuto_on(g.tuto, TutoEvent::kShotMissed);
  }
}

// --- drawing ---

void SysTutorial::on_draw() {
  // The system screen's map is drawn in the world pass: its hot spot's hole too.
  if (gs().tuto != kTutoMenus || !in_room("rm_system")) return;
  const SysSystem* s = engine().first<SysSystem>();
  if (s && feq(s->zoom_ratio, s->mxzoom)) veil(tuto_hot_spot_hole(s->hot_spot(1)), true);
}

void SysTutorial::on_draw_overlay() {
  Gfx& g = engine().gfx();
  const FontId font = g.font();
  if (in_room("rm_lobby"))
    draw_lobby();
  else if (in_room("rm_system"))
    draw_system();
  else if (in_room("rm_planet"))
    draw_planet();
  else if (in_room(kMatchRoom))
    draw_match();
  else if (in_room(kResultRoom))
    draw_result();
  g.set_font(font);
  g.set_color(kWhite);
  g.set_alpha(1);
}

void SysTutorial::draw_lobby() {
  const LobbyView* l = engine().first<LobbyView>();
  if (gs().tuto != kTutoMenus || !l || l->asking_nickname()) return;
  veil(lobby_box(LobbyControl::kModePanel));
  hint(l->choosing_difficulty() ? TutoText::kChooseDifficulty : TutoText::kStartSingle,
       tuto_lobby_anchor(W(), H()));
}

void SysTutorial::draw_system() {
  const SysSystem* s = engine().first<SysSystem>();
  if (gs().tuto != kTutoMenus || !s) return;
  if (gs().system == 0) {
    hint(TutoText::kChooseSystem, tuto_top_anchor(W()));
    return;
  }
  veil(s->join_box());
  hint(TutoText::kJoinSystem, tuto_corner_anchor(W(), H()));
}

void SysTutorial::draw_planet() {
  switch (gs().tuto) {
    case kTutoMenus:
      veil(tuto_level_area(H()));
      hint(TutoText::kChooseLevel, tuto_level_anchor(H()));
      break;
    case kTutoPressVs:
      veil(SysPlanet::vs_box());
      hint(TutoText::kPressVs, tuto_corner_anchor(W(), H()));
      break;
    case kTutoFinally:
      hint(TutoText::kFinally, below_planet_top_right(tuto_text(TutoText::kFinally, lang_ko())));
      break;
    default:
      break;
  }
}

void SysTutorial::draw_result() {
  const SysResult* r = engine().first<SysResult>();
  if (gs().tuto != kTutoResult || !r || !r->countup_done()) return;
  veil(SysResult::button_box(0));
  hint(TutoText::kContinue, tuto_corner_anchor(W(), H()));
}

void SysTutorial::draw_match() {
  if (!match_controller() || match_paused()) return;
  const GameState& g = gs();
  switch (g.tuto) {
    case kTutoMove: {
      const Box hole = tuto_joystick_hole(W(), H(), g.mainhnd);
      veil(hole);
      hint(TutoText::kMove, tuto_above_outer(hole, W()));
      break;
    }
    case kTutoGrab: {
      const Grab gr = grab();
      if (!gr.me) break;
      const int r = engine().fps();
      const int left = 3 * r - tuto3time;
      const int seconds = left > 0 ? (left + r - 1) / r : 0;
      const View& v = engine().view();
      const std::string t = grab_text(seconds, lang_ko());
      text(grab_anchor(gr.me->x - v.x, gr.me->y - v.y, t), t);
      break;
    }
    case kTutoShoot: {
      const Box hole = tuto_shot_hole(W(), H(), g.mainhnd);
      veil(hole);
      hint(TutoText::kShooting, tuto_above_outer(hole, W()));
      break;
    }
    case kTutoFillGauge: {
      const Grab gr = grab();
      const bool lost = gr.me && fge(gr.dist, 2 * gr.range);
      const TutoText t = lost ? TutoText::kGetBall : TutoText::kFillGauge;
      hint(t, match_top_anchor(t));
      draw_circles(tuto5success);
      break;
    }
    case kTutoShotCheck:
      draw_circles(tuto5success);
      break;
    case kTutoMakeGoal:
      hint(TutoText::kMakeGoal, match_top_anchor(TutoText::kMakeGoal));
      draw_circles(tuto7success);
      break;
    case kTutoScoreboard:
      veil(tuto_scoreboard_hole(W()));
      hint(TutoText::kScoreboard, tuto_scoreboard_anchor(W()));
      break;
    default:
      break;
  }
}

void SysTutorial::draw_circles(int count) {
  Gfx& g = engine().gfx();
  const Rgb mapcol = gs().mapcol;
  g.set_alpha(1);
  for (int i = 0; i < static_cast<int>(kTutoCircleDx.size()); ++i) {
    const double cx = W() / 2 + kTutoCircleDx[i];
    const bool lit = count >= i;
    g.set_color(lit ? kMaroon : kGrey);
    g.draw_circle(cx, kTutoCircleY - 2, kTutoCircleRadius);
    g.set_color(lit ? kRed : mapcol);
    g.draw_circle(cx, kTutoCircleY, kTutoCircleRadius);
  }
  g.set_font(text_font());
  g.set_halign(HAlign::Center);
  g.set_valign(VAlign::Middle);
  // A lit circle's red fill carries its digit in `mapcol`; an unlit circle is
  // filled with `mapcol` itself, so its digit takes the colour that stands out on it.
  for (int i = 0; i < static_cast<int>(kTutoCircleDx.size()); ++i) {
    g.set_color(count >= i ? mapcol : contrast_on(mapcol));
    g.draw_text(W() / 2 + kTutoCircleDx[i], kTutoCircleY + 2, std::to_string(i + 1),
                kTutoSmallScale, kTutoSmallScale);
  }
}

}  // namespace ok

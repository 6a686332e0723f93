/*
 * Runs a match from room entry to the result screen. Creation sets up the view, controls, physics
 * world, arena and two bodies, and a timer finishes the setup a frame later. Steps then move the
 * camera, the Fancy scoreboard and the clock, but only while the fade level `alp` is 0. The clock
 * and timers do not change quarter or end the match themselves: they set `on` and `enddo`, and the
 * overlay pass raises the fade and runs the transition once it is full. Scores, clock and body
 * handles live in the shared GameState.
 */
#include "match/sys_ingame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "match/arena.h"
#include "match/ball.h"
#include "match/block.h"
#include "match/goal.h"
#include "match/match_hooks.h"
#include "match/match_texts.h"
#include "match/net_match.h"
#include "match/par_player.h"
#include "match/par_ui.h"
#include "match/sys_pitch.h"
#include "platform/context.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/reals.h"
#include "platform/services.h"
#include "rules/catalogue.h"
#include "state/game_state.h"
#include "state/saves.h"
#include "state/tutorial_steps.h"
#include "ui/menu_kit.h"

namespace ok {
namespace {
// Match length in real minutes; with two quarters of 20 game-minutes a
// game-minute lasts 180 frames.
constexpr double kMatchMinutes = 2;
constexpr int kQuarterMinutes = 20;

// Code points of a UTF-8 text (names are padded by characters, not bytes).
std::size_t char_count(const std::string& s) {
  // Bytes of the form 10xxxxxx continue a character and are skipped, so the two bytes of "é" count
  // as one.
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Never cuts: "3" padded to 2 becomes "3 ", and a longer text comes back unchanged.
std::string pad_right(const std::string& s, std::size_t n) {
  const std::size_t c = char_count(s);
  return c >= n ? s : s + std::string(n - c, ' ');
}

std::string pad_left(const std::string& s, std::size_t n) {
  const std::size_t c = char_count(s);
  return c >= n ? s : std::string(n - c, ' ') + s;
}

std::string two_digits(long long v) {
  return (v >= 0 && v < 10 ? "0" : "") + std::to_string(v);
}
}  // namespace

SysIngame* match_controller() {
  return SysIngame::current();
}

double match_alp() {
  const SysIngame* c = match_controller();
  return c ? c->alp : 0.0;
}

ParPlayer* body_of(ObjId id) {
  return engine().find_as<ParPlayer>(id);
}

bool SysIngame::fancy() const {
  return gs().UIstyle == 1;
}

bool SysIngame::goal_pending() const {
  const Ball* b = match_ball();
  return b && b->goal_timer_running();
}

namespace {
struct CurrentIngame {
  SysIngame* object = nullptr;
};
}  // namespace

SysIngame*& SysIngame::current_slot() {
  return Context::current().get<CurrentIngame>().object;
}

SysIngame::~SysIngame() {
  // Clears the slot only if it still names this object, so a controller registered since then
  // stays in place.
  if (current_slot() == this) current_slot() = nullptr;
}

void SysIngame::on_destroy() {
  if (current_slot() == this) current_slot() = nullptr;
}

void SysIngame::on_create() {
  current_slot() = this;
  Engine& e = engine();
  GameState& g = gs();
  // The display lies over the pitch, goals, bodies and ball.
  depth = -1000;

  if (e.device().online()) e.services().ads.load();

  // A link match is no career match: it leaves the saved flag alone.
  const NetMatch* net = net_match();
  if (!net) {
    g.state = 1;
    state_save();
  }

  if (tuto_on(g.tuto, TutoEvent::kMatchStarted)) {
    if (match_hooks().reset_tutorial_grab) match_hooks().reset_tutorial_grab();
  }

  const double w = e.room_width(), h = e.room_height();
  alp = kFadeFull;
  on = 0;
  enddo = Transition::kOpening;
  x = w / 2;
  y = h / 2;
  csp = g.cmspd;
  UIy = kBoardHidden;
  accel = 0;
  tdraw1 = tdraw2 = pdraw1 = pdraw2 = "";
  mdraw = sdraw = "00";

  // The view shows the visible area and follows the camera point.
  View& v = e.view();
  v.w = g.defw > 0 ? g.defw : e.gfx().width();
  v.h = g.defh > 0 ? g.defh : e.gfx().height();
  v.port_w = static_cast<int>(v.w);
  v.port_h = static_cast<int>(v.h);
  v.follow = id();

  ControlPositions cp;
  cp.pause_x = v.w - 30;
  cp.pause_y = 29;
  // mainhnd mirrors the two controls: in a view 800 wide, 0 puts the joystick at 701 and the shot
  // button at 99, and 1 swaps them.
  cp.joy_x = v.w - 99 - (v.w - 198) * g.mainhnd;
  cp.joy_y = v.h - 99;
  cp.shot_x = 99 + (v.w - 198) * g.mainhnd;
  cp.shot_y = v.h - 24;
  if (match_hooks().create_controls) match_hooks().create_controls(cp);

  // The extra 60 frames equal the opening fade, 1.5 / 0.025, during which scoreboard_step does not
  // run, so the board still gets its three seconds of play.
  if (fancy()) set_timer(kScoreboardTimer, 3 * e.fps() + 60);

  if (match_hooks().create_ai && !net) match_hooks().create_ai();

  PhysicsWorld& world = e.create_physics();
  world.set_fps(e.fps());

  e.create<SysPitch>(0, 0);
  build_arena();

  g.point1 = g.point2 = 0;
  g.minute = 0;
  g.second = 0;
  g.quarter = 1;
  g.tquarter = 2;
  // Game-seconds per step: 2 minutes at 60 frames per second are 7200 frames, or 180 for each of
  // the 40 game-minutes, so the clock gains 60 / 180, a third of a second.
  g.tratio = 60.0 / (kMatchMinutes * 3600.0 / (g.tquarter * kQuarterMinutes));

  set_timer(kSetupTimer, 1);

  lang_goal = tr(kMatchTexts.goal);
  lang_warning = tr(kMatchTexts.warning);
}

void SysIngame::build_arena() {
  Engine& e = engine();
  GameState& g = gs();
  const int w = e.room_width(), h = e.room_height();
  for (const WallSquare& s : wall_segments(w, h)) e.create<Block>(s.x, s.y);

  e.create<Goal1>(0, h / 2.0);
  e.create<Goal2>(w, h / 2.0);
  e.create<Ball>(w / 2.0, h / 2.0);
  auto& p1 = e.create<Player1>(w / 2.0 - kKickoffOffset, h / 2.0);
  auto& p2 = e.create<Player2>(w / 2.0 + kKickoffOffset, h / 2.0);

  // In a link match the client steers player2; its opponent is the other
  // player's planet.
  const NetMatch* net = net_match();
  ParPlayer& mine = net && net->client ? static_cast<ParPlayer&>(p2) : p1;
  ParPlayer& theirs = net && net->client ? static_cast<ParPlayer&>(p1) : p2;
  g.hoa = 1;
  // run_transition and change_ends find the bodies through these handles, since the body each side
  // owns changes with the ends.
  g.mytid[0] = mine.id();
  g.optid[0] = theirs.id();
  g.mytimg[0] = g.meplanet;
  g.optimg[0] = net ? net->peer_kind : g.planet;
  g.mytnick[0] = g.nick;
  g.optnick[0] = net ? net->peer_nick : std::string(planet_name(g.optimg[0]));

  // Left body first on every side: the physics world must be built in the
  // same order on both copies of a link match.
  for (ParPlayer* p : {static_cast<ParPlayer*>(&p1), static_cast<ParPlayer*>(&p2)}) {
    const bool me = p == &mine;
    p->kind = me ? g.mytimg[0] : g.optimg[0];
    ptf(p->kind, *p);
    p->ndraw = me ? g.mytnick[0] : g.optnick[0];
  }
}

// Runs once the ball, goals and controls exist. The fixture passes through mtf with the pitch,
// then btf with the ball, before the ball is rebuilt from it. A link match takes both choices from
// the link instead of the local settings.
void SysIngame::deferred_setup() {
  GameState& g = gs();
  const NetMatch* net = net_match();
  if (Ball* b = match_ball()) {
    BallFixture fix;
    mtf(net ? net->pitch : g.pitch, fix);
    btf(net ? net->ball : g.ball, *b, fix);
    b->rebuild_fixture(fix);
  }
  const int frame = g.mapcol == kWhite ? 0 : 1;
  for (ParGoal* goal : engine().all<ParGoal>()) goal->image_frame = frame;
  for (ParUI* ui : engine().all<ParUI>()) ui->image_frame = frame;
  if (fancy()) {
    refresh_names();
    refresh_scores();
  }
}

void SysIngame::on_timer(int n) {
  switch (n) {
    case kSetupTimer:
      deferred_setup();
      break;
    case kScoreboardTimer:
      tuto_on(gs().tuto, TutoEvent::kScoreboardClosed);
      break;
    case kMatchEndTimer:
      on = 1;
      enddo = Transition::kMatchEnd;
      break;
    default:
      break;
  }
}

void SysIngame::on_step() {
  if (fne(alp, 0)) return;
  Engine& e = engine();
  GameState& g = gs();
  if (PhysicsWorld* w = e.physics()) w->set_fps(e.fps());

  if (const Ball* b = match_ball()) {
    if (fne(x, b->x) || fne(y, b->y)) {
      // Covers a fixed share of the remaining distance: with csp 20, a ball 100 away moves the
      // camera by 5, then by 4.75, so it eases in.
      x += (b->x - x) / csp;
      y += (b->y - y) / csp;
    }
  }

  if (fancy()) scoreboard_step();

  // The tutorial's lesson steps hold the clock.
  if (tutorial_match_lesson(g.tuto)) return;
  clock_step();
}

void SysIngame::scoreboard_step() {
  Engine& e = engine();
  GameState& g = gs();
  const bool board_timer = timer[kScoreboardTimer] >= 0;
  if (goal_pending() || board_timer) {
    // The drop accelerates: from -146 the offset goes to -140, then -133.9, and the two thresholds
    // add more speed before it is clamped at 0.
    UIy += 6 + accel;
    accel += 0.1;
    if (fgt(UIy, -97.82)) accel += 0.2;
    if (fgt(UIy, -48.18)) accel += 0.3;
    UIy = std::min(0.0, UIy);
  } else {
    UIy = kBoardHidden;
    accel = 0;
  }

  // A tap on the clock panel (where it sits while the board is hidden) or U.
  const Input& in = e.input();
  const double xc = e.view().w / 2;
  bool tapped = in.key_pressed(Key::U);
  for (int f = 0; f < Input::kFingers && !tapped; ++f) {
    if (!in.touch_pressed(f)) continue;
    const double tx = in.touch_x(f), ty = in.touch_y(f);
    tapped = fge(tx, xc - 98) && fle(tx, xc + 97) && fge(ty, 0) && fle(ty, 60);
  }
  if (tapped) {
    tuto_on(g.tuto, TutoEvent::kScoreboardTapped);
    // A tap while the board is already down does not prolong its stay.
    if (!goal_pending() && timer[kScoreboardTimer] < 0) set_timer_seconds(kScoreboardTimer, 3);
  }
}

void SysIngame::clock_step() {
  GameState& g = gs();
  const int total = g.tquarter * kQuarterMinutes;
  if (g.minute >= total) return;
  if (!goal_pending()) {
    g.second += g.tratio;
    if (fancy()) refresh_second();
  }
  // The last quarter's clock stops at 19:59.
  if (g.minute >= total - 1 && fge(g.second, 59)) {
    g.second = 59;
    // The seconds are held at 59, so later steps can come here again; testing for an idle
    // (negative) timer keeps it from being restarted.
    if (timer[kMatchEndTimer] < 0) set_timer(kMatchEndTimer, 1);
  }
  if (fge(g.second, 60)) {
    g.second = 0;
    g.minute += 1;
    if (fancy()) {
      refresh_minute();
      refresh_second();
    }
  }
  // At minute 20 of quarter 1, 20 - 0 reaches 20 and the fade starts. Once the transition has
  // moved to quarter 2 the difference is 0, so it does not trigger again. The last quarter ends by
  // the timer above instead.
  if (g.minute - (g.quarter - 1) * kQuarterMinutes >= kQuarterMinutes) {
    on = 1;
    enddo = Transition::kQuarterEnd;
  }
}

void SysIngame::on_draw() {
  if (match_hooks().draw_world) match_hooks().draw_world(*this);
}

void SysIngame::on_draw_overlay() {
  if (fne(alp, 0))
    for (ParCollision* c : engine().all<ParCollision>()) c->freeze();

  // Tested before alp changes, so the transition waits for the pass after the one that reached
  // 1.5. The fade has then been full for a pass before bodies and camera jump.
  if (feq(alp, kFadeFull) && on == 1) {
    run_transition();
    on = 0;
  }

  alp += on == 1 ? kFadeStep : -kFadeStep;
  // The clamps give exact end values despite rounding in the summed steps; on_step relies on 0 and
  // the test above on 1.5.
  if (fle(alp, 0)) alp = 0;
  if (fge(alp, kFadeFull)) alp = kFadeFull;

  if (match_hooks().draw_overlay) {
    match_hooks().draw_overlay(*this);
  } else if (fne(alp, 0)) {
    Gfx& g = engine().gfx();
    const Rgb col = g.color();
    const double a = g.alpha();
    g.set_color(kBlack);
    // Levels from 1 to 1.5 are all solid black, which gives about 20 dark passes on either side of
    // the transition.
    g.set_alpha(std::min(1.0, alp));
    g.draw_rect(0, 0, g.width(), g.height());
    g.set_color(col);
    g.set_alpha(a);
  }
}

void SysIngame::run_transition() {
  GameState& g = gs();
  switch (enddo) {
    case Transition::kKickOff:
      tuto_on(g.tuto, TutoEvent::kKickOff);
      resp();
      if (fancy()) {
        UIy = kBoardHidden;
        accel = 0;
      }
      break;
    case Transition::kQuarterEnd:
      // The quarter advances first so that refresh_minute shows 20 - 20 as "00"; names and scores
      // are rebuilt only after change_ends has altered them.
      g.quarter += 1;
      resp();
      change_ends();
      if (fancy()) {
        UIy = kBoardHidden;
        accel = 0;
        refresh_names();
        refresh_scores();
        refresh_minute();
        refresh_second();
        set_timer(kScoreboardTimer, 3 * engine().fps() + 60);
      }
      break;
    case Transition::kMatchEnd: {
      if (net_match()) {
        if (match_hooks().net_match_over) match_hooks().net_match_over();
        break;
      }
      // The cleared flag and the payout go to disk in one commit.
      SaveGroup group;
      g.state = 0;
      state_save();
      if (match_hooks().compute_reward) {
        const ParPlayer* p1 = engine().first<Player1>();
        // Looked up by handle because change_ends moves the opponent to the other body. If the
        // body is gone, the stats stay 0.
        const ParPlayer* opp = body_of(g.optid[0]);
        std::array<double, kStats> stats{};
        if (opp) stats = {opp->spp, opp->mxspp, opp->gvp, opp->fnsp, opp->shtp};
        match_hooks().compute_reward(p1 ? p1->id() : kNoObj, stats);
      }
      group.commit();
      engine().goto_room("rm_result");
      break;
    }
    default:
      break;
  }
}

void SysIngame::resp() {
  Engine& e = engine();
  for (ParCollision* c : e.all<ParCollision>()) c->reset_to_kickoff();
  // The camera jumps to the centre under the full fade; left to on_step, it would drift there
  // after play resumed.
  x = e.room_width() / 2.0;
  y = e.room_height() / 2.0;
  for (ParPlayer* p : e.all<ParPlayer>()) {
    p->sgage = 0;
    p->term = 0;
    p->set_timer(ParPlayer::kReaimTimer, 1);
  }
  // The AI is found by name and waits 120 frames at 60 per second, which includes the 60 of the
  // fade clearing. Without an AI object nothing happens.
  for (Object* o : e.objects())
    if (o->name() == "sys_ai") o->set_timer(kAiStartDelayTimer, e.fps() + 60);
}

// The two body objects stay on their sides. Their handles swap owners, then each body takes its
// new owner's planet and name, and ptf is applied to the new kind. Scores belong to the side, so
// 2-1 becomes 1-2.
void SysIngame::change_ends() {
  GameState& g = gs();
  for (int i = 0; i < kBodiesPerSide; ++i) std::swap(g.mytid[i], g.optid[i]);
  ParPlayer* me = body_of(g.mytid[0]);
  ParPlayer* opp = body_of(g.optid[0]);
  if (me) {
    me->kind = g.mytimg[0];
    me->ndraw = g.mytnick[0];
    ptf(me->kind, *me);
  }
  if (opp) {
    opp->kind = g.optimg[0];
    opp->ndraw = g.optnick[0];
    ptf(opp->kind, *opp);
  }
  std::swap(g.point1, g.point2);
}

void SysIngame::refresh_names() {
  const ParPlayer* p1 = engine().first<Player1>();
  const ParPlayer* p2 = engine().first<Player2>();
  tdraw1 = pad_right(p1 ? p1->title : std::string(), 8);
  tdraw2 = pad_left(p2 ? p2->title : std::string(), 8);
}

void SysIngame::refresh_scores() {
  pdraw1 = pad_right(std::to_string(gs().point1), 2);
  pdraw2 = pad_left(std::to_string(gs().point2), 2);
}

void SysIngame::refresh_minute() {
  const GameState& g = gs();
  // Minutes count within the quarter: minute 27 in quarter 2 shows as "07".
  mdraw = two_digits(g.minute - (g.quarter - 1) * kQuarterMinutes);
}

void SysIngame::refresh_second() {
  sdraw = two_digits(round_even_ll(gs().second));
}

}  // namespace ok

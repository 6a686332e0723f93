#include "ai/sys_ai.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "ai/ai_levels.h"
#include "match/arena.h"
#include "match/ball.h"
#include "match/formulas.h"
#include "match/goal.h"
#include "match/par_player.h"
#include "match/sys_ingame.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/reals.h"
#include "state/game_state.h"

namespace ok {
namespace {

// The pushes of one frame. Each kind is counted rather than summed on the
// spot, so that taking a push back cancels it exactly, even when the same
// push is taken back twice in a frame.
enum PushKind { kChase, kCut, kWander, kKeep, kGoal, kDodge, kPushKinds };

struct Pushes {
  std::array<double, kPushKinds> dir{};
  std::array<int, kPushKinds> n{};

  void push(PushKind k, double d) {
    dir[k] = d;
    n[k] += 1;
  }
  void take_back(PushKind k) { n[k] -= 1; }

  void apply(ParPlayer& b) const {
    const double step = rpc(b.spp);
    double vx = b.vx(), vy = b.vy();
    for (int k = 0; k < kPushKinds; ++k) {
      if (n[k] == 0) continue;
      vx += n[k] * lengthdir_x(step, dir[k]);
      vy += n[k] * lengthdir_y(step, dir[k]);
    }
    b.set_velocity(vx, vy);
  }
};

struct Point {
  double x, y;
};

Point goal_point(bool left) {
  Engine& e = engine();
  const Object* g = left ? static_cast<Object*>(e.first<Goal1>()) : e.first<Goal2>();
  if (g) return {g->x, g->y};
  return {left ? 0.0 : static_cast<double>(e.room_width()), e.room_height() / 2.0};
}

ParPlayer* other_body(const ParPlayer& b) {
  for (ParPlayer* p : engine().all<ParPlayer>())
    if (p != &b) return p;
  return nullptr;
}

double dist(double x1, double y1, double x2, double y2) {
  return point_distance(x1, y1, x2, y2);
}

// What one frame's decisions look at: the level, the body the AI drives, the
// other body, the ball and the sides (they change at the change of ends).
struct Situation {
  const AiLevel& lv;
  ParPlayer& b;
  ParPlayer& o;
  Ball& ball;
  Rng& rng;
  double fr;
  bool is_left;
  Point attack, own;
  bool ahead;  // on the scoreboard
  /// The other body holds the ball by the stricter centre test.
  bool o_holds;
  /// Frames the hold counter counts as young.
  double young;
};

Situation read_situation(const AiLevel& lv, ParPlayer& b, ParPlayer& o, Ball& ball, Rng& rng,
                         double fr) {
  const GameState& g = gs();
  const bool is_left = dynamic_cast<Player1*>(&b) != nullptr;
  const int myscore = is_left ? g.point1 : g.point2;
  const int opscore = is_left ? g.point2 : g.point1;
  return {lv,
          b,
          o,
          ball,
          rng,
          fr,
          is_left,
          goal_point(!is_left),
          goal_point(is_left),
          myscore > opscore,
          flt(dist(o.x, o.y, ball.x, ball.y), gpc(o.gvp)),
          3 * fr};
}

/// Hold-back after a kick-off, with a ragged start; `k` is the start-delay timer.
bool held_back_after_kick_off(const AiLevel& lv, Rng& rng, double fr, int k) {
  if (!lv.hold_back) return false;
  const double t = lv.hold_base + rng.uniform(lv.hold_lo, lv.hold_hi);
  return k >= 0 && fle(t * fr, k) && k <= fr;
}

/// Re-aims on the last frame of the body's re-aim cycle.
void reaim(const AiLevel& lv, ParPlayer& b, Rng& rng) {
  if (lv.aim_error <= 0 || b.timer[ParPlayer::kReaimTimer] != 1) return;
  b.error = rng.uniform(-lv.aim_error, lv.aim_error);
  if (lv.hold_grace) b.rdir = rng.uniform(0, 360);
}

/// Cut-off: ahead, and the other body would reach the ball first. True when it cuts.
bool cut_off(const Situation& s, Pushes& p) {
  if (!s.lv.cut_off || !s.ahead) return false;
  const ParPlayer &b = s.b, &o = s.o;
  const double opdis = dist(o.x, o.y, s.ball.x, s.ball.y) - gpc(o.gvp);
  const double idis = dist(b.x, b.y, s.ball.x, s.ball.y) - gpc(b.gvp);
  if (!fgt(idis / rpc(b.mxspp), opdis / rpc(o.mxspp))) return false;
  const double ahead = gpc(b.gvp) + s.ball.r;
  const double tx = o.x + lengthdir_x(ahead, o.mydir);
  const double ty = o.y + lengthdir_y(ahead, o.mydir);
  p.take_back(kChase);
  p.push(kCut, point_direction(b.x, b.y, tx, ty) + s.lv.err_cut * b.error);
  return true;
}

/// Guards the own goal when the other body carries the ball close to it.
void guard_own_goal(const Situation& s, Pushes& p, bool cut) {
  const ParPlayer& o = s.o;
  ParPlayer& b = s.b;
  if (s.lv.guard_radius <= 0 || !s.o_holds ||
      !flt(dist(o.x, o.y, s.own.x, s.own.y), s.lv.guard_radius))
    return;
  if (s.ahead) {
    p.take_back(cut ? kCut : kChase);
    const double rkeep = (s.is_left ? 0.0 : 180.0) + s.rng.uniform(-45, 45);
    const double kx = s.own.x + lengthdir_x(100, rkeep);
    const double ky = s.own.y + lengthdir_y(100, rkeep);
    p.push(kKeep, point_direction(b.x, b.y, kx, ky) + s.lv.err_guard * b.error);
  }
  // Arm a clearance; it only fires if the ball is won before it runs out.
  if (b.timer[ParPlayer::kAiShotTimer] < 0) {
    const double s0 = sgagemin(b);
    const double gauge = s.rng.uniform(s0, std::min(100.0, s0 + 20));
    b.set_timer(ParPlayer::kAiShotTimer, 1 + std::max(6.0, gauge / 10));
  }
}

/// Attacks with the ball: heads for the goal (dodging the other body), charges
/// an armed shot and arms one within shooting range.
void attack_with_ball(const Situation& s, Pushes& p) {
  ParPlayer& b = s.b;
  const ParPlayer& o = s.o;
  const AiLevel& lv = s.lv;
  if (lv.hold_grace && fle(std::abs(b.term), s.young)) {
    b.sgage = 0;
    b.timer[ParPlayer::kAiShotTimer] = -1;
    return;
  }
  if (!s.o_holds) {
    p.take_back(kChase);
    p.push(kGoal, point_direction(b.x, b.y, s.attack.x, s.attack.y) + lv.err_goal * b.error);
    if (lv.dodge > 0 &&
        flt(square_distance(b.x, b.y, kBodySquare, o.x, o.y), lv.dodge * gpc(o.gvp)))
      p.push(kDodge, point_direction(o.x, o.y, b.x, b.y) + lv.err_dodge * b.error);
  }
  const int count = b.timer[ParPlayer::kAiShotTimer];
  if (count >= 0) b.sgage = charge_step(b.sgage);
  if (count == 0) b.set_timer(ParPlayer::kShotTimer, 1);

  const double d = square_distance(b.x, b.y, kBodySquare, s.attack.x, s.attack.y);
  if (flt(d, lv.shoot_radius) && !s.ball.goal_timer_running() && count < 0 &&
      s.rng.whole(s.fr / 6 * d / lv.shoot_radius) == 0) {
    const double gauge = sgagemin(b);
    b.set_timer(ParPlayer::kAiShotTimer, 1 + s.rng.uniform(gauge / 10, 46));
  }
}

}  // namespace

double sgagemin(const ParPlayer& body) {
  return sgagemin(body.speed(), body.reach(), body.shtp, body.gvp);
}

void create_match_ai() {
  engine().create<SysAi>(0, 0);
}

void SysAi::on_create() {
  set_timer(kStartDelayTimer, engine().fps() + 60);
}

void SysAi::on_step() {
  // Frozen during every fade.
  if (fne(match_alp(), 0)) return;
  Engine& e = engine();
  GameState& g = gs();
  const AiLevel* lv = ai_level(g.diff * 3 + g.lv);
  if (!lv) return;
  ParPlayer* b = body_of(g.optid[0]);
  ParPlayer* o = b ? other_body(*b) : nullptr;
  Ball* ball = match_ball();
  if (!b || !o || !ball || !e.physics()) return;
  Rng& rng = e.device().game_rng();
  const double fr = e.fps();
  if (held_back_after_kick_off(*lv, rng, fr, timer[kStartDelayTimer])) return;
  reaim(*lv, *b, rng);

  const Situation s = read_situation(*lv, *b, *o, *ball, rng, fr);
  if (lv->hold_grace) b->term = s.o_holds ? std::max(b->term, 0) + 1 : std::min(b->term, 0) - 1;

  Pushes p;
  // Chase the ball.
  p.push(kChase, point_direction(b->x, b->y, ball->x, ball->y) + lv->err_chase * b->error);
  const bool cut = cut_off(s, p);
  // Wander near the ball while the hold counter is young.
  if (lv->hold_grace && fle(std::abs(b->term), s.young) && flt(b->reach(), 150)) {
    p.take_back(kChase);
    p.push(kWander, b->rdir);
  }
  guard_own_goal(s, p, cut);
  if (b->holds_ball()) attack_with_ball(s, p);
  p.apply(*b);
}

}  // namespace ok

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

  // Hold-back after a kick-off, with a ragged start.
  if (lv->hold_back) {
    const double t = lv->hold_base + rng.uniform(lv->hold_lo, lv->hold_hi);
    const int k = timer[kStartDelayTimer];
    if (k >= 0 && fle(t * fr, k) && k <= fr) return;
  }

  const double tmptim = 3 * fr;

  // Re-aim on the last frame of the body's re-aim cycle.
  if (lv->aim_error > 0 && b->timer[ParPlayer::kReaimTimer] == 1) {
    b->error = rng.uniform(-lv->aim_error, lv->aim_error);
    if (lv->hold_grace) b->rdir = rng.uniform(0, 360);
  }

  // Sides, from the body driven now (they change at the change of ends).
  const bool is_left = dynamic_cast<Player1*>(b) != nullptr;
  const Point attack = goal_point(!is_left);
  const Point own = goal_point(is_left);
  const int myscore = is_left ? g.point1 : g.point2;
  const int opscore = is_left ? g.point2 : g.point1;

  // The other body holds the ball by the stricter centre test.
  const bool o_holds = flt(dist(o->x, o->y, ball->x, ball->y), gpc(o->gvp));

  if (lv->hold_grace) b->term = o_holds ? std::max(b->term, 0) + 1 : std::min(b->term, 0) - 1;

  double opdis = 0, idis = 0;
  if (lv->cut_off) {
    opdis = dist(o->x, o->y, ball->x, ball->y) - gpc(o->gvp);
    idis = dist(b->x, b->y, ball->x, ball->y) - gpc(b->gvp);
  }

  Pushes p;
  // Chase the ball.
  p.push(kChase, point_direction(b->x, b->y, ball->x, ball->y) + lv->err_chase * b->error);

  // Cut-off: ahead, and the other body would reach the ball first.
  bool cut = false;
  if (lv->cut_off && myscore > opscore && fgt(idis / rpc(b->mxspp), opdis / rpc(o->mxspp))) {
    const double ahead = gpc(b->gvp) + ball->r;
    const double tx = o->x + lengthdir_x(ahead, o->mydir);
    const double ty = o->y + lengthdir_y(ahead, o->mydir);
    p.take_back(kChase);
    p.push(kCut, point_direction(b->x, b->y, tx, ty) + lv->err_cut * b->error);
    cut = true;
  }

  // Wander near the ball while the hold counter is young.
  if (lv->hold_grace && fle(std::abs(b->term), tmptim) && flt(b->reach(), 150)) {
    p.take_back(kChase);
    p.push(kWander, b->rdir);
  }

  // Guard the own goal when the other body carries the ball close to it.
  if (lv->guard_radius > 0 && o_holds && flt(dist(o->x, o->y, own.x, own.y), lv->guard_radius)) {
    if (myscore > opscore) {
      p.take_back(cut ? kCut : kChase);
      const double rkeep = (is_left ? 0.0 : 180.0) + rng.uniform(-45, 45);
      const double kx = own.x + lengthdir_x(100, rkeep);
      const double ky = own.y + lengthdir_y(100, rkeep);
      p.push(kKeep, point_direction(b->x, b->y, kx, ky) + lv->err_guard * b->error);
    }
    // Arm a clearance; it only fires if the ball is won before it runs out.
    if (b->timer[ParPlayer::kAiShotTimer] < 0) {
      const double s0 = sgagemin(*b);
      const double s = rng.uniform(s0, std::min(100.0, s0 + 20));
      b->set_timer(ParPlayer::kAiShotTimer, 1 + std::max(6.0, s / 10));
    }
  }

  // Attack with the ball.
  if (b->holds_ball()) {
    if (lv->hold_grace && fle(std::abs(b->term), tmptim)) {
      b->sgage = 0;
      b->timer[ParPlayer::kAiShotTimer] = -1;
      p.apply(*b);
      return;
    }
    if (!o_holds) {
      p.take_back(kChase);
      p.push(kGoal, point_direction(b->x, b->y, attack.x, attack.y) + lv->err_goal * b->error);
      if (lv->dodge > 0 &&
          flt(square_distance(b->x, b->y, kBodySquare, o->x, o->y), lv->dodge * gpc(o->gvp)))
        p.push(kDodge, point_direction(o->x, o->y, b->x, b->y) + lv->err_dodge * b->error);
    }
    const int count = b->timer[ParPlayer::kAiShotTimer];
    if (count >= 0) b->sgage = charge_step(b->sgage);
    if (count == 0) b->set_timer(ParPlayer::kShotTimer, 1);

    const double d = square_distance(b->x, b->y, kBodySquare, attack.x, attack.y);
    if (flt(d, lv->shoot_radius) && !ball->goal_timer_running() && count < 0 &&
        rng.whole(fr / 6 * d / lv->shoot_radius) == 0) {
      const double s = sgagemin(*b);
      b->set_timer(ParPlayer::kAiShotTimer, 1 + rng.uniform(s / 10, 46));
    }
  }

  p.apply(*b);
}

}  // namespace ok

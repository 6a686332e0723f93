/*
 * Runs the ball's part of a match frame. At the start of a step its position decides whether it
 * lies in a goal notch; entering one slows it, and a goal adds a point and starts the timer that
 * later asks the match controller for a kick-off. The end of the step listens for wall contact.
 * `dly` remembers the notch entry between frames, and the timer itself serves as the lock against
 * a second goal.
 */
#include "match/ball.h"

#include "match/arena.h"
#include "match/block.h"
#include "match/match_hooks.h"
#include "match/par_player.h"
#include "match/sys_ingame.h"
#include "platform/context.h"
#include "platform/engine.h"
#include "platform/reals.h"
#include "state/game_state.h"
#include "state/tutorial_steps.h"

namespace ok {
namespace {
constexpr double kNetSoundSpeed = 14.3;
constexpr double kPostSoundSpeed = 7;
constexpr double kNetDamping = 0.25;
}  // namespace

namespace {
struct CurrentBall {
  Ball* object = nullptr;
};
}  // namespace

Ball*& Ball::current_slot() {
  return Context::current().get<CurrentBall>().object;
}

// The slot is cleared only while it still names this ball, so a newer ball that registered itself
// in on_create stays current when an older one goes.
Ball::~Ball() {
  if (current_slot() == this) current_slot() = nullptr;
}

void Ball::on_destroy() {
  if (current_slot() == this) current_slot() = nullptr;
  ParCollision::on_destroy();
}

void Ball::on_create() {
  current_slot() = this;
  start_x = prev_x = x;
  start_y = prev_y = y;
  Gfx& g = engine().gfx();
  r = g.sprite_info(g.sprite("spr_ball")).w / 2.0;
  if (PhysicsWorld* w = world()) {
    body = w->create_body(PhysicsWorld::BodyType::Dynamic, x, y, id());
    rebuild_fixture(BallFixture{});
  }
}

void Ball::rebuild_fixture(const BallFixture& fix) {
  PhysicsWorld* w = world();
  if (!w || !w->exists(body)) return;
  // Without this the new circle would join the old one instead of replacing it.
  w->clear_fixtures(body);
  w->add_circle(body, r - 1, fix.density, fix.restitution, fix.friction);
  w->set_linear_damping(body, fix.linear_damping);
  w->set_angular_damping(body, fix.angular_damping);
}

void Ball::on_begin_step() {
  if (fne(match_alp(), 0)) return;
  const bool in_y = fge(y, kNotchTop) && fle(y, kNotchBottom);
  // The whole ball must be past the line: with r = 12 the left notch needs x from 0 to 38.
  const bool left = in_y && fge(x, 0) && fle(x, kGoalLineLeft - r);
  const bool right = in_y && fge(x, kGoalLineRight + r) && fle(x, kArenaW);
  if (!left && !right) {
    dly = 0;
    return;
  }
  if (dly == 0) {
    dly = 1;
    // Tested before the damping, which cuts a speed of 16 to 4, below the threshold.
    if (gs().sfxvol == 1 && fgt(speed(), kNetSoundSpeed)) engine().audio().play("snd_net", -11);
    if (PhysicsWorld* w = world()) {
      w->set_velocity(body, vx() * kNetDamping, vy() * kNetDamping);
      w->set_angular_velocity_dps(body, w->angular_velocity_dps(body) * kNetDamping);
    }
  }
  // Reached on every frame in the notch; score() starts the timer, so a resting ball counts once.
  if (!goal_timer_running()) score(left);
}

void Ball::score(bool left_notch) {
  GameState& g = gs();
  // A ball in the left notch is a goal for the right body, and the other way round.
  const char* scorer = left_notch ? "player2" : "player1";
  if (tuto_waits_for(g.tuto, TutoEvent::kThirdGoal)) {
    const ParPlayer* me = body_of(g.mytid[0]);
    if (me && me->name() == scorer && match_hooks().count_tutorial_goal) {
      if (match_hooks().count_tutorial_goal() >= 3) tuto_on(g.tuto, TutoEvent::kThirdGoal);
    }
  }
  if (left_notch)
    g.point2 += 1;
  else
    g.point1 += 1;
  if (SysIngame* c = match_controller(); c && g.UIstyle == 1) c->refresh_scores();
  set_timer_seconds(kGoalTimer, 3);
}

void Ball::on_timer(int n) {
  if (n != kGoalTimer) return;
  if (SysIngame* c = match_controller()) {
    c->on = 1;
    c->enddo = SysIngame::Transition::kKickOff;
  }
}

void Ball::on_end_step() {
  ParCollision::on_end_step();
  if (gs().sfxvol != 1) return;
  PhysicsWorld* w = world();
  if (!w || !fgt(speed(), kPostSoundSpeed)) return;
  for (PhysicsWorld::BodyId other : w->touching_bodies(body)) {
    // Touching planets fail this cast; the first wall ends the search, giving one sound per frame
    // at most.
    if (dynamic_cast<Block*>(engine().find(w->user(other)))) {
      engine().audio().play("snd_post", -10);
      return;
    }
  }
}

void Ball::on_draw() {
  Gfx& g = engine().gfx();
  const int ellipse = g.sprite("spr_ellipse");
  const int w = g.sprite_info(ellipse).w;
  // With r = 12 the rim is drawn 34 px wide, showing 5 px around the ball.
  const double sc = w > 0 ? 2.0 * (r + 5) / w : 1.0;
  const double rot = angle();
  g.draw_sprite(ellipse, 0, x, y, sc, sc, rot, ballcol);
  g.draw_sprite(g.sprite("spr_ball"), image_frame, x, y, 1, 1, rot);
}

}  // namespace ok

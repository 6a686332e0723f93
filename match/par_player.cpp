/*
 * Runs the planet bodies from creation to drawing. ptf() fills in a planet's record and rebuilds
 * the fixture from its weight. Each step takes the velocity from the physics world, adds the
 * steering, caps it and writes it back, then pulls the ball if it is in range. Holding the shot
 * control there charges the gauge, and letting go arms a timer whose firing calls shoot(), which
 * spends the gauge. Steps and shots do nothing while match_alp() is not 0.
 */
#include "match/par_player.h"

#include <algorithm>
#include <cmath>

#include "match/arena.h"
#include "match/ball.h"
#include "match/formulas.h"
#include "match/sys_ingame.h"
#include "platform/engine.h"
#include "state/game_state.h"
#include "state/tutorial_steps.h"

namespace ok {
namespace {
constexpr double kRestitution = 0.5;
constexpr double kFriction = 0.5;
constexpr double kDamping = 0.8;
constexpr double kRangeAlpha = 0.38;
constexpr double kRimRadius = 30;
constexpr double kImageScale = 0.25;
constexpr double kViewMargin = 24;

// Scale of the round image so that it shows a circle of radius r.
double ellipse_scale(int spr, double r) {
  // For r = 30 and an image 200 px wide the scale is 60 / 200 = 0.3; an image without width gets 1
  // to avoid dividing by zero.
  const int w = engine().gfx().sprite_info(spr).w;
  return w > 0 ? 2.0 * r / w : 1.0;
}
}  // namespace

Ball* match_ball() {
  return Ball::current();
}

double Player1::target_x() const {
  return engine().room_width();
}
double Player2::target_x() const {
  return 0;
}
double ParPlayer::target_y() const {
  return engine().room_height() / 2.0;
}

double ParPlayer::reach() const {
  const Ball* b = match_ball();
  if (!b) return 1e9;
  return square_distance(x, y, kBodySquare, b->x, b->y);
}

double ParPlayer::ball_gap() const {
  const Ball* b = match_ball();
  if (!b) return 1e9;
  return square_distance(b->x, b->y, 2.0 * b->r, x, y);
}

bool ParPlayer::holds_ball() const {
  return flt(reach(), gpc(gvp));
}

bool ParPlayer::is_player() const {
  return id() == gs().mytid[0];
}

double ParPlayer::shot_strength(double gauge, double v, double gap, double u) const {
  // If spc() gives 4, then v = 10, gap = 20, gvp = 10 and u = 0 make 4 + 1 + 1 + 1 = 7, and a
  // gauge of 50 turns that into 7 * 0.5 * 5 = 17.5. The lower limit of 0 keeps a negative sum from
  // reversing the shot.
  return std::max(0.0,
                  (spc(shtp) + v / 10.0 + gap / 20.0 + gvp / 10.0 + u) * (gauge / 100.0) * 5.0);
}

void ParPlayer::rebuild_fixture() {
  PhysicsWorld* w = world();
  if (!w || !w->exists(body)) return;
  // Without clearing, the new circle would be added to the old one. The weight must be set before
  // this runs.
  w->clear_fixtures(body);
  w->add_circle(body, kBodyRadius, weight / 10000.0, kRestitution, kFriction);
  w->set_linear_damping(body, kDamping);
  w->set_angular_damping(body, kDamping);
}

bool ptf(int kind, ParPlayer& body) {
  // The cast picks the catalogue's overload for a plain record; without it this function would
  // call itself without end.
  if (!ptf(kind, static_cast<PlanetRecord&>(body))) return false;
  if (!Engine::exists() || engine().room() != "rm_ingame") return true;
  // In a link match the other player's body is trained too, by its owner.
  const NetMatch* net = net_match();
  if (body.is_player() || net) {
    double* stats[kStats] = {&body.spp, &body.mxspp, &body.gvp, &body.fnsp, &body.shtp};
    for (int i = 0; i < kStats; ++i) {
      // net is not null whenever is_player() is false here, by the condition above. Level 4 adds
      // 1.0, so a stat of 19.5 would reach 20.5 and is held at 20.
      const int level = body.is_player() ? gs().stat[kind][i] : net->peer_stats[i];
      *stats[i] = std::min(20.0, *stats[i] + 0.25 * level);
    }
  }
  body.rebuild_fixture();
  return true;
}

SteerCmd local_steer(const ParPlayer& me) {
  SteerCmd c;
  c.dir = me.dir;
  c.dis = me.dis;
  const Input& in = engine().input();
  const auto bit = [&](Key k, SteerCmd::Bit b) {
    if (in.key_held(k)) c.bits |= b;
  };
  bit(Key::W, SteerCmd::kUp);
  bit(Key::S, SteerCmd::kDown);
  bit(Key::A, SteerCmd::kLeft);
  bit(Key::D, SteerCmd::kRight);
  bit(Key::F, SteerCmd::kCharge);
  if (in.key_released(Key::F)) c.bits |= SteerCmd::kFire;
  c.sx = in.stick_x();
  c.sy = in.stick_y();
  return c;
}

void ParPlayer::on_create() {
  start_x = prev_x = x;
  start_y = prev_y = y;
  mydir = rdir = rest_dir();
  if (PhysicsWorld* w = world()) {
    body = w->create_body(PhysicsWorld::BodyType::Dynamic, x, y, id());
    // The kind is not looked up here, so planet 0's weight serves for the first fixture until
    // ptf() replaces it.
    weight = kPlanets[0].weight;
    rebuild_fixture();
  }
  set_timer(kReaimTimer, 1);
}

void ParPlayer::on_timer(int n) {
  if (n == kShotTimer) {
    shoot();
  } else if (n == kReaimTimer) {
    const double fps = engine().fps();
    // At 60 fps the next length lies between 15 and 120.
    set_timer(kReaimTimer, engine().device().game_rng().uniform(fps / 4.0, 2.0 * fps));
  }
}

void ParPlayer::shoot() {
  if (fne(match_alp(), 0)) return;
  Ball* b = match_ball();
  PhysicsWorld* w = world();
  if (!b || !w) return;
  if (gs().sfxvol == 1) engine().audio().play("snd_shot", -10);
  // Stopping the ball first keeps its earlier motion out of the shot.
  b->freeze();
  // Both draws below come from the shared game generator, so adding, dropping or swapping one
  // changes what later draws return.
  Rng& rng = engine().device().game_rng();
  const double spread = fpc(fnsp);
  const double offset = rng.uniform(-spread, spread);
  const double aim = point_direction(b->x, b->y, target_x(), target_y()) + offset;
  const double u = rng.uniform(-0.5, 0.5);
  const double s = shot_strength(sgage, speed(), ball_gap(), u);
  w->apply_force(b->body, lengthdir_x(s, aim), lengthdir_y(s, aim), b->x, b->y);
  last_shot = s;
  sgage = 0;
}

void ParPlayer::on_step() {
  if (fne(match_alp(), 0)) return;
  PhysicsWorld* w = world();
  if (!w) return;
  double nvx = w->vx(body), nvy = w->vy(body);

  // Steering: joystick, keys and a gamepad's stick add up. A link match steers both bodies
  // by the commands both sides agreed on for this frame.
  if (cmd || is_player()) {
    const SteerCmd c = cmd ? *cmd : local_steer(*this);
    // The sources add up: with a step of 2, the joystick at 0 degrees and the right key together
    // add 4 to nvx, while left and right held together cancel out.
    const double step = rpc(spp);
    if (fgt(c.dis, 0)) {
      nvx += lengthdir_x(step, c.dir);
      nvy += lengthdir_y(step, c.dir);
    }
    if (c.has(SteerCmd::kUp)) nvy -= step;
    if (c.has(SteerCmd::kDown)) nvy += step;
    if (c.has(SteerCmd::kLeft)) nvx -= step;
    if (c.has(SteerCmd::kRight)) nvx += step;
    // A gamepad's stick steers like the on-screen joystick, by how far it is pushed.
    nvx += step * c.sx;
    nvy += step * c.sy;
  }

  // Speed cap, on each axis on its own.
  const double cap = rpc(mxspp);
  // A diagonal can exceed the cap: with a cap of 10 on both axes the speed may reach about 14.1.
  nvx = std::clamp(nvx, -cap, cap);
  nvy = std::clamp(nvy, -cap, cap);
  w->set_velocity(body, nvx, nvy);

  // Heading from the last frame's movement.
  if (feq(x, prev_x) && feq(y, prev_y))
    mydir = rest_dir();
  else
    mydir = point_direction(prev_x, prev_y, x, y);

  // Gravity grab.
  Ball* b = match_ball();
  if (b && holds_ball()) {
    // The pull grows with the body's speed and the gap: velocity (3, 4) and a gap of 20 give 5 /
    // 250 + 20 / 1000 = 0.04.
    const double pull = std::hypot(nvx, nvy) / 250.0 + ball_gap() / 1000.0;
    const double toward = point_direction(b->x, b->y, x, y);
    w->apply_impulse(b->body, lengthdir_x(pull, toward), lengthdir_y(pull, toward), b->x, b->y);
    if (cmd || is_player()) {
      const SteerCmd c = cmd ? *cmd : local_steer(*this);
      if (c.has(SteerCmd::kCharge)) sgage = charge_step(sgage);
      // The shot is made from on_timer() and uses the gauge as it stands then.
      if (c.has(SteerCmd::kFire)) set_timer(kShotTimer, 1);
    }
  } else {
    // Losing the ball from range discards the charge, whoever steers the body.
    sgage = 0;
  }
}

void ParPlayer::on_draw() {
  Gfx& g = engine().gfx();
  const int ellipse = g.sprite("spr_ellipse");
  const double range = gpc(gvp);
  if (gs().tuto == kTutoGrab && is_player()) {
    const double sc = ellipse_scale(ellipse, range);
    g.draw_sprite(ellipse, 0, x, y, sc, sc, 0, kRed, kRangeAlpha);
    // One turn a second: 250 ms past a full second is 90 degrees. The dot has radius 3 and orbits
    // 9 px inside the range, so it stays within the circle.
    const double a = 360.0 * engine().device().ms() / 1000.0;
    const Rgb before = g.color();
    g.set_color(kRed);
    g.draw_circle(x + lengthdir_x(range - 9, a), y + lengthdir_y(range - 9, a), 3);
    g.set_color(before);
  }
  if (gs().gvran == 1) {
    const double sc = ellipse_scale(ellipse, range);
    g.draw_sprite(ellipse, 0, x, y, sc, sc, 0, titlecol, kRangeAlpha);
  }
  const View& v = engine().view();
  const bool inside = fgt(x, v.x - kViewMargin) && flt(x, v.x + v.w + kViewMargin) &&
                      fgt(y, v.y - kViewMargin) && flt(y, v.y + v.h + kViewMargin);
  // The range circles are drawn before this exit because they can reach into the view while the
  // body itself is outside.
  if (!inside) return;
  const double rot = angle();
  const int planet = g.sprite("spr_player");
  const int deco = g.sprite("spr_player_deco");
  const double rim = ellipse_scale(ellipse, kRimRadius);
  // The Sun's decoration lies behind the planet and it gets no rim, whereas Saturn's decoration
  // goes on top, last of all.
  if (kind == kSun) {
    g.draw_sprite(deco, 1, x, y, kImageScale, kImageScale, rot);
    g.draw_sprite(planet, kind, x, y, kImageScale, kImageScale, rot);
    return;
  }
  g.draw_sprite(ellipse, 0, x, y, rim, rim, rot, titlecol);
  g.draw_sprite(planet, kind, x, y, kImageScale, kImageScale, rot);
  if (kind == kSaturn) g.draw_sprite(deco, 0, x, y, kImageScale, kImageScale, rot);
}

}  // namespace ok

/*
 * Reaches the physics body through its handle and keeps x and y as a copy of its position. Without
 * a physics world the velocity and angle readers give 0, while place() still moves x and y.
 */
#include "match/par_collision.h"

#include <cmath>

#include "platform/engine.h"

namespace ok {

PhysicsWorld* ParCollision::world() {
  return Engine::exists() ? engine().physics() : nullptr;
}

double ParCollision::vx() const {
  auto* w = world();
  return w ? w->vx(body) : 0.0;
}

double ParCollision::vy() const {
  auto* w = world();
  return w ? w->vy(body) : 0.0;
}

double ParCollision::speed() const {
  return std::hypot(vx(), vy());
}

double ParCollision::angle() const {
  auto* w = world();
  return w ? w->angle_deg(body) : 0.0;
}

void ParCollision::set_velocity(double nvx, double nvy) {
  if (auto* w = world()) w->set_velocity(body, nvx, nvy);
}

void ParCollision::freeze() {
  if (auto* w = world()) {
    w->set_velocity(body, 0, 0);
    w->set_angular_velocity_dps(body, 0);
  }
}

void ParCollision::place(double px, double py) {
  if (auto* w = world()) w->set_position(body, px, py);
  x = prev_x = px;
  y = prev_y = py;
}

void ParCollision::reset_to_kickoff() {
  freeze();
  place(start_x, start_y);
  if (auto* w = world()) w->set_angle_deg(body, 0);
}

// The old position is saved before the new one is read; the other way round, prev_x would equal x
// and movement would be lost.
void ParCollision::on_end_step() {
  prev_x = x;
  prev_y = y;
  if (auto* w = world(); w && w->exists(body)) {
    x = w->x(body);
    y = w->y(body);
  }
}

// The handle is cleared so that it no longer names a destroyed body.
void ParCollision::on_destroy() {
  if (auto* w = world()) w->destroy_body(body);
  body = PhysicsWorld::kNoBody;
}

}  // namespace ok

// The family of match objects with a moving physics body (`par_collision`:
// the ball and the two planets): the body handle, the kick-off position the
// reset restores, and the position mirrored from the physics world after
// every step.
#pragma once

#include "platform/object.h"
#include "platform/physics.h"

namespace ok {

class ParCollision : public Object {
 public:
  PhysicsWorld::BodyId body = PhysicsWorld::kNoBody;
  /// Kick-off position (room px).
  double start_x = 0, start_y = 0;
  /// Position at the end of the previous frame (room px).
  double prev_x = 0, prev_y = 0;

  /// Velocity in px per frame; 0 without a body.
  double vx() const;
  double vy() const;
  /// Length of the velocity, px per frame.
  double speed() const;
  double angle() const;
  void set_velocity(double vx, double vy);
  /// Linear and angular velocity 0.
  void freeze();
  /// Moves the body (and x, y) to a point; the previous position follows, so
  /// a jump does not count as movement.
  void place(double px, double py);
  /// Kick-off: at rest, at the kick-off position, rotation 0.
  void reset_to_kickoff();

  void on_end_step() override;
  void on_destroy() override;

 protected:
  static PhysicsWorld* world();
};

}  // namespace ok

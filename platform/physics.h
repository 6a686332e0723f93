// The match's rigid-body world in the game's own units.
//
// Positions are room pixels with y growing downward, velocities are pixels per
// frame, angles are degrees counter-clockwise as seen on screen (0 = +x, so a
// vector of length L at angle a is (L cos a, -L sin a)). The world runs at
// 0.02 m per pixel with zero gravity and advances one step of 1/fps seconds per
// frame. Forces are newtons and impulses newton-seconds, applied at a point in
// pixels; densities are kilograms per square metre; masses are kilograms.
//
// Bodies never sleep. A force lasts for the next step only. Begin-contact
// events are collected during a step and delivered after it, so a handler may
// freely create, change or destroy bodies.
//
// Bad numbers cannot corrupt the world: a call with a NaN or infinite value is
// ignored, negative density, friction, restitution or damping count as 0, and
// a fixture of no size is not added.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ok {

class PhysicsWorld {
 public:
  /// Handle of a body; 0 is "no body". Handles are never reused, so a stale
  /// one finds nothing: setters ignore it and getters return 0.
  using BodyId = int;
  static constexpr BodyId kNoBody = 0;

  enum class BodyType { Static, Dynamic, Kinematic };

  /// Two bodies whose fixtures started touching during the last step.
  struct Contact {
    BodyId a = kNoBody;
    BodyId b = kNoBody;
    std::uint64_t user_a = 0;  ///< user value of body a
    std::uint64_t user_b = 0;  ///< user value of body b
  };

  static constexpr double kMetresPerPixel = 0.02;
  static constexpr int kVelocityIterations = 8;
  static constexpr int kPositionIterations = 3;

  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // --- bodies -------------------------------------------------------------
  /// A body with its origin at (x, y) px and no fixtures. `user` is carried
  /// into contact events (typically the owning object's handle).
  BodyId create_body(BodyType type, double x_px, double y_px, std::uint64_t user = 0);
  void destroy_body(BodyId id);
  bool exists(BodyId id) const;
  int body_count() const;
  std::uint64_t user(BodyId id) const;
  void set_user(BodyId id, std::uint64_t user);

  // --- fixtures -----------------------------------------------------------
  /// A circle centred at (ox, oy) px from the body's origin.
  void add_circle(BodyId id, double radius_px, double density, double restitution, double friction,
                  double ox_px = 0, double oy_px = 0, bool sensor = false);
  /// An axis-aligned (in the body's frame) box of w x h px whose CENTRE lies at
  /// (ox, oy) px from the body's origin. A wall square placed by its top-left
  /// corner is a static body at that corner with add_box(id, 50, 50, ..., 25, 25).
  void add_box(BodyId id, double w_px, double h_px, double density, double restitution,
               double friction, double ox_px = 0, double oy_px = 0, bool sensor = false);
  /// Removes every fixture of the body (its mass falls back to Box2D's 1 kg
  /// default until a new fixture with density is added).
  void clear_fixtures(BodyId id);

  // --- body settings ------------------------------------------------------
  void set_linear_damping(BodyId id, double damping);
  void set_angular_damping(BodyId id, double damping);
  void set_fixed_rotation(BodyId id, bool fixed);
  /// Continuous collision against other moving bodies too (static ones always are).
  void set_bullet(BodyId id, bool bullet);
  double linear_damping(BodyId id) const;
  double angular_damping(BodyId id) const;
  /// Mass in kilograms (0 for static and kinematic bodies).
  double mass(BodyId id) const;

  // --- state --------------------------------------------------------------
  void set_position(BodyId id, double x_px, double y_px);
  double x(BodyId id) const;
  double y(BodyId id) const;
  void set_angle_deg(BodyId id, double deg);
  double angle_deg(BodyId id) const;
  /// Velocity in px per frame at the frame rate in force (see set_fps).
  void set_velocity(BodyId id, double vx_ppf, double vy_ppf);
  double vx(BodyId id) const;
  double vy(BodyId id) const;
  /// Angular velocity in degrees per second, counter-clockwise on screen.
  void set_angular_velocity_dps(BodyId id, double dps);
  double angular_velocity_dps(BodyId id) const;

  // --- forces -------------------------------------------------------------
  /// Force in newtons at a point in px; it acts during the next step only.
  void apply_force(BodyId id, double fx_n, double fy_n, double at_x_px, double at_y_px);
  /// Impulse in newton-seconds at a point in px; changes the velocity at once.
  void apply_impulse(BodyId id, double ix_ns, double iy_ns, double at_x_px, double at_y_px);

  // --- contacts -----------------------------------------------------------
  /// Called once per pair of bodies when they begin to touch (not again while
  /// they stay in touch, whatever number of fixtures meet), after the step.
  void set_contact_listener(std::function<void(const Contact&)> on_begin);
  /// Whether any fixture of a touches any fixture of b (as of the last step).
  bool touching(BodyId a, BodyId b) const;
  /// The bodies touching `id` as of the last step, in ascending handle order.
  std::vector<BodyId> touching_bodies(BodyId id) const;

  // --- time ---------------------------------------------------------------
  /// The frame rate that converts px per frame and sets the step length.
  /// 60 at creation; values below 1 are ignored.
  void set_fps(int fps);
  int fps() const;
  /// set_fps(fps), then one step of 1/fps seconds unless paused; then the
  /// queued contact events are delivered.
  void step(int fps);
  void pause();
  void resume();
  bool paused() const;

 private:
  friend class BareWorld;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// A plain Box2D world holding a copy of a world's bodies, fixtures and
/// motion, with no listener and no bookkeeping: what stepping the same world
/// costs Box2D alone (the baseline the match frame is measured against).
class BareWorld {
 public:
  explicit BareWorld(const PhysicsWorld& from);
  ~BareWorld();
  BareWorld(const BareWorld&) = delete;
  BareWorld& operator=(const BareWorld&) = delete;
  /// One step of 1/fps seconds with the world's own iteration counts.
  void step(int fps);
  int body_count() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ok

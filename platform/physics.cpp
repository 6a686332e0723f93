/*
 * Wraps a Box2D world behind integer handles and converts pixels, degrees and pixels per frame to
 * Box2D's metres, radians and metres per second on the way in, and back on the way out. A handle
 * is an index into two parallel vectors and is also stored in the Box2D body, so contact callbacks
 * can find it again. During a step the callbacks count touching fixtures per pair and queue first
 * touches, and the step hands that queue to the handler once Box2D is done. A second class copies
 * the bodies into a world without a listener and steps it alone.
 */
#include "platform/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <numbers>
#include <utility>

namespace ok {
namespace {

constexpr double kPxPerMetre = 50.0;
constexpr double kDegPerRad = 180.0 / std::numbers::pi;

// Dividing by 50 rounds better than multiplying by 0.02.
float to_m(double px) {
  return static_cast<float>(px / kPxPerMetre);
}
double to_px(float m) {
  return static_cast<double>(m) * kPxPerMetre;
}

// Screen angles turn counter-clockwise with y down; Box2D's turn the other way
// in the same axes, so the sign flips. Adding 0.0 keeps 0 from reading -0.
float to_rad(double deg) {
  return static_cast<float>(-deg / kDegPerRad);
}
double to_deg(float rad) {
  return -static_cast<double>(rad) * kDegPerRad + 0.0;
}

b2BodyType to_b2(PhysicsWorld::BodyType t) {
  switch (t) {
    case PhysicsWorld::BodyType::Static:
      return b2_staticBody;
    case PhysicsWorld::BodyType::Kinematic:
      return b2_kinematicBody;
    case PhysicsWorld::BodyType::Dynamic:
      break;
  }
  return b2_dynamicBody;
}

using Pair = std::pair<PhysicsWorld::BodyId, PhysicsWorld::BodyId>;

// Sorts the two handles, so (5, 2) and (2, 5) find the same entry in the touch map.
Pair ordered(PhysicsWorld::BodyId a, PhysicsWorld::BodyId b) {
  return a < b ? Pair{a, b} : Pair{b, a};
}

// A NaN or infinity from game arithmetic would poison the whole world (and
// trips Box2D's checks), so such input is dropped.
bool finite(std::initializer_list<double> values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Turns NaN, infinite and negative values into 0 instead of dropping the call, so a fixture with a
// bad density is still added, with density 0.
float non_negative(double v) {
  return std::isfinite(v) && v > 0 ? static_cast<float>(v) : 0.0f;
}

PhysicsWorld::BodyId id_of(b2Body* b) {
  return static_cast<PhysicsWorld::BodyId>(b->GetUserData().pointer);
}

}  // namespace

// The state behind a PhysicsWorld, which is also the listener of its own Box2D world. bodies and
// users are both indexed by handle and must grow together. A destroyed body leaves a null in its
// slot, which is what makes its old handle find nothing.
struct PhysicsWorld::Impl : b2ContactListener {
  b2World world{b2Vec2(0.0f, 0.0f)};
  std::vector<b2Body*> bodies{nullptr};  // index = handle; 0 stays empty
  std::vector<std::uint64_t> users{0};
  // Bodies that still exist. The size of the vector will not do for this, as it includes slot 0
  // and the slots of destroyed bodies.
  int live = 0;
  int fps = 60;
  bool paused = false;
  // True from the Box2D step to the end of event delivery, so a handler that calls step() gets an
  // immediate return.
  bool stepping = false;
  // Number of touching fixture contacts per pair of bodies; a pair is in the
  // map only while it is above 0.
  std::map<Pair, int> touch;
  // First touches wait here until the step is over, because Box2D locks its world during callbacks
  // and bodies cannot be created or destroyed then.
  std::vector<Contact> queued;
  std::function<void(const Contact&)> on_begin;

  Impl() {
    world.SetAllowSleeping(false);
    world.SetAutoClearForces(true);
    world.SetContactListener(this);
  }

  // Gives null for 0, a negative or too large handle, and a destroyed body, so callers need just
  // one check.
  b2Body* get(BodyId id) const {
    if (id <= 0 || static_cast<std::size_t>(id) >= bodies.size()) return nullptr;
    return bodies[static_cast<std::size_t>(id)];
  }

  // Factor from pixels per frame to metres per second: at 60 fps it is 60 / 50 = 1.2, so 5 px per
  // frame is 6 m/s.
  double mps_per_ppf() const { return static_cast<double>(fps) / kPxPerMetre; }

  void BeginContact(b2Contact* c) override {
    const BodyId a = id_of(c->GetFixtureA()->GetBody());
    const BodyId b = id_of(c->GetFixtureB()->GetBody());
    // A new pair starts at 0, so only its first fixture contact brings the count to 1 and queues
    // an event. The user values are copied now, so the event keeps them even if an earlier handler
    // call destroys one of the bodies. The event holds the bodies in Box2D's fixture order, not in
    // the sorted order of the key.
    if (++touch[ordered(a, b)] == 1) {
      queued.push_back(
          Contact{a, b, users[static_cast<std::size_t>(a)], users[static_cast<std::size_t>(b)]});
    }
  }

  void EndContact(b2Contact* c) override {
    const BodyId a = id_of(c->GetFixtureA()->GetBody());
    const BodyId b = id_of(c->GetFixtureB()->GetBody());
    auto it = touch.find(ordered(a, b));
    // The entry has to go with its last fixture contact, because touching() and touching_bodies()
    // look at whether the pair is present and not at its count.
    if (it != touch.end() && --it->second <= 0) touch.erase(it);
  }

  // Box2D reports the end of each touching contact when fixtures go; this
  // only makes sure nothing of a vanished fixture set lingers.
  void forget_touches(BodyId id) {
    std::erase_if(touch,
                  [id](const auto& e) { return e.first.first == id || e.first.second == id; });
  }

  void add_fixture(BodyId id, const b2Shape& shape, double density, double restitution,
                   double friction, bool sensor) {
    b2Body* b = get(id);
    if (!b) return;
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = non_negative(density);
    fd.restitution = non_negative(restitution);
    fd.friction = non_negative(friction);
    fd.isSensor = sensor;
    b->CreateFixture(&fd);
  }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
  // Nothing may reach the listener while the members behind the world go.
  impl_->world.SetContactListener(nullptr);
}

PhysicsWorld::BodyId PhysicsWorld::create_body(BodyType type, double x_px, double y_px,
                                               std::uint64_t user) {
  // The next free index becomes the handle, so the first body gets 1. Both vectors must gain
  // exactly one entry below, or later handles would point at the wrong user values.
  const BodyId id = static_cast<BodyId>(impl_->bodies.size());
  b2BodyDef bd;
  bd.type = to_b2(type);
  // With a NaN or infinite coordinate the body is still created, but at the default position (0,
  // 0).
  if (finite({x_px, y_px})) bd.position.Set(to_m(x_px), to_m(y_px));
  bd.allowSleep = false;
  bd.userData.pointer = static_cast<uintptr_t>(id);
  impl_->bodies.push_back(impl_->world.CreateBody(&bd));
  impl_->users.push_back(user);
  ++impl_->live;
  return id;
}

void PhysicsWorld::destroy_body(BodyId id) {
  b2Body* b = impl_->get(id);
  if (!b) return;
  impl_->world.DestroyBody(b);
  impl_->forget_touches(id);
  // The slot is emptied rather than erased, so the other handles keep their indices. The user
  // value stays in its vector, but user() returns 0 from here on because get() finds null.
  impl_->bodies[static_cast<std::size_t>(id)] = nullptr;
  --impl_->live;
}

bool PhysicsWorld::exists(BodyId id) const {
  return impl_->get(id) != nullptr;
}
int PhysicsWorld::body_count() const {
  return impl_->live;
}

std::uint64_t PhysicsWorld::user(BodyId id) const {
  return impl_->get(id) ? impl_->users[static_cast<std::size_t>(id)] : 0;
}

void PhysicsWorld::set_user(BodyId id, std::uint64_t user) {
  if (impl_->get(id)) impl_->users[static_cast<std::size_t>(id)] = user;
}

void PhysicsWorld::add_circle(BodyId id, double radius_px, double density, double restitution,
                              double friction, double ox_px, double oy_px, bool sensor) {
  if (!finite({radius_px, ox_px, oy_px}) || radius_px <= 0) return;
  b2CircleShape s;
  s.m_radius = to_m(radius_px);
  s.m_p.Set(to_m(ox_px), to_m(oy_px));
  impl_->add_fixture(id, s, density, restitution, friction, sensor);
}

void PhysicsWorld::add_box(BodyId id, double w_px, double h_px, double density, double restitution,
                           double friction, double ox_px, double oy_px, bool sensor) {
  if (!finite({w_px, h_px, ox_px, oy_px}) || w_px <= 0 || h_px <= 0) return;
  b2PolygonShape s;
  // SetAsBox takes half the width and height: a 50 px box passes 25 px, which is 0.5 m.
  s.SetAsBox(to_m(w_px / 2), to_m(h_px / 2), b2Vec2(to_m(ox_px), to_m(oy_px)), 0.0f);
  impl_->add_fixture(id, s, density, restitution, friction, sensor);
}

void PhysicsWorld::clear_fixtures(BodyId id) {
  b2Body* b = impl_->get(id);
  if (!b) return;
  while (b2Fixture* f = b->GetFixtureList()) b->DestroyFixture(f);
  impl_->forget_touches(id);
}

void PhysicsWorld::set_linear_damping(BodyId id, double d) {
  if (b2Body* b = impl_->get(id)) b->SetLinearDamping(non_negative(d));
}
void PhysicsWorld::set_angular_damping(BodyId id, double d) {
  if (b2Body* b = impl_->get(id)) b->SetAngularDamping(non_negative(d));
}
void PhysicsWorld::set_fixed_rotation(BodyId id, bool fixed) {
  if (b2Body* b = impl_->get(id)) b->SetFixedRotation(fixed);
}
void PhysicsWorld::set_bullet(BodyId id, bool bullet) {
  if (b2Body* b = impl_->get(id)) b->SetBullet(bullet);
}
double PhysicsWorld::linear_damping(BodyId id) const {
  const b2Body* b = impl_->get(id);
  return b ? b->GetLinearDamping() : 0.0;
}
double PhysicsWorld::angular_damping(BodyId id) const {
  const b2Body* b = impl_->get(id);
  return b ? b->GetAngularDamping() : 0.0;
}
double PhysicsWorld::mass(BodyId id) const {
  const b2Body* b = impl_->get(id);
  return b ? b->GetMass() : 0.0;
}

void PhysicsWorld::set_position(BodyId id, double x_px, double y_px) {
  if (!finite({x_px, y_px})) return;
  if (b2Body* b = impl_->get(id)) {
    // SetTransform sets position and angle together, so the current angle is passed back in. The
    // body jumps without sweeping the path between, and the touch map catches up in the next step
    // that runs.
    b->SetTransform(b2Vec2(to_m(x_px), to_m(y_px)), b->GetAngle());
  }
}
double PhysicsWorld::x(BodyId id) const {
  const b2Body* b = impl_->get(id);
  return b ? to_px(b->GetPosition().x) : 0.0;
}
double PhysicsWorld::y(BodyId id) const {
  const b2Body* b = impl_->get(id);
  return b ? to_px(b->GetPosition().y) : 0.0;
}

void PhysicsWorld::set_angle_deg(BodyId id, double deg) {
  if (!finite({deg})) return;
  if (b2Body* b = impl_->get(id)) b->SetTransform(b->GetPosition(), to_rad(deg));
}
double PhysicsWorld::angle_deg(BodyId id) const {
  const b2Body* b = impl_->get(id);
  return b ? to_deg(b->GetAngle()) : 0.0;
}

void PhysicsWorld::set_velocity(BodyId id, double vx_ppf, double vy_ppf) {
  if (!finite({vx_ppf, vy_ppf})) return;
  if (b2Body* b = impl_->get(id)) {
    // The conversion uses the frame rate in force now. A later set_fps leaves the speed in m/s
    // alone and changes what vx() reads: 5 px per frame set at 60 fps is 6 m/s, which reads as 10
    // px per frame at 30 fps.
    const double k = impl_->mps_per_ppf();
    b->SetLinearVelocity(b2Vec2(static_cast<float>(vx_ppf * k), static_cast<float>(vy_ppf * k)));
  }
}
double PhysicsWorld::vx(BodyId id) const {
  const b2Body* b = impl_->get(id);
  return b ? b->GetLinearVelocity().x / impl_->mps_per_ppf() : 0.0;
}
double PhysicsWorld::vy(BodyId id) const {
  const b2Body* b = impl_->get(id);
  return b ? b->GetLinearVelocity().y / impl_->mps_per_ppf() : 0.0;
}

void PhysicsWorld::set_angular_velocity_dps(BodyId id, double dps) {
  if (!finite({dps})) return;
  // The angle conversion is just a scale and a sign flip, so it serves for rates too: 90 degrees
  // per second becomes about -1.57 rad/s.
  if (b2Body* b = impl_->get(id)) b->SetAngularVelocity(to_rad(dps));
}
double PhysicsWorld::angular_velocity_dps(BodyId id) const {
  const b2Body* b = impl_->get(id);
  return b ? to_deg(b->GetAngularVelocity()) : 0.0;
}

void PhysicsWorld::apply_force(BodyId id, double fx_n, double fy_n, double at_x_px,
                               double at_y_px) {
  if (!finite({fx_n, fy_n, at_x_px, at_y_px})) return;
  if (b2Body* b = impl_->get(id)) {
    // Only the point is converted, since the force is already in newtons. Forces add up until a
    // step clears them, so calls made while the world is paused all act in the first step after
    // resume(). A force off the centre of mass also turns the body.
    b->ApplyForce(b2Vec2(static_cast<float>(fx_n), static_cast<float>(fy_n)),
                  b2Vec2(to_m(at_x_px), to_m(at_y_px)), true);
  }
}

void PhysicsWorld::apply_impulse(BodyId id, double ix_ns, double iy_ns, double at_x_px,
                                 double at_y_px) {
  if (!finite({ix_ns, iy_ns, at_x_px, at_y_px})) return;
  if (b2Body* b = impl_->get(id)) {
    b->ApplyLinearImpulse(b2Vec2(static_cast<float>(ix_ns), static_cast<float>(iy_ns)),
                          b2Vec2(to_m(at_x_px), to_m(at_y_px)), true);
  }
}

void PhysicsWorld::set_contact_listener(std::function<void(const Contact&)> on_begin) {
  impl_->on_begin = std::move(on_begin);
}

bool PhysicsWorld::touching(BodyId a, BodyId b) const {
  return impl_->touch.count(ordered(a, b)) > 0;
}

std::vector<PhysicsWorld::BodyId> PhysicsWorld::touching_bodies(BodyId id) const {
  std::vector<BodyId> out;
  if (!impl_->get(id)) return out;
  // The body can be either half of a sorted key, so the whole map is scanned; the cost grows with
  // the touching pairs in the world, not with this body's neighbours.
  for (const auto& [pair, n] : impl_->touch) {
    if (pair.first == id) out.push_back(pair.second);
    if (pair.second == id) out.push_back(pair.first);
  }
  std::sort(out.begin(), out.end());
  return out;
}

void PhysicsWorld::set_fps(int fps) {
  if (fps >= 1) impl_->fps = fps;
}
int PhysicsWorld::fps() const {
  return impl_->fps;
}

void PhysicsWorld::step(int fps) {
  if (impl_->stepping) return;  // a contact handler asked for a step
  // Comes before the pause check, so a paused world still takes the new rate and converts
  // velocities with it.
  set_fps(fps);
  if (impl_->paused) return;
  impl_->stepping = true;
  // Uses the stored rate and not the argument, because set_fps ignores values below 1: step(0)
  // after step(60) still advances 1/60 s.
  impl_->world.Step(1.0f / static_cast<float>(impl_->fps), kVelocityIterations,
                    kPositionIterations);
  // Handlers may destroy bodies, add contacts or even replace the listener.
  std::vector<Contact> events;
  // The swap leaves the member queue empty for the next step. With no handler set, these events
  // are dropped and not kept for a later one.
  events.swap(impl_->queued);
  // The copy keeps the function alive while it runs, even if it calls set_contact_listener. A
  // replacement gets its first events from the next step.
  const auto handler = impl_->on_begin;
  if (handler) {
    for (const Contact& c : events) handler(c);
  }
  impl_->stepping = false;
}

void PhysicsWorld::pause() {
  impl_->paused = true;
}
void PhysicsWorld::resume() {
  impl_->paused = false;
}
bool PhysicsWorld::paused() const {
  return impl_->paused;
}

// --- bare copy ---

struct BareWorld::Impl {
  b2World world{b2Vec2(0.0f, 0.0f)};
};

// Rebuilds each living body from what Box2D's getters report. Forces waiting for the next step,
// current contacts, handles and user values are not carried over, so the copy finds its contacts
// anew when it steps.
BareWorld::BareWorld(const PhysicsWorld& from) : impl_(std::make_unique<Impl>()) {
  b2World& w = impl_->world;
  w.SetAllowSleeping(from.impl_->world.GetAllowSleeping());
  w.SetAutoClearForces(true);
  for (const b2Body* src : from.impl_->bodies) {
    if (!src) continue;
    b2BodyDef bd;
    bd.type = src->GetType();
    bd.position = src->GetPosition();
    bd.angle = src->GetAngle();
    bd.linearVelocity = src->GetLinearVelocity();
    bd.angularVelocity = src->GetAngularVelocity();
    bd.linearDamping = src->GetLinearDamping();
    bd.angularDamping = src->GetAngularDamping();
    bd.allowSleep = src->IsSleepingAllowed();
    bd.fixedRotation = src->IsFixedRotation();
    bd.bullet = src->IsBullet();
    b2Body* b = w.CreateBody(&bd);
    for (const b2Fixture* f = src->GetFixtureList(); f; f = f->GetNext()) {
      b2FixtureDef fd;
      // Lending the source's shape is enough, because CreateFixture clones it. Mass is not copied
      // either: Box2D works it out again from shape and density.
      fd.shape = f->GetShape();
      fd.density = f->GetDensity();
      fd.friction = f->GetFriction();
      fd.restitution = f->GetRestitution();
      fd.isSensor = f->IsSensor();
      fd.filter = f->GetFilterData();
      b->CreateFixture(&fd);
    }
  }
}

BareWorld::~BareWorld() = default;

void BareWorld::step(int fps) {
  // No earlier rate is stored here to fall back on, so an fps below 1 counts as 1 and advances a
  // whole second.
  impl_->world.Step(1.0f / static_cast<float>(std::max(1, fps)), PhysicsWorld::kVelocityIterations,
                    PhysicsWorld::kPositionIterations);
}

int BareWorld::body_count() const {
  return impl_->world.GetBodyCount();
}

}  // namespace ok

// The physics layer over real Box2D: units, angles, masses, forces, contacts,
// pause and determinism.
#include "platform/physics.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace ok {
namespace {

using W = PhysicsWorld;
using Id = PhysicsWorld::BodyId;

constexpr double kPi = std::numbers::pi;

// The ball gets no damping here, so it coasts at constant speed until something touches it. Radius
// 11 px and density 0.05 give about 0.0076 kg, the mass that the force and impulse tests build on.
Id make_ball(W& w, double x, double y, std::uint64_t user = 0) {
  Id b = w.create_body(W::BodyType::Dynamic, x, y, user);
  w.add_circle(b, 11, 0.05, 0.55, 0.5);
  return b;
}

// The 0.8 damping slows a planet's movement and spin from the first step. A test that expects
// steady motion has to set both dampings back to 0 after calling this.
Id make_planet(W& w, double x, double y, double density = 0.2006) {
  Id b = w.create_body(W::BodyType::Dynamic, x, y);
  w.add_circle(b, 24, density, 0.5, 0.5);
  w.set_linear_damping(b, 0.8);
  w.set_angular_damping(b, 0.8);
  return b;
}

// A wall square placed by its top-left corner, as the arena builds them.
Id make_block(W& w, double left, double top, std::uint64_t user = 0) {
  Id b = w.create_body(W::BodyType::Static, left, top, user);
  // The box is centred on the body's origin unless offset. Moving it by half its size, 25 px each
  // way, makes the body's position the square's top-left corner.
  w.add_box(b, 50, 50, 0, 0.5, 0.5, 25, 25);
  return b;
}

// The closed arena of 2100 x 1250 with a goal notch at each end: 128 squares.
std::vector<Id> make_arena(W& w) {
  std::vector<Id> ids;
  for (int i = 1; i <= 40; ++i) {
    ids.push_back(make_block(w, 50 * i, 0));
    ids.push_back(make_block(w, 50 * i, 1200));
  }
  for (int j = 1; j <= 23; ++j) {
    // Rows 10 to 14 would cover y 500 to 750. Leaving them out opens the goal mouths, which the
    // next loop narrows to their final height.
    if (j >= 10 && j <= 14) continue;
    ids.push_back(make_block(w, 0, 50 * j));
    ids.push_back(make_block(w, 2050, 50 * j));
  }
  // These squares cover y 475 to 525 and 725 to 775, each overlapping its neighbour in the column
  // by 25 px. The mouth that remains is 200 px high, from 525 to 725.
  for (double y : {475.0, 725.0}) {
    ids.push_back(make_block(w, 0, y));
    ids.push_back(make_block(w, 2050, y));
  }
  // Four squares behind each mouth close the notch, with inner faces at x = 0 and x = 2100. The
  // count is 80 + 36 + 4 + 8 = 128.
  for (double y : {525.0, 575.0, 625.0, 675.0}) {
    ids.push_back(make_block(w, -50, y));
    ids.push_back(make_block(w, 2100, y));
  }
  return ids;
}

// Velocities are in pixels per step, so 3 moves the body 3 px a step at 60 and at 90 fps alike.
// The straight path in y also shows that no gravity acts.
TEST(Physics, PositionsVelocitiesAndFrameRates) {
  struct Case {
    int fps;
    double vx, vy;
  };
  for (Case c : {Case{60, 3, 0}, Case{90, 3, 0}, Case{60, -2.5, 4}, Case{90, 0.5, -7}}) {
    SCOPED_TRACE(c.fps);
    W w;
    Id b = make_ball(w, 750, 625);
    EXPECT_DOUBLE_EQ(w.x(b), 750);
    EXPECT_DOUBLE_EQ(w.y(b), 625);
    w.set_fps(c.fps);
    w.set_velocity(b, c.vx, c.vy);
    EXPECT_NEAR(w.vx(b), c.vx, 1e-5);
    EXPECT_NEAR(w.vy(b), c.vy, 1e-5);
    for (int i = 1; i <= 10; ++i) {
      w.step(c.fps);
      EXPECT_NEAR(w.x(b), 750 + c.vx * i, 1e-3);
      EXPECT_NEAR(w.y(b), 625 + c.vy * i, 1e-3);
    }
    EXPECT_NEAR(w.vx(b), c.vx, 1e-5);
  }
}

TEST(Physics, VelocityKeepsItsRealSpeedWhenTheFrameRateChanges) {
  W w;
  Id b = make_ball(w, 100, 100);
  w.set_velocity(b, 3, 0);  // 9 m/s at 60 fps
  w.set_fps(90);
  // The real speed is held and the per-step figure is rescaled: 3 px at 60 fps is 180 px a second,
  // which is 2 px a step at 90 fps.
  EXPECT_NEAR(w.vx(b), 2, 1e-5);
  w.step(90);
  EXPECT_NEAR(w.x(b), 102, 1e-3);
  w.set_fps(0);  // ignored
  EXPECT_EQ(w.fps(), 90);
}

TEST(Physics, AnglesTurnCounterClockwiseOnScreen) {
  W w;
  Id b = make_planet(w, 500, 500);
  // With the planet's damping left on, the one-second turn at the end would stop near 62 degrees
  // instead of 90.
  w.set_angular_damping(b, 0);
  w.set_linear_damping(b, 0);

  // Angles read back as they were set, without wrapping: 270 stays 270 and does not become -90.
  for (double a : {0.0, 30.0, 90.0, -45.0, 270.0}) {
    w.set_angle_deg(b, a);
    EXPECT_NEAR(w.angle_deg(b), a, 1e-4);
  }
  w.set_angle_deg(b, 0);

  // Pushing the top of a body (smaller y) toward -x turns it counter-clockwise
  // as seen on screen.
  w.apply_impulse(b, -0.01, 0, 500, 500 - 24);
  EXPECT_GT(w.angular_velocity_dps(b), 0);
  EXPECT_LT(w.vx(b), 0);

  // 90 degrees per second for one second of steps at 90 fps.
  w.set_velocity(b, 0, 0);
  w.set_angle_deg(b, 0);
  w.set_angular_velocity_dps(b, 90);
  EXPECT_NEAR(w.angular_velocity_dps(b), 90, 1e-3);
  for (int i = 0; i < 90; ++i) w.step(90);
  EXPECT_NEAR(w.angle_deg(b), 90, 0.01);
}

TEST(Physics, MassesFromDensityPerSquareMetre) {
  struct Case {
    double radius, density, kg;
  };
  // One metre is 50 px. A radius of 24 px is 0.48 m, an area of 0.7238 square metres, and times
  // 0.2006 that gives 0.1452 kg.
  for (Case c : {Case{24, 0.2006, 0.1452}, Case{11, 0.05, 0.0076}, Case{24, 0.4, 0.2895}}) {
    W w;
    Id b = w.create_body(W::BodyType::Dynamic, 0, 0);
    w.add_circle(b, c.radius, c.density, 0.5, 0.5);
    EXPECT_NEAR(w.mass(b), c.kg, 0.0001) << c.radius << " " << c.density;
  }
  W w;
  Id box = w.create_body(W::BodyType::Dynamic, 0, 0);
  w.add_box(box, 50, 50, 1.0, 0, 0);  // one square metre
  EXPECT_NEAR(w.mass(box), 1.0, 1e-5);
  // A static body reports mass 0, which the contact handler test relies on to tell balls from
  // walls.
  EXPECT_EQ(w.mass(make_block(w, 0, 0)), 0);
}

TEST(Physics, ImpulseChangesVelocityAtOnce) {
  for (int fps : {60, 90}) {
    W w;
    w.set_fps(fps);
    Id ball = make_ball(w, 1000, 600);
    const double m = w.mass(ball);
    // The grab's first pull: 0.058 N s toward the planet below-left.
    const double ix = -0.058 * std::cos(kPi / 4), iy = 0.058 * std::sin(kPi / 4);
    w.apply_impulse(ball, ix, iy, 1000, 600);
    // Impulse over mass is metres per second; dividing by 0.02 m per pixel and then by fps gives
    // pixels per step. At 60 fps, 0.058 / 0.0076 is about 7.63 m/s, or 6.36 px a step.
    EXPECT_NEAR(w.vx(ball), ix / m / 0.02 / fps, 1e-4);
    EXPECT_NEAR(w.vy(ball), iy / m / 0.02 / fps, 1e-4);
    if (fps == 60) {
      EXPECT_NEAR(std::hypot(w.vx(ball), w.vy(ball)), 6.36, 0.05);
    }
    EXPECT_NEAR(w.angular_velocity_dps(ball), 0, 1e-6);  // through the centre: no spin
  }
}

TEST(Physics, ForceActsForOneStepOnly) {
  W w;
  Id ball = make_ball(w, 1000, 600);
  const double m = w.mass(ball);
  w.apply_force(ball, 39, 0, 1000, 600);  // a full-gauge shot
  w.step(60);
  const double v1 = w.vx(ball);
  // The force acts for 1/60 s, so 39 N gives 0.65 N s. Over 0.0076 kg that is about 85.5 m/s, or
  // 71 px a step.
  EXPECT_NEAR(v1, 39.0 / 60 / m / 0.02 / 60, 0.01);
  EXPECT_NEAR(v1, 72, 2);
  w.step(60);
  w.step(60);
  EXPECT_NEAR(w.vx(ball), v1, 1e-4);  // no damping on this ball, and no force left
}

TEST(Physics, DampingSlowsBodies) {
  W w;
  Id p = make_planet(w, 500, 500);
  w.set_velocity(p, 3, 0);
  w.step(60);
  // Box2D damps as v / (1 + dt c).
  EXPECT_NEAR(w.vx(p), 3 / (1 + 0.8 / 60), 1e-4);
  EXPECT_NEAR(w.linear_damping(p), 0.8, 1e-6);
  EXPECT_NEAR(w.angular_damping(p), 0.8, 1e-6);
}

TEST(Physics, StaticWallsHoldFastAndSlowBalls) {
  // At 99 px a step the ball covers more than a wall's 50 px plus its own 22 px diameter. Checking
  // positions just once a step could miss the wall entirely, so this speed tests that fast balls
  // are still stopped.
  for (double speed : {5.0, 30.0, 72.0, 99.0}) {
    for (double dir : {0.0, 37.0, 100.0, 181.0, 260.0, 315.0}) {
      W w;
      make_arena(w);
      Id ball = make_ball(w, 1050, 625);
      // The sine is negated because y grows downward, so directions count counter-clockwise on
      // screen. Directions 0 and 181 send the ball into the goal notches.
      w.set_velocity(ball, speed * std::cos(dir * kPi / 180), -speed * std::sin(dir * kPi / 180));
      for (int i = 0; i < 300; ++i) {
        w.step(60);
        const double x = w.x(ball), y = w.y(ball);
        // The ball's centre must stay one radius, 11 px, off the inner wall faces, with 1 px of
        // tolerance for contact overlap.
        const bool in_field =
            x >= 50 + 11 - 1 && x <= 2050 - 11 + 1 && y >= 61 - 1 && y <= 1189 + 1;
        const bool in_notch =
            y >= 525 + 11 - 1 && y <= 725 - 11 + 1 && x >= -1 + 11 && x <= 2101 - 11;
        ASSERT_TRUE(in_field || in_notch)
            << "speed " << speed << " dir " << dir << " step " << i << " at " << x << "," << y;
      }
    }
  }
}

TEST(Physics, BeginContactFiresOncePerTouchAfterTheStep) {
  W w;
  // No bounce, so the ball stays against the wall once it gets there.
  Id wall = w.create_body(W::BodyType::Static, 200, 0, 7);
  w.add_box(wall, 50, 50, 0, 0, 0.5, 25, 25);
  Id ball = w.create_body(W::BodyType::Dynamic, 100, 25, 9);
  w.add_circle(ball, 11, 0.05, 0, 0.5);
  w.add_circle(ball, 5, 0.05, 0, 0.5, 6, 0);  // meets the wall with the first: still one event
  std::vector<W::Contact> seen;
  w.set_contact_listener([&](const W::Contact& c) { seen.push_back(c); });

  w.set_velocity(ball, 4, 0);
  for (int i = 0; i < 40; ++i) {
    w.apply_force(ball, 0.05, 0, w.x(ball), w.y(ball));  // keep pressing on the wall
    w.step(60);
  }
  ASSERT_EQ(seen.size(), 1u);
  const W::Contact& c = seen[0];
  // Which body comes as a and which as b is not fixed, so a listener has to accept both orders,
  // with the user values following their bodies.
  EXPECT_TRUE((c.a == ball && c.user_a == 9 && c.b == wall && c.user_b == 7) ||
              (c.a == wall && c.user_a == 7 && c.b == ball && c.user_b == 9));
  EXPECT_TRUE(w.touching(ball, wall));
  EXPECT_TRUE(w.touching(wall, ball));
  EXPECT_EQ(w.touching_bodies(ball), std::vector<Id>{wall});

  // Leave and come back: one more event.
  w.set_velocity(ball, -5, 0);
  // Twenty steps at -5 carry the ball 100 px away; the 30 steps back at 5 reach the wall again
  // with time to spare.
  for (int i = 0; i < 20; ++i) w.step(60);
  EXPECT_FALSE(w.touching(ball, wall));
  EXPECT_TRUE(w.touching_bodies(ball).empty());
  w.set_velocity(ball, 5, 0);
  for (int i = 0; i < 30; ++i) w.step(60);
  EXPECT_EQ(seen.size(), 2u);
}

TEST(Physics, SensorsReportContactWithoutBlocking) {
  W w;
  Id zone = w.create_body(W::BodyType::Static, 200, 100);
  // With no offset the zone spans x 175 to 225. In 60 steps the ball travels 300 px, passing right
  // through to about x = 400.
  w.add_box(zone, 50, 50, 0, 0, 0, 0, 0, true);
  Id ball = make_ball(w, 100, 100);
  int events = 0;
  w.set_contact_listener([&](const W::Contact&) { ++events; });
  w.set_velocity(ball, 5, 0);
  for (int i = 0; i < 60; ++i) w.step(60);
  EXPECT_EQ(events, 1);
  EXPECT_GT(w.x(ball), 300);
  EXPECT_NEAR(w.vx(ball), 5, 1e-4);
}

TEST(Physics, ContactHandlerMayDestroyAndCreateBodies) {
  W w;
  std::vector<Id> walls = make_arena(w);
  std::vector<Id> balls;
  for (int i = 0; i < 6; ++i) {
    balls.push_back(make_ball(w, 300 + 250 * i, 600));
    w.set_velocity(balls.back(), 0, -40);
  }
  int destroyed = 0;
  w.set_contact_listener([&](const W::Contact& c) {
    for (Id id : {c.a, c.b}) {
      // The balls fly up at the seam between two wall squares, so one ball may appear in two
      // contacts. The exists check keeps a ball that was already destroyed from being counted
      // twice, and the mass check spares the walls.
      if (w.exists(id) && w.mass(id) > 0) {
        w.destroy_body(id);
        ++destroyed;
        make_ball(w, 200 + 300 * destroyed, 900);  // and a new one elsewhere, at rest
      }
    }
    w.step(60);  // ignored from inside a handler
  });
  const int before = w.body_count();
  for (int i = 0; i < 60; ++i) w.step(60);
  EXPECT_EQ(destroyed, 6);
  // Six balls were removed and six added at rest, at x 500 to 2000, so the count matches the one
  // taken before the first step.
  EXPECT_EQ(w.body_count(), before);
  for (Id b : balls) {
    EXPECT_FALSE(w.exists(b));
    EXPECT_EQ(w.x(b), 0);
    EXPECT_TRUE(w.touching_bodies(b).empty());
    for (Id wall : walls) EXPECT_FALSE(w.touching(b, wall));
  }
}

TEST(Physics, StaleHandlesFindNothing) {
  W w;
  Id a = make_ball(w, 10, 10);
  w.destroy_body(a);
  w.destroy_body(a);
  Id b = make_ball(w, 20, 20);
  // A freed id is not handed to the next body. Otherwise the calls through the old handle below
  // would act on the new ball.
  EXPECT_NE(a, b);
  EXPECT_EQ(w.body_count(), 1);
  for (Id bad : {a, W::kNoBody, -3, 999}) {
    w.set_velocity(bad, 1, 1);
    w.apply_force(bad, 1, 1, 0, 0);
    w.add_circle(bad, 5, 1, 0, 0);
    EXPECT_FALSE(w.exists(bad));
    EXPECT_EQ(w.vx(bad), 0);
    EXPECT_EQ(w.mass(bad), 0);
    EXPECT_EQ(w.user(bad), 0u);
  }
}

TEST(Physics, BadNumbersLeaveTheWorldIntact) {
  const double nan = std::nan(""), inf = INFINITY;
  W w;
  make_arena(w);
  Id ball = make_ball(w, 500, 500);
  w.set_velocity(ball, 2, 1);
  // One non-finite argument drops the whole call, including its good values. If the velocity call
  // had kept its 1, the ball would not end at 520, which is 500 plus ten steps of 2.
  for (double bad : {nan, inf, -inf}) {
    w.set_position(ball, bad, 10);
    w.set_velocity(ball, 1, bad);
    w.set_angle_deg(ball, bad);
    w.set_angular_velocity_dps(ball, bad);
    w.apply_force(ball, bad, 0, 500, 500);
    w.apply_impulse(ball, 0, 0.01, bad, 500);
    w.add_circle(ball, bad, 1, 0, 0);
    w.add_box(ball, 10, bad, 1, 0, 0);
  }
  w.add_circle(ball, 0, 1, 0, 0);
  w.add_box(ball, -5, 5, 1, 0, 0);
  w.set_linear_damping(ball, -3);
  EXPECT_EQ(w.linear_damping(ball), 0);
  // The rejected shapes had density 1, so accepting one of them would have raised the mass far
  // above the ball's own.
  EXPECT_NEAR(w.mass(ball), 0.0076, 0.0001);

  Id odd = w.create_body(W::BodyType::Dynamic, nan, 40);
  w.add_circle(odd, 5, -1, -1, -1);  // counts as density 0: Box2D's 1 kg default
  EXPECT_EQ(w.x(odd), 0);

  for (int i = 0; i < 10; ++i) w.step(60);
  EXPECT_NEAR(w.x(ball), 520, 1e-3);
  EXPECT_NEAR(w.y(ball), 510, 1e-3);
  EXPECT_EQ(w.angle_deg(ball), 0);
}

TEST(Physics, ClearFixturesRebuildsTheBody) {
  W w;
  Id p = make_planet(w, 500, 500);
  Id ball = make_ball(w, 500 + 34, 500);  // pressed 1 px into the planet
  w.step(60);
  ASSERT_TRUE(w.touching(p, ball));

  EXPECT_NEAR(w.mass(p), 0.1452, 1e-4);
  w.clear_fixtures(p);
  // The contact ends at once, without waiting for a step.
  EXPECT_FALSE(w.touching(p, ball));
  w.add_circle(p, 24, 0.4, 0.5, 0.5);
  EXPECT_NEAR(w.mass(p), 0.2895, 1e-4);
  EXPECT_NEAR(w.x(p), 500, 1);  // stays where it was
  EXPECT_EQ(w.body_count(), 2);
}

TEST(Physics, PauseHoldsEverythingAndResumeContinues) {
  W w;
  Id b = make_ball(w, 100, 100);
  w.set_velocity(b, 3, 1);
  w.step(60);
  w.pause();
  EXPECT_TRUE(w.paused());
  // A force applied during a pause is kept for the first step after resuming. It adds about 0.18
  // px, so x passes 106, where the velocity of 3 alone would have ended.
  w.apply_force(b, 0.1, 0, 103, 101);
  for (int i = 0; i < 10; ++i) w.step(60);
  EXPECT_NEAR(w.x(b), 103, 1e-3);
  EXPECT_NEAR(w.y(b), 101, 1e-3);
  w.resume();
  EXPECT_FALSE(w.paused());
  w.step(60);
  EXPECT_GT(w.x(b), 106);  // moved on, with the pending force added
  EXPECT_NEAR(w.y(b), 102, 1e-3);
}

// A short match-like run: arena, ball, two steered planets pulling the ball.
std::vector<std::uint64_t> run_scenario() {
  W w;
  make_arena(w);
  Id ball = make_ball(w, 1050, 625);
  Id p1 = make_planet(w, 750, 625);
  Id p2 = make_planet(w, 1350, 625, 0.35);
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    // Unsigned arithmetic wraps at 32 bits, so the fixed seed yields the same sequence in both
    // runs. Dropping the low 8 bits and dividing by 2^24 gives values from 0 up to but not
    // including 1.
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
  };
  std::vector<std::uint64_t> trace;
  for (int f = 0; f < 900; ++f) {
    for (Id p : {p1, p2}) {
      const double a = next() * 2 * kPi;
      w.set_velocity(p, w.vx(p) + 2 * std::cos(a), w.vy(p) - 2 * std::sin(a));
      const double dx = w.x(p) - w.x(ball), dy = w.y(p) - w.y(ball);
      const double d = std::hypot(dx, dy);
      // Within 80 px the planet pulls the ball with a fixed 0.01 N s, whatever the distance. The d
      // > 0 test avoids dividing by zero when the centres coincide.
      if (d < 80 && d > 0)
        w.apply_impulse(ball, dx / d * 0.01, dy / d * 0.01, w.x(ball), w.y(ball));
    }
    if (f % 120 == 60)
      w.apply_force(ball, 30 * (next() - 0.5), 30 * (next() - 0.5), w.x(ball), w.y(ball));
    // The rate switches every 100 frames, so the trace also covers frame rate changes in
    // mid-motion.
    w.step(f % 200 < 100 ? 60 : 90);
    if (f % 30 == 0) {
      for (Id b : {ball, p1, p2}) {
        for (double v : {w.x(b), w.y(b), w.vx(b), w.vy(b), w.angle_deg(b)}) {
          // Storing raw bits makes the comparison exact, so even a last-digit difference counts.
          // The trace holds 30 samples of 3 bodies with 5 values, 450 entries.
          trace.push_back(std::bit_cast<std::uint64_t>(v));
        }
      }
    }
  }
  return trace;
}

// Both runs happen in one process with a fresh world, so state leaking from the first world into
// the second would show up as a difference too.
TEST(Physics, IdenticalRunsAreBitIdentical) {
  const auto a = run_scenario();
  const auto b = run_scenario();
  ASSERT_EQ(a.size(), b.size());
  EXPECT_TRUE(a == b);
}

}  // namespace
}  // namespace ok

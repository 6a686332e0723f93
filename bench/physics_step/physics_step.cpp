// Cost of one physics step of a match-sized world: the 128 wall squares, the
// ball and two planets, all moving.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/physics.h"

namespace {

using ok::PhysicsWorld;

// The walls are static bodies that stay put once the constructor has placed them. The ids stay
// valid for the arena's whole life, because kick sets velocities through them again and again.
struct Arena {
  PhysicsWorld w;
  PhysicsWorld::BodyId ball = 0, p1 = 0, p2 = 0;

  void block(double left, double top) {
    auto b = w.create_body(PhysicsWorld::BodyType::Static, left, top);
    w.add_box(b, 50, 50, 0, 0.5, 0.5, 25, 25);
  }

  Arena() {
    for (int i = 1; i <= 40; ++i) {
      block(50 * i, 0);
      block(50 * i, 1200);
    }
    for (int j = 1; j <= 23; ++j) {
      // Skips tops 500 to 700 on both sides. The squares at 475 and 725 narrow that gap to 525 to
      // 725, centred on the ball's y of 625, and the outer columns at -50 and 2100 close it.
      if (j >= 10 && j <= 14) continue;
      block(0, 50 * j);
      block(2050, 50 * j);
    }
    for (double y : {475.0, 725.0}) {
      block(0, y);
      block(2050, y);
    }
    for (double y : {525.0, 575.0, 625.0, 675.0}) {
      block(-50, y);
      block(2100, y);
    }
    ball = w.create_body(PhysicsWorld::BodyType::Dynamic, 1050, 625);
    w.add_circle(ball, 11, 0.05, 0.55, 0.5);
    w.set_linear_damping(ball, 0.15);
    w.set_angular_damping(ball, 0.15);
    p1 = planet(750);
    p2 = planet(1350);
  }

  PhysicsWorld::BodyId planet(double x) {
    auto b = w.create_body(PhysicsWorld::BodyType::Dynamic, x, 625);
    w.add_circle(b, 24, 0.2006, 0.5, 0.5);
    w.set_linear_damping(b, 0.8);
    w.set_angular_damping(b, 0.8);
    return b;
  }

  // Keeps everything moving so that contacts keep happening.
  void kick(int n) {
    // Each kick turns the directions by 0.7 radians and replaces the velocities, so damping never
    // brings the bodies to rest for long.
    const double a = n * 0.7;
    w.set_velocity(ball, 40 * std::cos(a), -40 * std::sin(a));
    w.set_velocity(p1, 3 * std::cos(a + 1), 3 * std::sin(a + 1));
    w.set_velocity(p2, -3 * std::cos(a + 2), 3 * std::sin(a + 2));
  }
};

void BM_MatchStep(benchmark::State& state) {
  Arena arena;
  int n = 0;
  for (auto _ : state) {
    // Kicks before the first step, then every 60 steps, inside the timed loop.
    if (n % 60 == 0) arena.kick(n / 60);
    arena.w.step(60);
    ++n;
  }
  state.counters["bodies"] = arena.w.body_count();
}
BENCHMARK(BM_MatchStep);

}  // namespace

// A headless match with the real opponent AI and touch controls wired in,
// and helpers to stage positions between frames.
#pragma once

#include <cmath>

#include "ai/sys_ai.h"
#include "match/formulas.h"
#include "match/match_fixture.h"
#include "match/touch_controls.h"

namespace ok::test {

class AiTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    match_hooks().create_ai = create_match_ai;
    match_hooks().create_controls = create_touch_controls;
  }
  static void set_level(int l) {
    gs().diff = (l - 1) / 3;
    gs().lv = (l - 1) % 3 + 1;
  }
  SysAi& ai() { return *eng().first<SysAi>(); }
  /// Puts a body at rest at a point.
  static void put(ParPlayer& b, double px, double py) {
    b.place(px, py);
    b.set_velocity(0, 0);
  }
  void put_ball(double px, double py) {
    ball().place(px, py);
    ball().freeze();
  }
  /// Direction of a body's velocity in degrees.
  static double vdir(const ParPlayer& b) { return point_direction(0, 0, b.vx(), b.vy()); }
  /// Smallest angle between two directions.
  static double adiff(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
  }
};

}  // namespace ok::test

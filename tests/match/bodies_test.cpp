// The planet bodies on the real physics world: steering and its cap, the
// heading, the gravity range and pull, the F-key gauge and the shot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "match/formulas.h"
#include "match_fixture.h"

namespace ok::test {
namespace {

class BodiesTest : public MatchTest {
 protected:
  /// Velocity damping of one physics step at 60 steps per second.
  static double damp(double c) { return 1.0 / (1.0 + c / 60.0); }
  /// Velocity in m/s from px per frame.
  static double ms(double ppf) { return ppf * 0.02 * 60; }
};

TEST_F(BodiesTest, EarthSteersByItsStepAndCapsEachAxis) {
  start_play();
  double vx_before_step = 0, vy_before_step = 0;
  StepProbe& pr = probe();
  pr.step = [&] {
    vx_before_step = p1().vx();
    vy_before_step = p1().vy();
  };
  h().key_down(Key::D);
  h().run(1);
  EXPECT_NEAR(vx_before_step, std::sqrt(4.5), 1e-5);  // 2.12 px per frame per frame
  EXPECT_NEAR(vy_before_step, 0, 1e-9);
  // After the step the body has moved by it, less the planet's damping.
  EXPECT_NEAR(p1().vx(), std::sqrt(4.5) * damp(0.8), 1e-4);
  EXPECT_NEAR(p1().x - p1().prev_x, std::sqrt(4.5) * damp(0.8), 1e-3);
  h().run(10);
  EXPECT_NEAR(vx_before_step, 3, 1e-5);
  EXPECT_NEAR(p1().vx(), 3 * damp(0.8), 1e-4);

  // Keys and joystick add up, the cap holds each component: a diagonal reaches sqrt(2) x 3.
  p1().dir = 45;
  p1().dis = 47.5;
  h().key_down(Key::W);
  h().run(1);
  EXPECT_NEAR(vx_before_step, 3, 1e-5);
  EXPECT_NEAR(vy_before_step, -3, 1e-5);
  EXPECT_NEAR(std::hypot(vx_before_step, vy_before_step), 3 * std::sqrt(2.0), 1e-4);
}

TEST_F(BodiesTest, AnyJoystickDisplacementSteersFully) {
  start_play();
  double vy_before_step = 0;
  probe().step = [&] { vy_before_step = p1().vy(); };
  p1().dir = 270;  // down
  p1().dis = 0.5;
  h().run(1);
  EXPECT_NEAR(vy_before_step, std::sqrt(4.5), 1e-5);
  // The opponent's body ignores the player's inputs.
  p2().dir = 90;
  p2().dis = 47.5;
  h().key_down(Key::A);
  h().run(2);
  EXPECT_DOUBLE_EQ(p2().vx(), 0);
  EXPECT_DOUBLE_EQ(p2().vy(), 0);
}

TEST_F(BodiesTest, HeadingFollowsMovementAndRestsWhenStill) {
  start_play();
  EXPECT_DOUBLE_EQ(p1().mydir, 0);
  EXPECT_DOUBLE_EQ(p2().mydir, 180);
  h().key_down(Key::W);
  h().run(3);
  EXPECT_NEAR(p1().mydir, 90, 1e-6);
  h().key_up(Key::W);
  h().key_down(Key::A);
  h().run(8);
  EXPECT_GT(p1().mydir, 90);
  EXPECT_LT(p1().mydir, 180);
  h().key_up(Key::A);
  h().run(1);
  p1().freeze();
  h().run(2);
  EXPECT_DOUBLE_EQ(p1().mydir, 0);
  // player2 standing still faces left.
  EXPECT_DOUBLE_EQ(p2().mydir, 180);
}

TEST_F(BodiesTest, GravityRangeOfEarthIs49AndThePullIsAnImpulse) {
  start_play();
  // player1's square ends at x = 774; the ball 48.9 px beyond it is held, 49.1 px is not.
  ball().place(774 + 49.1, 625);
  ball().freeze();
  h().run(1);
  EXPECT_DOUBLE_EQ(ball().vx(), 0);
  EXPECT_DOUBLE_EQ(p1().sgage, 0);

  ball().place(774 + 48.9, 625);
  ball().freeze();
  p1().freeze();
  const double gap = p1().ball_gap();
  EXPECT_NEAR(gap, 774 + 48.9 - ball().r - 750, 1e-3);
  h().run(1);
  // A standing body pulls with gap / 1000 N s toward its centre.
  const double mass = world().mass(ball().body);
  const double impulse = mass * ms(-ball().vx()) / damp(0.15);
  EXPECT_NEAR(impulse, gap / 1000, gap / 1000 * 0.01);
  EXPECT_NEAR(ball().vy(), 0, 1e-6);
}

TEST_F(BodiesTest, BothBodiesInRangePullTheBall) {
  start_play();
  p1().place(1000, 625);
  p2().place(1100, 625);
  ball().place(1050, 625);
  ball().set_velocity(0, 0);
  // Equal and opposite pulls cancel in x; each is there (the ball sits in both ranges).
  h().run(1);
  EXPECT_LT(p1().reach(), gpc(p1().gvp));
  EXPECT_LT(p2().reach(), gpc(p2().gvp));
  EXPECT_LT(std::fabs(ball().vx()), 0.05);
  // Move player2 out of range: the ball now goes toward player1.
  p2().place(1400, 625);
  ball().place(1050, 625);
  ball().freeze();
  h().run(1);
  EXPECT_LT(ball().vx(), -0.01);
}

TEST_F(BodiesTest, FKeyGaugeFillsOnlyWithTheBallInRange) {
  start_play();
  // Out of range: holding F does nothing, releasing it does not shoot.
  h().key_down(Key::F);
  h().run(10);
  EXPECT_DOUBLE_EQ(p1().sgage, 0);
  h().key_up(Key::F);
  h().run(1);
  EXPECT_EQ(p1().timer[ParPlayer::kShotTimer], -1);

  // In range: 0 -> 60 in 6 frames, then 100 after 46 in all, and no further.
  ball().place(790, 625);
  ball().freeze();
  h().run(1);
  h().key_down(Key::F);
  h().run(6);
  EXPECT_DOUBLE_EQ(p1().sgage, 60);
  h().run(40);
  EXPECT_DOUBLE_EQ(p1().sgage, 100);
  h().run(5);
  EXPECT_DOUBLE_EQ(p1().sgage, 100);
  ASSERT_LT(p1().reach(), 49);
  // The release starts the shot timer; the shot fires the next frame and empties the gauge.
  h().key_up(Key::F);
  h().run(1);
  EXPECT_EQ(p1().timer[ParPlayer::kShotTimer], 1);
  h().run(1);
  EXPECT_DOUBLE_EQ(p1().sgage, 0);
  EXPECT_GT(ball().vx(), 14.3);
  ASSERT_FALSE(eng().audio().effects_played().empty());
  EXPECT_EQ(eng().audio().effects_played().back(), "snd_shot");
}

TEST_F(BodiesTest, LosingTheBallEmptiesTheGauge) {
  start_play();
  ball().place(790, 625);
  ball().freeze();
  h().key_down(Key::F);
  h().run(10);
  EXPECT_GT(p1().sgage, 60);
  ball().place(1000, 300);
  ball().freeze();
  h().run(1);
  EXPECT_DOUBLE_EQ(p1().sgage, 0);
}

TEST_F(BodiesTest, FullGaugeShotOfAStandingEarthOnTheRealBall) {
  start_play();
  const double cos_spread = std::cos(31.0 * std::acos(-1.0) / 180);
  double widest = 0;
  for (int shot = 0; shot < 40; ++shot) {
    // The ball touches player1 on the goal side; both at rest.
    p1().place(750, 625);
    p1().freeze();
    ball().place(750 + 24 + ball().r - 1, 625);
    ball().freeze();
    p1().sgage = 100;
    p1().set_timer(ParPlayer::kShotTimer, 1);
    const double gap = p1().ball_gap();
    ASSERT_NEAR(gap, 23, 1e-3);  // 24 + r - 1 - r
    h().run(1);
    const double s = p1().last_shot;
    // (6 + 0 + gap/20 + 3/10 + u) x 5 with u in [-0.5, 0.5).
    EXPECT_GE(s, (6 + gap / 20 + 0.3 - 0.5) * 5 - 1e-9);
    EXPECT_LT(s, (6 + gap / 20 + 0.3 + 0.5) * 5);
    // The force acted for one step: momentum = S x 1/60 s, plus the same frame's
    // pull toward the planet (gap / 1000 N s along -x).
    const double mass = world().mass(ball().body);
    const double px = mass * ms(ball().vx()) / damp(0.15) + gap / 1000;
    const double py = mass * ms(ball().vy()) / damp(0.15);
    EXPECT_NEAR(std::hypot(px, py) * 60, s, s * 0.01) << shot;
    // Aimed at goal2 with a spread of at most 31 degrees.
    EXPECT_GE(px / std::hypot(px, py), cos_spread - 1e-6);
    widest = std::max(widest, std::fabs(std::atan2(py, px)) * 180 / std::acos(-1.0));
    EXPECT_DOUBLE_EQ(p1().sgage, 0);
  }
  EXPECT_GT(widest, 20);
}

TEST_F(BodiesTest, WorkedExampleStrengthWithNoGap) {
  start_play();
  // A standing EARTH, full gauge, ball gap 0: (6 + 0.3 + u) x 5, 29 to 34.
  for (double u : {-0.5, -0.2, 0.0, 0.3, 0.4999}) {
    const double s = p1().shot_strength(100, 0, 0, u);
    EXPECT_GE(s, 29 - 1e-9);
    EXPECT_LT(s, 34);
  }
  EXPECT_DOUBLE_EQ(p1().shot_strength(0, 3, 10, 0.5), 0);
  EXPECT_DOUBLE_EQ(p1().shot_strength(25, 0, 0, 0), 6.3 * 0.25 * 5);
}

TEST_F(BodiesTest, ShotWithEmptyGaugeOnlyStopsTheBall) {
  start_play();
  ball().place(1500, 300);
  ball().set_velocity(4, 2);
  p1().sgage = 0;
  p1().set_timer(ParPlayer::kShotTimer, 1);
  h().run(1);
  EXPECT_DOUBLE_EQ(ball().speed(), 0);
}

TEST_F(BodiesTest, ReaimTimerRearmsWithinAQuarterToTwiceTheFrameRate) {
  start();
  EXPECT_EQ(p1().timer[ParPlayer::kReaimTimer], 1);
  int lo = 1000, hi = 0, rearms = 0;
  int prev = p1().timer[ParPlayer::kReaimTimer];
  for (int n = 0; n < 4000; ++n) {
    h().run(1);
    const int t = p1().timer[ParPlayer::kReaimTimer];
    ASSERT_GE(t, 0) << "the timer never goes idle";
    if (t > prev) {
      ++rearms;
      lo = std::min(lo, t);
      hi = std::max(hi, t);
    }
    prev = t;
  }
  EXPECT_GT(rearms, 30);
  EXPECT_GE(lo, 15);
  EXPECT_LE(hi, 119);
  EXPECT_LT(lo, 30);
  EXPECT_GT(hi, 100);
}

TEST_F(BodiesTest, NothingMovesDuringAFade) {
  start();
  h().key_down(Key::D);
  ball().place(790, 625);
  h().key_down(Key::F);
  h().run(30);
  EXPECT_DOUBLE_EQ(p1().vx(), 0);
  EXPECT_DOUBLE_EQ(p1().sgage, 0);
}

}  // namespace
}  // namespace ok::test

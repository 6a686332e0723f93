// The ball: goal zones and their edges, one goal per goal timer, the net
// damping and sound, no goals during fades, the post sound, and the kick-off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "match/arena.h"
#include "match_fixture.h"

namespace ok::test {
namespace {

class BallTest : public MatchTest {
 protected:
  int count_sound(const char* name) {
    const auto& s = eng().audio().effects_played();
    return static_cast<int>(std::count(s.begin(), s.end(), name));
  }
  void put(double x, double y, double vx = 0, double vy = 0) {
    ball().place(x, y);
    ball().set_velocity(vx, vy);
  }
};

TEST_F(BallTest, GoalLineEdgeWithRadius12) {
  start_play();
  ball().r = 12;
  // At x = 40 the ball still overlaps the goal line: not in the net, no goal.
  put(40, 625);
  h().run(1);
  EXPECT_EQ(gs().point2, 0);
  EXPECT_EQ(ball().dly, 0);
  put(38, 625);
  h().run(1);
  EXPECT_EQ(gs().point2, 1);
  EXPECT_EQ(gs().point1, 0);
  EXPECT_TRUE(ball().goal_timer_running());
}

TEST_F(BallTest, RightNotchScoresForTheLeftBodyAndBandEdgesAreInclusive) {
  start_play();
  ball().r = 12;
  put(2062, 725);
  h().run(1);
  EXPECT_EQ(gs().point1, 1);
  EXPECT_EQ(gs().point2, 0);
}

TEST_F(BallTest, OutsideTheBandIsNoGoal) {
  start_play();
  ball().r = 12;
  put(2070, 726);  // below the notch (inside the post, but only the centre is tested)
  h().run(1);
  EXPECT_EQ(gs().point1, 0);
  EXPECT_EQ(ball().dly, 0);
}

TEST_F(BallTest, OneGoalPerGoalTimerAndTheOtherNotchDoesNotCount) {
  start_play();
  put(20, 625);
  h().run(1);
  EXPECT_EQ(gs().point2, 1);
  // Still in the net: no second goal.
  h().run(60);
  EXPECT_EQ(gs().point2, 1);
  // A shot into the other notch during the goal timer does not count.
  put(1000, 625);
  h().run(1);
  EXPECT_EQ(ball().dly, 0);
  put(2080, 625);
  h().run(1);
  EXPECT_EQ(gs().point1, 0);
  EXPECT_EQ(ball().dly, 1);
  // The goal timer ends after 180 frames: fade out, kick-off reset, fade in.
  put(20, 625);
  h().run(1);
  while (ball().goal_timer_running()) h().run(1);
  EXPECT_EQ(ctrl().on, 1);
  EXPECT_EQ(ctrl().enddo, SysIngame::Transition::kKickOff);
  EXPECT_EQ(gs().point2, 1);
  h().run(60);
  EXPECT_EQ(ctrl().on, 0);
  EXPECT_DOUBLE_EQ(ball().x, 1050);
  EXPECT_DOUBLE_EQ(ball().y, 625);
  EXPECT_DOUBLE_EQ(p1().x, 750);
  EXPECT_DOUBLE_EQ(p2().x, 1350);
  EXPECT_EQ(gs().point2, 1);
  EXPECT_EQ(gs().point1, 0);
}

TEST_F(BallTest, GoalTimerLastsThreeSecondsAndStartsTheFade) {
  start_play();
  put(20, 625);
  // Started in the goal frame's first handler, it fires in the 180th frame from there.
  h().run(1);
  EXPECT_EQ(ball().timer[Ball::kGoalTimer], 179);
  h().run(178);
  EXPECT_EQ(ctrl().on, 0);
  h().run(1);
  EXPECT_EQ(ctrl().on, 1);
  EXPECT_EQ(ctrl().enddo, SysIngame::Transition::kKickOff);
}

TEST_F(BallTest, NetDampsOncePerEntryAndSoundsOnlyWhenFast) {
  start_play();
  double vx_after_test = 0;
  probe().begin = [&] { vx_after_test = ball().vx(); };
  // Fast: the ball enters at 20 px per frame.
  put(kGoalLineLeft + 2, 625, -20, 0);
  h().run(1);
  EXPECT_EQ(count_sound("snd_net"), 0);
  h().run(1);
  EXPECT_EQ(count_sound("snd_net"), 1);
  EXPECT_NEAR(vx_after_test, -20 * 0.25 / (1 + 0.15 / 60), 0.05);
  EXPECT_EQ(gs().point2, 1);

  // Slow: quartered as well, no sound.
  put(1000, 625);
  h().run(1);
  put(kGoalLineRight + ball().r - 5, 600, 10, 0);
  h().run(2);
  EXPECT_EQ(count_sound("snd_net"), 1);
  EXPECT_NEAR(vx_after_test, 10 * 0.25 / (1 + 0.15 / 60), 0.05);
  // Damped once per entry: staying in the net leaves the speed alone.
  ball().set_velocity(2, 0);
  h().run(1);
  EXPECT_NEAR(vx_after_test, 2 / (1 + 0.15 / 60), 0.01);
}

TEST_F(BallTest, BallFrozenOnTheLineDuringAFadeDoesNotScore) {
  start();
  h().run(1);
  put(20, 625);
  for (int n = 1; n < 60; ++n) {
    h().run(1);
    EXPECT_EQ(gs().point2, 0) << n;
    EXPECT_EQ(ball().dly, 0);
  }
}

TEST_F(BallTest, PostSoundWhileTouchingAWallFast) {
  start_play();
  // Sliding along the top wall at 10 px per frame: a sound every frame of contact.
  const double touching = 50 + ball().r - 1;
  put(500, touching, 10, -0.5);
  h().run(3);
  EXPECT_GE(count_sound("snd_post"), 2);
  // Slower than 7 px per frame: silent.
  int before = count_sound("snd_post");
  put(1000, touching, 5, -0.5);
  h().run(3);
  EXPECT_EQ(count_sound("snd_post"), before);
  // A hard hit that still leaves the wall faster than 7 px per frame.
  put(500, 120, 0, -30);
  h().run(4);
  EXPECT_GT(count_sound("snd_post"), before);
  // No effect sounds with the option off.
  gs().sfxvol = 0;
  before = count_sound("snd_post");
  put(1200, touching, 10, -0.5);
  h().run(3);
  EXPECT_EQ(count_sound("snd_post"), before);
}

TEST_F(BallTest, DeferredSetupAppliesPitchAndBallKinds) {
  gs().pitch = 2;
  gs().ball = 1;
  start();
  h().run(1);
  EXPECT_EQ(gs().mapcol, kBlack);
  EXPECT_EQ(ball().image_frame, 1);
  EXPECT_EQ(ball().ballcol, (Rgb{184, 43, 0}));
  EXPECT_NEAR(world().linear_damping(ball().body), 0.0001, 1e-7);
  const double r = (ball().r - 1) * 0.02;
  EXPECT_NEAR(world().mass(ball().body), std::acos(-1.0) * r * r * 0.05, 1e-6);
}

}  // namespace
}  // namespace ok::test

// The opponent AI on the real match: hold-back after the kick-off fade, the
// countdowns of clearances and attacks, guarding and cutting off only when
// ahead, shots around a pending goal, the change of ends, frame rate 90.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "ai/ai_levels.h"
#include "ai_fixture.h"
#include "rules/catalogue.h"

namespace ok::test {
namespace {

// Frames after the opening fade until the AI's body first moves.
struct HoldBackCase {
  int level;
  int fps;
  // Both bounds are inclusive and count frames run after the fade has gone, so 1 means the body
  // moves on the very first one.
  int first, last;
};

class HoldBackTest : public AiTest, public ::testing::WithParamInterface<HoldBackCase> {
 protected:
  // The level shifts the seed, so each level draws its own random sequence while the 60 and 90
  // frame cases of one level share a seed.
  unsigned long long seed() const override { return 11 + GetParam().level; }
};

TEST_P(HoldBackTest, FirstMoveAfterTheFade) {
  const HoldBackCase c = GetParam();
  eng().set_fps(c.fps);
  set_level(c.level);
  std::set<int> firsts;
  for (int round = 0; round < 8; ++round) {
    if (round == 0) {
      start();
      // The delay is one second of frames plus the 60 frames of the opening fade: 120 at 60 frames
      // per second, 150 at 90.
      EXPECT_EQ(ai().timer_value(SysAi::kStartDelayTimer), c.fps + 60);
      h().run(60);
    } else {
      // A kick-off after a goal: fade out, reset, fade in.
      ctrl().on = 1;
      ctrl().enddo = SysIngame::Transition::kKickOff;
      // Two waits are needed because the fade value is still 0 when the transition is requested.
      // Waiting for 0 alone could end before the fade-out began, so the first wait holds until the
      // transition has been carried out.
      h().run_until([&] { return ctrl().on == 0 && ctrl().alp < 1.5; }, 200);
      h().run_until([&] { return ctrl().alp == 0; }, 200);
    }
    ASSERT_DOUBLE_EQ(ctrl().alp, 0);
    ASSERT_DOUBLE_EQ(p2().speed(), 0);
    int j = 0;
    // An AI that never moves stops the count at 200, which is above every case's upper bound and
    // so fails the round.
    while (j < 200 && p2().speed() == 0) {
      h().run(1);
      ++j;
    }
    firsts.insert(j);
    EXPECT_GE(j, c.first) << "round " << round;
    EXPECT_LE(j, c.last) << "round " << round;
  }
  // Level 6 must start on frame 1 in every round, so only the levels below it can be asked for
  // differing starts.
  if (c.level < 6) {
    EXPECT_GT(firsts.size(), 1u) << "the start is ragged";
  }
}

// The hold-back is a length of time, not of frames: level 1 takes 55 to 62 frames at 60 per second
// and 82 to 92 at 90, roughly one second in both.
INSTANTIATE_TEST_SUITE_P(Levels, HoldBackTest,
                         ::testing::Values(HoldBackCase{1, 60, 55, 62}, HoldBackCase{2, 60, 40, 53},
                                           HoldBackCase{3, 60, 25, 38}, HoldBackCase{4, 60, 10, 23},
                                           HoldBackCase{5, 60, 1, 8}, HoldBackCase{6, 60, 1, 1},
                                           HoldBackCase{1, 90, 82, 92}, HoldBackCase{6, 90, 1, 1}));

TEST(AiEscapeGauge, ZeroOrOneForEveryCataloguePlanet) {
  for (const PlanetRow& p : kPlanets) {
    const double top = rpc(p.mxspp) * std::sqrt(2.0);
    // The small tolerance keeps the last sample, v equal to top, from being lost to rounding that
    // builds up over the twenty additions.
    for (double v = 0; v <= top + 1e-9; v += top / 20)
      for (double r = 0; r < gpc(p.gvp); r += 1) {
        const double s = sgagemin(v, r, p.shtp, p.gvp);
        EXPECT_TRUE(s == 0 || s == 1) << p.name.en << " v=" << v << " r=" << r << " -> " << s;
      }
  }
}

TEST_F(AiTest, ClearanceCountdownIsSevenFramesForEveryPlanetAndGuardLevel) {
  set_level(6);
  start_play();
  h().run(70);  // past every level's hold-back
  for (int level : {3, 4, 5, 6}) {
    set_level(level);
    const double k = ai_level(level)->guard_radius;
    for (int kind = 0; kind < kPlanetKinds; ++kind) {
      ASSERT_TRUE(ptf(kind, p2()));
      // The player carries the ball toward the AI's goal, well inside K.
      const double ox = 2100 - k / 2;
      // Half the guard radius keeps the ball inside it at each level tested. With K = 825 the
      // player stands at 1687.5 and the ball at 1717.5, which is 382.5 from the goal line at 2100.
      put(p1(), ox, 625);
      put_ball(ox + 30, 625);
      put(p2(), 1000, 300);
      // Clearing the countdown of the previous planet means the 7 below can only come from a
      // decision made in this one frame.
      p2().timer[ParPlayer::kAiShotTimer] = -1;
      h().run(1);
      EXPECT_EQ(p2().timer_value(ParPlayer::kAiShotTimer), 7)
          << "level " << level << " kind " << kind;
    }
  }
}

TEST_F(AiTest, NoClearanceWhenTheBallIsBeyondTheGuardRadius) {
  set_level(5);  // K = 825
  start_play();
  // Level 5 may be held back for up to 8 frames, so after 10 an idle countdown is a decision and
  // not the late start.
  h().run(10);
  put(p1(), 2100 - 900, 625);
  // The ball is 870 from the goal line, just outside the radius of 825, so the countdown has to
  // stay at -1, its idle value.
  put_ball(2100 - 870, 625);
  put(p2(), 1900, 300);
  h().run(1);
  EXPECT_EQ(p2().timer_value(ParPlayer::kAiShotTimer), -1);
}

TEST_F(AiTest, AttackCountdownLastsOneToFortySixFrames) {
  set_level(6);
  start_play();
  int lo = 100, hi = 0;
  for (int trial = 0; trial < 450; ++trial) {
    ASSERT_TRUE(ptf(trial % kPlanetKinds, p2()));
    // Close to the attacked goal the decision is certain.
    put(p2(), 120, 625);
    put_ball(150, 625);
    put(p1(), 1000, 200);
    // Both the countdown and the gauge are emptied so that each trial draws a fresh length instead
    // of continuing the last one.
    p2().timer[ParPlayer::kAiShotTimer] = -1;
    p2().sgage = 0;
    h().run(1);
    const int t = p2().timer_value(ParPlayer::kAiShotTimer);
    ASSERT_GE(t, 1) << trial;
    ASSERT_LE(t, 46) << trial;
    lo = std::min(lo, t);
    hi = std::max(hi, t);
  }
  // The bounds inside the loop would also pass for a constant length. These two checks require the
  // 450 draws to reach close to both ends of the range.
  EXPECT_LE(lo, 3);
  EXPECT_GE(hi, 44);
}

TEST_F(AiTest, HeldBallLeavesWithTheGaugeOfTheCountdown) {
  set_level(6);
  start_play();
  put(p1(), 1000, 200);
  put(p2(), 300, 625);
  put_ball(330, 625);
  p2().timer[ParPlayer::kAiShotTimer] = 20;
  double expect = 0;
  for (int n = 0; n < 20; ++n) {
    // The ball is put back 30 px beside the body before each frame, since the AI moves and the
    // charge is tested for a ball that stays held.
    put_ball(p2().x + 30, p2().y);
    h().run(1);
    expect = charge_step(expect);
    ASSERT_DOUBLE_EQ(p2().sgage, expect) << n;
  }
  EXPECT_EQ(p2().timer_value(ParPlayer::kAiShotTimer), 0);
  // When the countdown reaches 0 it hands over to the shot timer, set to 1, so the shot itself
  // comes one frame later and empties the gauge.
  EXPECT_EQ(p2().timer_value(ParPlayer::kShotTimer), 1);
  EXPECT_DOUBLE_EQ(expect, 74);  // 6 steps of 10, then 14 of 1
  h().run(1);
  EXPECT_GT(p2().last_shot, 0);
  EXPECT_DOUBLE_EQ(p2().sgage, 0);
}

TEST_F(AiTest, PendingGoalStopsNewDecisionsButARunningCountdownFires) {
  set_level(6);
  start_play();
  put(p1(), 1000, 200);
  // 180 frames outlast the 40 of the first loop and the 5 of the second, so the goal is still
  // pending throughout.
  ball().set_timer(Ball::kGoalTimer, 180);
  for (int n = 0; n < 40; ++n) {
    put(p2(), 120, 625);
    put_ball(150, 625);
    h().run(1);
    // This is the position where the attack decision is otherwise certain, so an idle countdown
    // shows that the pending goal suppressed it.
    ASSERT_EQ(p2().timer_value(ParPlayer::kAiShotTimer), -1) << n;
  }
  ASSERT_TRUE(ball().goal_timer_running());
  p2().timer[ParPlayer::kAiShotTimer] = 5;
  for (int n = 0; n < 5; ++n) {
    put(p2(), 120, 625);
    put_ball(150, 625);
    h().run(1);
  }
  EXPECT_EQ(p2().timer_value(ParPlayer::kShotTimer), 1);
  // Five frames of countdown charge five steps of 10, giving 50.
  EXPECT_DOUBLE_EQ(p2().sgage, 50);
  h().run(1);
  EXPECT_GT(p2().last_shot, 0);
}

// Cut-off and guard at H2 (no aim error), by score.
struct ScoreCase {
  int ai, player;
  bool tactic;  // the AI leaves the chase
};

class TacticsTest : public AiTest, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(TacticsTest, CutOffOnlyWhenAhead) {
  set_level(5);
  start_play();
  h().run(10);
  gs().point2 = GetParam().ai;
  gs().point1 = GetParam().player;
  // The player is nearer the ball and stands still (heading 0).
  put(p1(), 600, 400);
  put_ball(600, 500);
  put(p2(), 1500, 900);
  h().run(1);
  ASSERT_GT(p2().speed(), 0);
  const double chase = point_direction(1500, 900, 600, 500);
  // The cut-off point lies in front of the player, on its heading, by the reach of its grab plus
  // the ball's radius. The chase line is about 24 degrees off the horizontal and the cut-off line
  // at least 29, so a tolerance of 0.5 tells them apart.
  const double cut = point_direction(1500, 900, 600 + gpc(p2().gvp) + ball().r, 400);
  EXPECT_LT(adiff(vdir(p2()), GetParam().tactic ? cut : chase), 0.5);
}

TEST_P(TacticsTest, GuardOnlyWhenAheadClearanceAlways) {
  set_level(5);
  start_play();
  h().run(10);
  gs().point2 = GetParam().ai;
  gs().point1 = GetParam().player;
  put(p1(), 1800, 625);
  // The ball is 270 from the goal line, well inside level 5's radius of 825, so a clearance is due
  // at any score.
  put_ball(1830, 625);
  put(p2(), 1500, 300);
  h().run(1);
  const double d = vdir(p2());
  const double chase = point_direction(1500, 300, 1830, 625);
  if (GetParam().tactic) {
    // Toward the arc 100 px in front of the own goal mouth.
    const double a =
        point_direction(1500, 300, 2100 - 100 * std::cos(M_PI / 4), 625 - 100 * std::sin(M_PI / 4));
    const double b =
        point_direction(1500, 300, 2100 - 100 * std::cos(M_PI / 4), 625 + 100 * std::sin(M_PI / 4));
    const double c = point_direction(1500, 300, 2000, 625);
    // The lines to the arc run about 26 to 37 degrees off the horizontal and the chase line about
    // 45. None of them crosses the 0/360 seam, so plain min and max give a valid range.
    const double lo = std::min({a, b, c}) - 0.5, hi = std::max({a, b, c}) + 0.5;
    EXPECT_GE(d, lo);
    EXPECT_LE(d, hi);
    EXPECT_GT(adiff(d, chase), 5);
  } else {
    EXPECT_LT(adiff(d, chase), 0.5);
  }
  // Checked outside the branches because the clearance countdown must start whether or not the AI
  // leaves the chase.
  EXPECT_EQ(p2().timer_value(ParPlayer::kAiShotTimer), 7);
}

// Only 1:0 is a lead; the draws 0:0 and 2:2 count as not ahead, just like 0:1.
INSTANTIATE_TEST_SUITE_P(Scores, TacticsTest,
                         ::testing::Values(ScoreCase{1, 0, true}, ScoreCase{0, 0, false},
                                           ScoreCase{2, 2, false}, ScoreCase{0, 1, false}));

TEST_F(AiTest, AfterTheChangeOfEndsTheAiDrivesTheOtherBody) {
  set_level(6);
  start_play();
  const ObjId left = p1().id();
  ctrl().on = 1;
  ctrl().enddo = SysIngame::Transition::kQuarterEnd;
  h().run_until([&] { return gs().quarter == 2 && ctrl().alp == 0; }, 300);
  // The AI's side now owns the body that started on the left, so from here p1() is the AI and p2()
  // the player.
  ASSERT_EQ(gs().optid[0], left);

  // The AI carries the ball at the right goal, which it now attacks.
  put(p1(), 1980, 625);
  put_ball(2010, 625);
  put(p2(), 1350, 625);
  h().run(1);
  EXPECT_LT(adiff(vdir(p1()), point_direction(1980, 625, 2100, 625)), 0.5);
  EXPECT_GE(p1().timer_value(ParPlayer::kAiShotTimer), 1);
  EXPECT_DOUBLE_EQ(p2().speed(), 0);
  EXPECT_EQ(p2().timer_value(ParPlayer::kAiShotTimer), -1);

  // Its own goal is now the left one, its goals are point1.
  gs().point1 = 1;
  gs().point2 = 0;
  // These positions mirror those of the guard test about the middle of the field: 1800 becomes
  // 300, 1830 becomes 270 and 1500 becomes 600.
  put(p2(), 300, 625);
  put_ball(270, 625);
  put(p1(), 600, 300);
  // The attack above left a countdown running, which would hide whether a clearance starts now.
  p1().timer[ParPlayer::kAiShotTimer] = -1;
  h().run(1);
  const double d = vdir(p1());
  const double a =
      point_direction(600, 300, 100 * std::cos(M_PI / 4), 625 - 100 * std::sin(M_PI / 4));
  const double b =
      point_direction(600, 300, 100 * std::cos(M_PI / 4), 625 + 100 * std::sin(M_PI / 4));
  EXPECT_GE(d, std::min(a, b) - 0.5);
  EXPECT_LE(d, std::max(a, b) + 0.5);
  EXPECT_EQ(p1().timer_value(ParPlayer::kAiShotTimer), 7);
}

// E1's hold grace: while the counter is within 3 x R frames the AI keeps its
// gauge empty and its countdown idle, even holding the ball.
class HoldGraceTest : public AiTest, public ::testing::WithParamInterface<int> {};

TEST_P(HoldGraceTest, AttacksOnlyAfterThreeSeconds) {
  const int fr = GetParam();
  eng().set_fps(fr);
  set_level(1);
  start_play();
  int graced = 0, attacked_at = 0;
  // The limit leaves two seconds for the hold-back and four for the grace of three, so a grace
  // that never ends cannot hang the test.
  for (int n = 0; n < 2 * fr + 4 * fr && attacked_at == 0; ++n) {
    put(p2(), 1400, 400);
    put_ball(1430, 400);
    // The countdown is armed again before each frame. During the grace the AI resets it to -1, so
    // the first frame that leaves it running marks the end of the grace.
    p2().timer[ParPlayer::kAiShotTimer] = 30;
    const int before = p2().term;
    h().run(1);
    if (p2().term == before) continue;  // held back this frame (the start is ragged)
    if (p2().timer_value(ParPlayer::kAiShotTimer) == -1) {
      ++graced;
      EXPECT_LE(std::abs(p2().term), 3 * fr);
      EXPECT_DOUBLE_EQ(p2().sgage, 0);
    } else {
      attacked_at = p2().term;
    }
  }
  EXPECT_EQ(graced, 3 * fr);
  // The counter runs negative for this side: at 60 frames per second 180 frames are graced and the
  // attack comes at -181.
  EXPECT_EQ(attacked_at, -(3 * fr + 1));
}

INSTANTIATE_TEST_SUITE_P(FrameRates, HoldGraceTest, ::testing::Values(60, 90));

// At 8 % of the shooting radius the decision is certain at 60 frames per
// second (n = 0) and an even chance at 90 (n = 1).
class DecisionChanceTest : public AiTest, public ::testing::WithParamInterface<int> {};

TEST_P(DecisionChanceTest, ChanceFollowsTheFrameRate) {
  const int fr = GetParam();
  eng().set_fps(fr);
  set_level(6);
  start_play();
  const double d = 0.08 * ai_level(6)->shoot_radius;
  int decided = 0;
  constexpr int kTrials = 400;
  for (int n = 0; n < kTrials; ++n) {
    put(p2(), d + kBodySquare / 2, 625);
    put_ball(d + kBodySquare / 2 + 30, 625);
    put(p1(), 1000, 200);
    p2().timer[ParPlayer::kAiShotTimer] = -1;
    h().run(1);
    if (p2().timer_value(ParPlayer::kAiShotTimer) >= 0) ++decided;
  }
  if (fr == 60) {
    EXPECT_EQ(decided, kTrials);
  } else {
    // An even chance gives 200 of 400 with a standard deviation of 10, so the limits of 160 and
    // 240 lie four deviations away.
    EXPECT_GT(decided, kTrials * 0.4);
    EXPECT_LT(decided, kTrials * 0.6);
  }
}

INSTANTIATE_TEST_SUITE_P(FrameRates, DecisionChanceTest, ::testing::Values(60, 90));

TEST_F(AiTest, ReaimLengthsFollowTheFrameRate) {
  eng().set_fps(90);
  set_level(4);
  start_play();
  std::set<int> lengths;
  int prev = p2().timer_value(ParPlayer::kReaimTimer);
  for (int n = 0; n < 6000; ++n) {
    h().run(1);
    const int t = p2().timer_value(ParPlayer::kReaimTimer);
    // A timer that stood at 1 runs out and restarts within the next frame, so the value read then
    // is the new length.
    if (prev == 1) lengths.insert(t);
    prev = t;
  }
  ASSERT_GT(lengths.size(), 20u);
  EXPECT_GE(*lengths.begin(), 22);
  EXPECT_LE(*lengths.rbegin(), 179);
  // 179 is about 1.5 times 119, so a length above 119 shows the range was stretched for 90 frames
  // per second.
  EXPECT_GT(*lengths.rbegin(), 119);
}

TEST_F(AiTest, LevelOutsideTheTableLeavesTheBodyAlone) {
  // This is what set_level(7) would give, one past the last level.
  gs().diff = 2;
  gs().lv = 1;
  start_play();
  h().run(300);
  EXPECT_DOUBLE_EQ(p2().speed(), 0);
}

}  // namespace
}  // namespace ok::test

// The touch joystick and shot control on the real match: both layouts and
// their mirror, the halves of the floating layout, the scan of fingers 0..2,
// opacities, fades, the tutorial steps they advance, keys adding to the
// joystick, and a goal scored with touches alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ai/sys_ai.h"
#include "match/formulas.h"
#include "match/touch_controls.h"
#include "match/touch_geometry.h"
#include "match_fixture.h"

namespace ok::test {
namespace {

// The bounds are strict: 0, the middle at 400 and the far edge at 800 belong to no half, while
// 399.9 and 400.1 do. With `mainhnd` 1 movement is on the left and shooting on the right; with 0
// the two swap.
TEST(TouchGeometry, HalvesOfTheFloatingLayout) {
  struct Case {
    double x;
    int mainhnd;
    ScreenHalf want;
  };
  const Case cases[] = {
      {400, 1, ScreenHalf::None},   {400, 0, ScreenHalf::None},   {399.9, 1, ScreenHalf::Movement},
      {400.1, 1, ScreenHalf::Shot}, {399.9, 0, ScreenHalf::Shot}, {400.1, 0, ScreenHalf::Movement},
      {0, 1, ScreenHalf::None},     {800, 1, ScreenHalf::None},   {1, 1, ScreenHalf::Movement},
      {799, 1, ScreenHalf::Shot},   {1, 0, ScreenHalf::Shot},     {799, 0, ScreenHalf::Movement},
  };
  for (const Case& c : cases)
    EXPECT_EQ(floating_half(c.x, 800, c.mainhnd), c.want) << c.x << " hand " << c.mainhnd;
}

// Distances up to 20 are kept as they are, and the 20.5 of the fourth case already becomes the
// rim's 47.5, so there is a jump and no value in between. Only the distance changes: (130, 70) is
// about 42.4 away and keeps its direction of 45. Screen y grows downward, so a finger above the
// centre gives 90.
TEST(TouchGeometry, KnobFollowsTheFingerThenSnapsToTheRim) {
  struct Case {
    double fx, fy, dis, dir;
  };
  const Case cases[] = {{100, 100, 0, 0},       {110, 100, 10, 0},     {100, 80, 20, 90},
                        {79.5, 100, 47.5, 180}, {100, 200, 47.5, 270}, {130, 70, 47.5, 45}};
  for (const Case& c : cases) {
    const KnobPos k = knob_for(100, 100, c.fx, c.fy);
    EXPECT_NEAR(k.dis, c.dis, 1e-9) << c.fx << "," << c.fy;
    EXPECT_NEAR(k.dir, c.dir, 1e-9) << c.fx << "," << c.fy;
  }
  // The fixed base's box is strict; the shot button's rectangle includes its edges.
  EXPECT_TRUE(in_joy_box(174.9, 100, 100, 100));
  // The box reaches 75 either way from the centre: 175 - 100 is exactly 75 and is already outside,
  // whereas 174.9 is inside.
  EXPECT_FALSE(in_joy_box(175, 100, 100, 100));
  EXPECT_FALSE(in_joy_box(100, 25, 100, 100));
  // The button's x is its middle and its y is its bottom edge: (700, 426) covers 630 to 770 across
  // and 276 to 426 down.
  EXPECT_TRUE(on_shot_button(630, 276, 700, 426));
  EXPECT_TRUE(on_shot_button(770, 426, 700, 426));
  EXPECT_FALSE(on_shot_button(700, 427, 700, 426));
}

class TouchTest : public MatchTest {
 protected:
  // The hook is set before any test calls `start()` or `start_play()`, so the match builds the
  // controls that the accessors below look up.
  void SetUp() override {
    MatchTest::SetUp();
    match_hooks().create_controls = create_touch_controls;
  }
  // The three accessors dereference the engine's first instance unchecked, so call them only once
  // a match has been started.
  Joy& joy() { return *eng().first<Joy>(); }
  JoyBack& back() { return *eng().first<JoyBack>(); }
  Shot& shot() { return *eng().first<Shot>(); }
  // Clearing the velocity as well means the next frame starts from rest at this spot, with no
  // leftover motion in the result.
  static void put(ParPlayer& b, double px, double py) {
    b.place(px, py);
    b.set_velocity(0, 0);
  }
  void put_ball(double px, double py) {
    ball().place(px, py);
    ball().freeze();
  }
  /// Runs one drawn frame with recording on; how many sprites of that name it drew.
  int drawn(const std::string& sprite) {
    // The call advances the match by one frame, so touches queued before it are handled in that
    // frame. Tests that use it need no extra `run(1)`.
    eng().gfx().set_recording(true);
    h().run(1);
    const auto& r = eng().gfx().records();
    const int n = static_cast<int>(std::count_if(r.begin(), r.end(), [&](const DrawRecord& d) {
      return d.kind == DrawRecord::Kind::Sprite && d.name == sprite;
    }));
    eng().gfx().set_recording(false);
    return n;
  }
};

TEST_F(TouchTest, StartPositionsMirrorWithTheHand) {
  gs().mainhnd = 0;
  start();
  // On the 800 by 450 screen the base sits 99 from the right and bottom edges, at (701, 351), and
  // the shot button takes the left side at x 99.
  EXPECT_DOUBLE_EQ(joy().int_x, 800 - 99);
  EXPECT_DOUBLE_EQ(joy().int_y, 450 - 99);
  EXPECT_DOUBLE_EQ(back().int_x, 800 - 99);
  EXPECT_DOUBLE_EQ(shot().int_x, 99);
  EXPECT_DOUBLE_EQ(shot().int_y, 450 - 24);
}

TEST_F(TouchTest, FixedJoystickSteersThePlayersBody) {
  start_play();
  gs().tuto = 2;  // the lesson "move the player"
  const double bx = joy().int_x, by = joy().int_y;
  EXPECT_DOUBLE_EQ(bx, 99);
  EXPECT_DOUBLE_EQ(by, 351);
  EXPECT_DOUBLE_EQ(joy().alpha, 0.4);

  // Two frames are needed: the first only takes the finger and raises the opacity, the second
  // reads its offset and steers.
  h().touch_down(0, bx + 10, by);
  h().run(1);
  EXPECT_EQ(joy().press[0], 1);
  EXPECT_DOUBLE_EQ(joy().alpha, 0.75);
  h().run(1);
  EXPECT_NEAR(joy().dis, 10, 1e-9);
  EXPECT_NEAR(p1().dis, 10, 1e-9);
  EXPECT_NEAR(p1().dir, 0, 1e-9);
  // A deflection of 10 moves the player but does not complete the lesson; the full one below does.
  EXPECT_EQ(gs().tuto, 2);
  EXPECT_GT(p1().vx(), 0);

  // The offset (-30, -30) is about 42.4 long, so it snaps to 47.5, pointing up and left at 135.
  // The finger is already held, so one frame is enough.
  h().touch_move(0, bx - 30, by - 30);
  h().run(1);
  EXPECT_DOUBLE_EQ(joy().dis, 47.5);
  EXPECT_NEAR(joy().dir, 135, 1e-9);
  EXPECT_EQ(gs().tuto, 3);

  h().touch_up(0, bx - 30, by - 30);
  h().run(1);
  EXPECT_EQ(joy().press[0], 0);
  EXPECT_DOUBLE_EQ(joy().dis, 0);
  EXPECT_DOUBLE_EQ(p1().dis, 0);
  EXPECT_DOUBLE_EQ(joy().alpha, 0.4);
}

TEST_F(TouchTest, TouchStartingOffTheFixedBaseIsIgnoredWhileDown) {
  start_play();
  // This is 201 to the right of the base centre, far outside its box. Ownership is decided when
  // the finger lands, so sliding onto the base later does not take it.
  h().touch_down(0, 300, 351);
  h().run(1);
  h().touch_move(0, 99 + 5, 351);
  h().run(3);
  EXPECT_EQ(joy().press[0], 0);
  EXPECT_DOUBLE_EQ(joy().dis, 0);
  // A second finger on the base works meanwhile.
  h().touch_down(1, 99 + 5, 351 - 5);
  h().run(2);
  EXPECT_EQ(joy().press[1], 1);
  EXPECT_GT(joy().dis, 0);
}

TEST_F(TouchTest, FloatingBaseJumpsToEachTouchAndHidesAfterRelease) {
  gs().ctrler = 1;
  start_play();
  EXPECT_EQ(drawn("spr_joy_back"), 0);
  EXPECT_EQ(drawn("spr_shot"), 0);

  h().touch_down(0, 200, 150);
  EXPECT_EQ(drawn("spr_joy_back"), 1);
  EXPECT_DOUBLE_EQ(joy().int_x, 200);
  EXPECT_DOUBLE_EQ(joy().int_y, 150);
  // The finger is 60 from where it landed, so the knob goes to the rim while the base stays at 200
  // and does not trail after it.
  h().touch_move(0, 260, 150);
  EXPECT_EQ(drawn("spr_joy"), 1);
  EXPECT_DOUBLE_EQ(joy().dis, 47.5);
  EXPECT_DOUBLE_EQ(back().int_x, 200);

  h().touch_up(0, 260, 150);
  EXPECT_EQ(drawn("spr_joy_back"), 0);
  EXPECT_EQ(drawn("spr_joy"), 0);
  // Release only stops the drawing; the positions stay at the last touch until the next one moves
  // both knob and base.
  EXPECT_DOUBLE_EQ(joy().int_x, 200);
  EXPECT_DOUBLE_EQ(back().int_x, 200);

  h().touch_down(0, 330, 60);
  h().run(1);
  EXPECT_DOUBLE_EQ(joy().int_x, 330);
  EXPECT_DOUBLE_EQ(joy().int_y, 60);
  EXPECT_DOUBLE_EQ(back().int_x, 330);
  EXPECT_DOUBLE_EQ(back().int_y, 60);
}

TEST_F(TouchTest, FloatingTouchOnTheMiddleLineBelongsToNeitherHalf) {
  gs().ctrler = 1;
  start_play();
  h().touch_down(0, 400, 200);
  h().run(2);
  EXPECT_FALSE(joy().held());
  EXPECT_FALSE(shot().held());
  // Finger 0 is lifted first, so what follows depends on finger 1 alone, which is one pixel inside
  // the shot half.
  h().touch_up(0, 400, 200);
  h().touch_down(1, 401, 200);
  h().run(1);
  EXPECT_TRUE(shot().held());
  EXPECT_FALSE(joy().held());
}

TEST_F(TouchTest, LeftHandedFloatingLayoutIsMirrored) {
  gs().ctrler = 1;
  gs().mainhnd = 0;
  start_play();
  h().touch_down(0, 600, 200);
  h().touch_down(1, 200, 200);
  h().run(1);
  EXPECT_TRUE(joy().held());
  EXPECT_DOUBLE_EQ(joy().int_x, 600);
  EXPECT_TRUE(shot().held());
}

TEST_F(TouchTest, FadeReleasesBothControls) {
  start_play();
  h().touch_down(0, 99 + 30, 351);
  h().touch_down(1, 701, 350);
  h().run(2);
  ASSERT_TRUE(joy().held());
  ASSERT_TRUE(shot().held());
  ASSERT_DOUBLE_EQ(shot().alpha, 0.75);
  // Starts a fade by hand; the controls must let go although both fingers are still down.
  ctrl().on = 1;
  ctrl().enddo = SysIngame::Transition::kKickOff;
  h().run(2);
  EXPECT_FALSE(joy().held());
  EXPECT_FALSE(shot().held());
  EXPECT_DOUBLE_EQ(joy().dis, 0);
  EXPECT_DOUBLE_EQ(p1().dis, 0);
  EXPECT_DOUBLE_EQ(joy().alpha, 0.4);
  EXPECT_DOUBLE_EQ(shot().alpha, 0.4);
  h().run_until([&] { return ctrl().on == 0 && ctrl().alp == 0; }, 300);
  // Fingers still down from before the fade do nothing; a new touch does.
  h().run(3);
  EXPECT_FALSE(joy().held());
  EXPECT_FALSE(shot().held());
  // The frame between lifting and touching again lets the release be seen, so the second touch
  // counts as a new one.
  h().touch_up(0, 99 + 30, 351);
  h().run(1);
  h().touch_down(0, 99 + 30, 351);
  h().run(2);
  EXPECT_TRUE(joy().held());
  EXPECT_DOUBLE_EQ(joy().dis, 47.5);
}

TEST_F(TouchTest, PauseHelperReleasesBothControls) {
  start_play();
  h().touch_down(0, 99 + 30, 351);
  h().touch_down(1, 701, 350);
  h().run(2);
  // No frame runs after this call, so the helper itself must clear the controls, the player's
  // steering and the opacity.
  release_touch_controls();
  EXPECT_FALSE(joy().held());
  EXPECT_FALSE(shot().held());
  EXPECT_DOUBLE_EQ(p1().dis, 0);
  EXPECT_DOUBLE_EQ(shot().alpha, 0.4);
}

TEST_F(TouchTest, JoystickAndKeysAddUp) {
  start_play();
  h().touch_down(0, 99 + 30, 351);
  h().run(1);
  // Resets the speed gained so far, so the velocity checked below comes from one frame of joystick
  // and key together.
  put(p1(), 700, 625);
  h().touch_move(0, 99 + 31, 351);
  h().key_down(Key::W);
  h().run(1);
  // Right from the joystick plus up from W, each one steering step.
  EXPECT_NEAR(p1().dir, 0, 1e-9);
  EXPECT_NEAR(point_direction(0, 0, p1().vx(), p1().vy()), 45, 0.5);
  EXPECT_NEAR(p1().vx(), -p1().vy(), 1e-6);
}

TEST_F(TouchTest, TapWithinOneFrameLeavesNothingHeld) {
  start_play();
  // Press and release are both queued before a frame runs, so the release must not be lost or
  // leave a finger held.
  h().touch_down(0, 99 + 10, 351);
  h().touch_up(0, 99 + 10, 351);
  h().touch_down(1, 701, 350);
  h().touch_up(1, 701, 350);
  h().run(3);
  EXPECT_FALSE(joy().held());
  EXPECT_FALSE(shot().held());
  EXPECT_DOUBLE_EQ(joy().alpha, 0.4);
}

TEST_F(TouchTest, ShotOutOfRangeDoesNothing) {
  start_play();
  h().touch_down(1, 701, 350);
  h().run(10);
  EXPECT_TRUE(shot().held());
  EXPECT_DOUBLE_EQ(p1().sgage, 0);
  h().touch_up(1, 701, 350);
  h().run(1);
  // -1 means no shot is pending; a release that will shoot leaves 1 here, as the next test shows.
  EXPECT_EQ(p1().timer_value(ParPlayer::kShotTimer), -1);
  EXPECT_DOUBLE_EQ(p1().last_shot, 0);
}

TEST_F(TouchTest, ShotWithTheBallHeldChargesAndShoots) {
  start_play();
  put(p1(), 700, 625);
  put_ball(730, 625);
  h().touch_down(1, 701, 350);
  h().run(1);
  EXPECT_DOUBLE_EQ(p1().sgage, 0);  // the touch-down frame only takes the finger
  double want = 0;
  for (int n = 0; n < 50; ++n) {
    // Player and ball are put back before each frame so the ball stays in reach and the gauge
    // grows without a break.
    put(p1(), 700, 625);
    put_ball(730, 625);
    h().run(1);
    want = charge_step(want);
    ASSERT_DOUBLE_EQ(p1().sgage, want) << n;
  }
  EXPECT_DOUBLE_EQ(want, 100);
  h().touch_up(1, 701, 350);
  h().run(1);
  // Release only arms the timer; the shot itself happens, and the gauge empties, on the following
  // frame.
  EXPECT_EQ(p1().timer_value(ParPlayer::kShotTimer), 1);
  h().run(1);
  EXPECT_GT(p1().last_shot, 25);
  EXPECT_DOUBLE_EQ(p1().sgage, 0);
}

TEST_F(TouchTest, TutorialShootingSteps) {
  int checks = 0;
  touch_hooks().shot_check = [&] { ++checks; };
  start_play();
  gs().tuto = 4;
  // Released without the ball: the gauge stays 0, below the escape gauge.
  h().touch_down(1, 701, 350);
  h().run(2);
  // Pressing the button is enough to go from step 4 to 5; leaving 5 depends on the release.
  EXPECT_EQ(gs().tuto, 5);
  h().touch_up(1, 701, 350);
  h().run(1);
  EXPECT_EQ(gs().tuto, 5);
  EXPECT_EQ(checks, 0);
  // With the ball held any gauge passes.
  put(p1(), 700, 625);
  put_ball(730, 625);
  h().touch_down(1, 701, 350);
  h().run(1);
  put(p1(), 700, 625);
  put_ball(730, 625);
  h().run(1);
  // The first frame took the finger, so this is exactly one charging step, from 0 to 10.
  ASSERT_DOUBLE_EQ(p1().sgage, 10);
  h().touch_up(1, 701, 350);
  h().run(1);
  EXPECT_EQ(gs().tuto, 6);
  EXPECT_EQ(checks, 1);
  // The hook refers to the local `checks`, which ends with this test, so an empty set of hooks
  // replaces it.
  touch_hooks() = TouchHooks{};
}

// A match played through touches only: steer to the ball, carry it toward
// the right goal, charge and release the shot; repeat until it goes in.
TEST_F(TouchTest, GoalScoredWithTouchesAlone) {
  match_hooks().create_ai = create_match_ai;
  gs().diff = 0;
  gs().lv = 1;
  start_play();
  const double bx = 99, by = 351;
  // One pixel off the centre is well inside the base's box, so this finger is taken and later
  // moves only steer it.
  h().touch_down(0, bx, by - 1);
  int shot_frames = -1;
  // The frame limit ends the loop if no goal comes, and the check after it then fails.
  for (int n = 0; n < 3600 && gs().point1 == 0; ++n) {
    if (fne(ctrl().alp, 0)) {
      h().run(1);
      continue;
    }
    ParPlayer& me = p1();
    const bool holding = me.holds_ball();
    const double tx = holding ? 2100 : ball().x, ty = holding ? 625 : ball().y;
    const double d = point_direction(me.x, me.y, tx, ty);
    // An offset of 40 is past the snap distance, so the player gets full deflection toward the
    // target.
    h().touch_move(0, bx + lengthdir_x(40, d), by + lengthdir_y(40, d));
    if (shot_frames < 0 && holding && me.x > 1650) {
      h().touch_down(1, 701, 350);
      // `shot_frames` is -1 while the shot finger is up. From 0 it counts to 40, so the finger is
      // down for 40 frames: one to take it and 39 that can charge. Losing the ball releases it
      // sooner.
      shot_frames = 0;
    } else if (shot_frames >= 0 && (++shot_frames >= 40 || !holding)) {
      h().touch_up(1, 701, 350);
      shot_frames = -1;
    }
    h().run(1);
  }
  EXPECT_GE(gs().point1, 1);
}

}  // namespace
}  // namespace ok::test

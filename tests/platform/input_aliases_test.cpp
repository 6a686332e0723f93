// The game's input record: keys and gamepad buttons read as the keys every
// screen knows, the stick's dead zone and menu steps, and the step of a
// highlight between controls.
#include <gtest/gtest.h>

#include <vector>

#include "platform/input.h"
#include "platform/nav.h"

namespace ok {
namespace {

InputEvent key(Key k, bool down) {
  InputEvent e;
  e.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
  e.key = k;
  return e;
}

InputEvent axis(PadAxis a, double v) {
  InputEvent e;
  e.kind = InputEvent::Kind::PadAxis;
  e.axis = a;
  e.x = v;
  return e;
}

TEST(InputAliases, KeysAndPadButtonsReadAsTheGamesKeys) {
  struct Case {
    Key pressed;
    std::vector<Key> reads_as;
  } cases[] = {
      {Key::Escape, {Key::Escape, Key::Backspace}},
      {Key::Left, {Key::Left, Key::A}},
      {Key::Up, {Key::Up, Key::W}},
      {Key::PadA, {Key::PadA, Key::Enter, Key::F}},
      {Key::PadB, {Key::PadB, Key::Escape, Key::Backspace}},
      {Key::PadY, {Key::U}},
      {Key::PadStart, {Key::Pause}},
      {Key::PadDown, {Key::Down, Key::S}},
  };
  for (const Case& c : cases) {
    Input in;
    in.set_game_aliases(true);
    in.begin_frame();
    in.apply(key(c.pressed, true));
    for (Key k : c.reads_as) {
      EXPECT_TRUE(in.key_pressed(k)) << key_name(c.pressed) << " as " << key_name(k);
      EXPECT_TRUE(in.key_held(k)) << key_name(c.pressed) << " as " << key_name(k);
    }
    in.begin_frame();
    in.apply(key(c.pressed, false));
    for (Key k : c.reads_as) EXPECT_TRUE(in.key_released(k)) << key_name(k);
    // A dialog's record reads each key as itself only.
    Input dialog;
    dialog.begin_frame();
    dialog.apply(key(c.pressed, true));
    EXPECT_FALSE(dialog.key_held(Key::Backspace) && c.pressed != Key::Backspace);
    EXPECT_FALSE(dialog.key_held(Key::F));
  }
}

TEST(InputAliases, AKeyHeldTwoWaysStaysHeldUntilBothLetGo) {
  Input in;
  in.set_game_aliases(true);
  in.begin_frame();
  in.apply(key(Key::F, true));
  in.apply(key(Key::PadA, true));
  in.apply(key(Key::PadA, true));  // a repeated press counts once
  in.begin_frame();
  in.apply(key(Key::PadA, false));
  EXPECT_TRUE(in.key_held(Key::F));
  EXPECT_FALSE(in.key_released(Key::F));
  in.begin_frame();
  in.apply(key(Key::F, false));
  EXPECT_TRUE(in.key_released(Key::F));
  EXPECT_FALSE(in.key_held(Key::F));
  // The right trigger fires past half travel and lets go only well below it.
  in.begin_frame();
  in.apply(axis(PadAxis::TriggerRight, 0.6));
  EXPECT_TRUE(in.key_pressed(Key::F));
  in.apply(axis(PadAxis::TriggerRight, 0.4));
  EXPECT_TRUE(in.key_held(Key::F));
  in.apply(axis(PadAxis::TriggerRight, 0.2));
  EXPECT_FALSE(in.key_held(Key::F));
  // Everything let go (a dialog opened) leaves no half-held alias behind.
  in.apply(key(Key::Up, true));
  in.release_all();
  in.begin_frame();
  in.apply(key(Key::Up, false));
  EXPECT_FALSE(in.key_held(Key::W));
  in.apply(key(Key::Up, true));
  EXPECT_TRUE(in.key_pressed(Key::W));
}

TEST(InputAliases, StickHasItsDeadZoneAndStepsMenusOncePerPush) {
  Input in;
  in.set_dead_zone(0.2);
  struct Case {
    double raw, read;
  } cases[] = {{0.1, 0}, {0.2, 0}, {-0.2, 0}, {0.6, 0.5}, {-1, -1}, {1, 1}};
  for (const Case& c : cases) {
    in.apply(axis(PadAxis::LeftX, c.raw));
    EXPECT_NEAR(in.stick_x(), c.read, 1e-9) << c.raw;
  }
  in.apply(axis(PadAxis::LeftX, 0));
  in.begin_frame();
  in.apply(axis(PadAxis::LeftY, -0.8));
  EXPECT_EQ(in.nav_pressed(), NavDir::Up);
  EXPECT_TRUE(in.navigating());
  in.begin_frame();
  in.apply(axis(PadAxis::LeftY, -0.9));  // still pushed: no second step
  EXPECT_EQ(in.nav_pressed(), NavDir::None);
  in.apply(axis(PadAxis::LeftY, 0));
  in.begin_frame();
  in.apply(axis(PadAxis::LeftX, 0.7));
  EXPECT_EQ(in.nav_pressed(), NavDir::Right);
  // A touch hides the highlight again.
  InputEvent t;
  t.kind = InputEvent::Kind::TouchDown;
  in.apply(t);
  EXPECT_FALSE(in.navigating());
}

TEST(Nav, StepsGoAlongARowBeforeJumpingAcross) {
  // Three in a row, one below the middle, one far right and lower.
  const std::vector<NavRect> r = {{100, 100, 50, 50},
                                  {200, 100, 50, 50},
                                  {300, 100, 50, 50},
                                  {200, 200, 50, 50},
                                  {600, 160, 50, 50}};
  struct Case {
    int from;
    NavDir d;
    int to;
  } cases[] = {
      {0, NavDir::Right, 1}, {1, NavDir::Right, 2}, {2, NavDir::Right, 4}, {4, NavDir::Right, 4},
      {1, NavDir::Down, 3},  {3, NavDir::Up, 1},    {0, NavDir::Left, 0},  {3, NavDir::Right, 2},
      {0, NavDir::Up, 0},    {1, NavDir::None, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(nav_step(r, c.from, c.d), c.to) << c.from << " " << static_cast<int>(c.d);
  EXPECT_EQ(nav_step({}, 0, NavDir::Down), 0);
}

}  // namespace
}  // namespace ok

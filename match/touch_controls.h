// The touch controls of a match: the joystick knob `joy` (it does the work),
// its base `joy_back` and the shot control `shot`, in the fixed layout
// (`ctrler` 0: the base stays put, the button must be touched) or the
// floating one (`ctrler` 1: the base jumps under a touch in the movement
// half, the other half shoots), mirrored by `mainhnd`. The joystick hands
// its `dir` and `dis` to the player's body every frame; the shot control
// charges that body's gauge and starts its shot timer.
#pragma once

#include <array>
#include <functional>

#include "match/match_hooks.h"
#include "match/par_ui.h"
#include "platform/input.h"

namespace ok {

class ParPlayer;

class Joy : public ParUI {
 public:
  /// 1 while that finger holds the joystick.
  std::array<int, Input::kFingers> press{};
  /// Direction (degrees) from the base centre (int_x, int_y) to the holding finger.
  double dir = 0;
  /// Knob displacement: 0 released, the finger's distance up to 20, or 47.5 beyond.
  double dis = 0;
  /// Shared with the base.
  double alpha = 0.4;

  bool held() const;
  /// Lets go of every finger (fades, the pause menu).
  void release();

  std::string_view name() const override { return "joy"; }
  void on_create() override;
  void on_step() override;
  void on_draw() override;

 private:
  void hand_to_body() const;
};

class JoyBack : public ParUI {
 public:
  std::string_view name() const override { return "joy_back"; }
  void on_create() override;
  void on_step() override;
  void on_draw() override;
};

class Shot : public ParUI {
 public:
  std::array<int, Input::kFingers> press{};
  double alpha = 0.4;
  /// In a link match the control does not act on the body itself: it was
  /// let go this frame (the link sends it with the frame's command).
  bool fired = false;

  bool held() const;
  void release();

  std::string_view name() const override { return "shot"; }
  void on_create() override;
  void on_step() override;
  void on_draw() override;

 private:
  void let_go(ParPlayer* me);
};

/// Tutorial links of the shot control.
struct TouchHooks {
  /// The shot was released in the shooting lesson with enough gauge (`tuto`
  /// just became 6): the tutorial starts its check timer (a quarter of the
  /// frame rate).
  std::function<void()> shot_check;
};
TouchHooks& touch_hooks();

/// Creates `joy`, `joy_back` and `shot` at the match start positions (the
/// match controller's create_controls hook, beside the pause button).
void create_touch_controls(const ControlPositions& cp);
/// Releases both controls at once (the pause menu when the game pauses).
void release_touch_controls();

}  // namespace ok

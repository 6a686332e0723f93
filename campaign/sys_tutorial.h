// The tutorial overlay `sys_tutorial`: one object that outlives the screens
// from the lobby to the planet screen's reward. It draws each step's hint
// (a dark veil with a hole over the control to use, and a text) and runs the
// checks no screen runs itself: the level tap, the grab count, the shooting
// check, the tutorial match's early end and the 50-Meteor reward. The steps
// that hang on a control are advanced by that control.
#pragma once

#include "platform/object.h"

namespace ok {

class SysTutorial : public Object {
 public:
  /// Timer of the shooting check.
  static constexpr int kCheckTimer = 0;
  /// Meteor paid when the tutorial is complete.
  static constexpr int kReward = 50;
  /// Successes each counted lesson asks for.
  static constexpr int kSuccesses = 3;

  /// Frames with the ball in the player's gravity range in the grab lesson.
  int tuto3time = 0;
  /// Successful shots (shooting lesson) and goals (goal lesson).
  int tuto5success = 0;
  int tuto7success = 0;

  /// A tutorial match starts: the grab lesson counts from 0 and an old shooting check is void.
  void reset_grab();
  /// The shot left the player's control with enough gauge: the check a quarter second later.
  void start_shot_check();
  /// A goal for the player in the goal lesson; the new count.
  int count_goal();

  std::string_view name() const override { return "sys_tutorial"; }
  void on_create() override;
  void on_begin_step() override;
  void on_step() override;
  void on_timer(int n) override;
  void on_draw() override;
  void on_draw_overlay() override;

 private:
  void planet_step();
  void match_step();
  void keyboard_lessons();
  void classic_scoreboard_tap();
  void complete();
  void draw_lobby();
  void draw_system();
  void draw_planet();
  void draw_match();
  void draw_result();
  void draw_circles(int count);
};

/// Creates the overlay unless one exists (the lobby's tutorial hook).
void create_tutorial();
/// The overlay of this run, or nullptr.
SysTutorial* tutorial();

}  // namespace ok

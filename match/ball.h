// The ball: the one loose body of the match. It tests the two goal notches at
// the start of every frame (net damping once per entry, one goal per goal
// timer), plays the post sound while it rubs a wall, and draws itself with
// its coloured rim.
#pragma once

#include "match/par_collision.h"
#include "rules/catalogue.h"

namespace ok {

class Ball : public ParCollision, public BallLook {
 public:
  static constexpr int kGoalTimer = 0;

  /// Half the ball image's width; the collision radius is r - 1.
  double r = 12;
  /// 1 while the ball is inside a goal notch (the net damping was applied for this entry).
  int dly = 0;

  /// The goal timer is counting (or fired this frame): the clock stands
  /// still and no further goal counts.
  bool goal_timer_running() const { return timer[kGoalTimer] >= 0; }
  /// Rebuilds the fixture: a circle of r - 1 with this material.
  void rebuild_fixture(const BallFixture& fix);

  /// The ball of the running match, or nullptr (kept by the ball itself, so
  /// the bodies' many look-ups per frame cost nothing).
  static Ball* current() { return current_slot(); }
  ~Ball() override;

  std::string_view name() const override { return "ball"; }
  void on_create() override;
  void on_destroy() override;
  void on_begin_step() override;
  void on_timer(int n) override;
  void on_end_step() override;
  void on_draw() override;

 private:
  void score(bool left_notch);
  /// Kept in the game context, one per run.
  static Ball*& current_slot();
};

}  // namespace ok

// The match controller `sys_ingame`: builds the arena and the bodies, binds
// the player and the opponent to them, runs the clock over two quarters, the
// fade (`alp`, `on`, `enddo`) with its transitions (kick-off after a goal,
// change of ends, end of match), the camera point and the Fancy scoreboard's
// strings and drop-down.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/types.h"

namespace ok {

class Ball;
class ParPlayer;

class SysIngame : public Object {
 public:
  static constexpr int kSetupTimer = 0;       ///< deferred setup, 1 frame after match start
  static constexpr int kScoreboardTimer = 1;  ///< Fancy scoreboard shown while it runs
  static constexpr int kMatchEndTimer = 2;    ///< ends the match when it fires

  static constexpr double kFadeFull = 1.5;
  static constexpr double kFadeStep = 0.025;
  static constexpr double kBoardHidden = -146;

  /// Fade level 0..1.5: 0 play runs; above 0 everything is frozen.
  double alp = kFadeFull;
  /// Fade direction: 1 toward 1.5, 0 toward 0.
  int on = 0;
  /// The transition the fade leads to once it is full (`enddo`).
  enum class Transition { kOpening = -1, kKickOff = 0, kQuarterEnd = 1, kMatchEnd = 2 };
  Transition enddo = Transition::kOpening;
  /// Camera divisor (from the option cmspd); x, y are the camera point.
  double csp = 20;
  /// Scoreboard drop-down offset (-146 hidden, 0 down) and its speed.
  double UIy = kBoardHidden;
  double accel = 0;
  /// Fancy scoreboard strings: names, scores, minute, second.
  std::string tdraw1, tdraw2, pdraw1, pdraw2, mdraw = "00", sdraw = "00";
  std::string lang_goal, lang_warning;

  /// The ball's goal timer is running (the clock stands still).
  bool goal_pending() const;
  /// The kick-off reset.
  void resp();
  /// The change of ends, after the kick-off reset.
  void change_ends();

  // Scoreboard string refreshes.
  void refresh_names();
  void refresh_scores();
  void refresh_minute();
  void refresh_second();

  /// The controller of the running match, or nullptr.
  static SysIngame* current() { return current_slot(); }
  ~SysIngame() override;

  std::string_view name() const override { return "sys_ingame"; }
  void on_create() override;
  void on_destroy() override;
  void on_timer(int n) override;
  void on_step() override;
  void on_draw() override;
  void on_draw_overlay() override;

 private:
  void deferred_setup();
  void build_arena();
  void scoreboard_step();
  void clock_step();
  void run_transition();
  bool fancy() const;
  /// Kept in the game context, one per run.
  static SysIngame*& current_slot();
};

/// The match controller, or nullptr outside a match.
SysIngame* match_controller();
/// The controller's fade level, 0 when there is no match (play runs).
double match_alp();
/// The planet body with this handle, or nullptr.
ParPlayer* body_of(ObjId id);

}  // namespace ok

// Links from the match to code that lives in other modules or is built
// later: the on-screen controls, the opponent AI, the tutorial's counters,
// the reward computation at the end of a match and the match display. The
// app wires them at start-up; an unset hook does nothing.
#pragma once

#include <array>
#include <functional>

#include "platform/types.h"
#include "state/constants.h"

namespace ok {

class SysIngame;
struct NetMatch;

/// Screen positions (relative to the view's top-left corner) of the on-screen controls.
struct ControlPositions {
  double pause_x = 0, pause_y = 0;
  double joy_x = 0, joy_y = 0;  ///< joystick knob and base
  double shot_x = 0, shot_y = 0;
};

struct MatchHooks {
  /// Match start: create `pause`, `joy`, `joy_back` and `shot` (par_UI) at these positions.
  std::function<void(const ControlPositions&)> create_controls;
  /// Match start: create the opponent AI `sys_ai`. The kick-off reset restarts
  /// its start-delay timer, timer kAiStartDelayTimer of the object named "sys_ai".
  std::function<void()> create_ai;
  /// Match start with `tuto` 2..10: the tutorial's grab counter `tuto3time` = 0.
  std::function<void()> reset_tutorial_grab;
  /// A goal for the player while `tuto` = 7: `tuto7success` += 1; returns the new count.
  std::function<int()> count_tutorial_goal;
  /// End of match, fully black, after `state` = 0 was saved: the reward
  /// computation (rules/rewards.h match_reward), given the handle of the
  /// `player1` body and the five stats of the opponent's body (spp, mxspp,
  /// gvp, fnsp, shtp). The switch to rm_result follows it.
  std::function<void(ObjId player1, const std::array<double, kStats>& opponent_stats)>
      compute_reward;
  /// The match display, drawn by the controller in the world pass and (after
  /// the fade logic) in the overlay pass. Without one the overlay still draws
  /// the black fade veil.
  std::function<void(SysIngame&)> draw_world;
  std::function<void(SysIngame&)> draw_overlay;
  /// The link match being played (match/net_match.h), or nullptr for an
  /// ordinary match.
  std::function<const NetMatch*()> net_match;
  /// End of a link match, fully black: takes the place of the saves, the
  /// reward and the result screen, and leads back to the link screens.
  std::function<void()> net_match_over;
};

/// The hooks of this run.
MatchHooks& match_hooks();

/// Timer of `sys_ai` that holds the opponent back after each kick-off.
inline constexpr int kAiStartDelayTimer = 0;

}  // namespace ok

// The tutorial's steps as the saved `tuto` field holds them, in the order the
// player meets them, and the rules that ask which part of it is running.
// The steps themselves are moved on where the player does the thing they
// teach (the planet screen, the match, the touch controls, the overlay).
#pragma once

namespace ok {

enum TutoStep : int {
  kTutoMenus = 0,            ///< lobby, system and planet screens, up to a level
  kTutoPressVs = 1,          ///< a level is picked: press VS
  kTutoMove = 2,             ///< first lesson of the match: steer the planet
  kTutoGrab = 3,             ///< keep the ball in the grab for three seconds
  kTutoShoot = 4,            ///< press the shot control
  kTutoFillGauge = 5,        ///< charge the gauge and let go
  kTutoShotCheck = 6,        ///< a shot was fired: did the ball leave the grab?
  kTutoMakeGoal = 7,         ///< score three goals
  kTutoGoalsMade = 8,        ///< the third goal's kick-off opens the next lesson
  kTutoScoreboard = 9,       ///< open the scoreboard
  kTutoScoreboardOpen = 10,  ///< the quarter ends when the scoreboard closes
  kTutoResult = 11,          ///< the match has ended: continue on the result screen
  kTutoFinally = 12,         ///< back on the planet screen: the last hint
  kTutoDone = 13,            ///< complete; nothing more is shown
};

/// The tutorial overlay exists: from the first step up to the last hint.
constexpr bool tutorial_running(int tuto) {
  return tuto >= kTutoMenus && tuto < kTutoDone;
}

/// A lesson of the tutorial match is running: the clock stands still, and a
/// new match or rematch starts the lessons again from steering.
constexpr bool tutorial_match_lesson(int tuto) {
  return tuto >= kTutoMove && tuto <= kTutoScoreboardOpen;
}

}  // namespace ok

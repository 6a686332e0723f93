// The tutorial's steps as the saved `tuto` field holds them, in the order the
// player meets them; the rules that ask which part of it is running; and the
// one table of which event moves which step on. The screens where the player
// does the thing a step teaches (the planet screen, the match, the touch
// controls, the overlay) report the event and the table says what follows.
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

/// What happened that may move the tutorial on.
enum class TutoEvent {
  kOverlayMade,       ///< the overlay is made (a level picked without VS is asked for again)
  kLevelTapped,       ///< a level of the planet screen was tapped
  kVsPressed,         ///< VS on an open planet
  kMatchStarted,      ///< a match (or rematch) starts: its lessons begin again
  kSteered,           ///< the stick snapped to a direction, or a movement key is held
  kGrabHeld,          ///< the ball was kept in the grab for three seconds
  kShotPressed,       ///< the shot control (or F) is held
  kGaugeFilled,       ///< let go with the gauge charged enough to shoot
  kShotCleared,       ///< the shot took the ball out of the grab, not yet often enough
  kShotsCleared,      ///< ... and that was the last one needed
  kShotMissed,        ///< the ball stayed in the grab
  kThirdGoal,         ///< the player's third goal
  kKickOff,           ///< the kick-off after a goal
  kScoreboardTapped,  ///< the scoreboard was opened
  kScoreboardClosed,  ///< the scoreboard's time ran out
  kPlanetScreen,      ///< the planet screen is made (back from the match)
  kLastHintTapped,    ///< a tap on the planet screen under the last hint
};

/// On `on`, a step from `first` to `last` moves to `to`.
struct TutoTransition {
  TutoEvent on;
  TutoStep first, last;
  TutoStep to;
};

inline constexpr TutoTransition kTutoTransitions[] = {
    {TutoEvent::kOverlayMade, kTutoPressVs, kTutoPressVs, kTutoMenus},
    {TutoEvent::kLevelTapped, kTutoMenus, kTutoMenus, kTutoPressVs},
    {TutoEvent::kVsPressed, kTutoMenus, kTutoPressVs, kTutoMove},
    {TutoEvent::kMatchStarted, kTutoMove, kTutoScoreboardOpen, kTutoMove},
    {TutoEvent::kSteered, kTutoMove, kTutoMove, kTutoGrab},
    {TutoEvent::kGrabHeld, kTutoGrab, kTutoGrab, kTutoShoot},
    {TutoEvent::kShotPressed, kTutoShoot, kTutoShoot, kTutoFillGauge},
    {TutoEvent::kGaugeFilled, kTutoFillGauge, kTutoFillGauge, kTutoShotCheck},
    {TutoEvent::kShotCleared, kTutoShotCheck, kTutoShotCheck, kTutoFillGauge},
    {TutoEvent::kShotsCleared, kTutoShotCheck, kTutoShotCheck, kTutoMakeGoal},
    {TutoEvent::kShotMissed, kTutoShotCheck, kTutoShotCheck, kTutoFillGauge},
    {TutoEvent::kThirdGoal, kTutoMakeGoal, kTutoMakeGoal, kTutoGoalsMade},
    {TutoEvent::kKickOff, kTutoGoalsMade, kTutoGoalsMade, kTutoScoreboard},
    {TutoEvent::kScoreboardTapped, kTutoScoreboard, kTutoScoreboard, kTutoScoreboardOpen},
    {TutoEvent::kScoreboardClosed, kTutoScoreboardOpen, kTutoScoreboardOpen, kTutoResult},
    {TutoEvent::kPlanetScreen, kTutoResult, kTutoResult, kTutoFinally},
    {TutoEvent::kLastHintTapped, kTutoFinally, kTutoFinally, kTutoDone},
};

/// The row of the table that `on` follows at step `tuto`, or nullptr.
constexpr const TutoTransition* tuto_transition(int tuto, TutoEvent on) {
  for (const TutoTransition& t : kTutoTransitions)
    if (t.on == on && tuto >= t.first && tuto <= t.last) return &t;
  return nullptr;
}

/// Whether `on` means something at step `tuto` (the step waits for it).
constexpr bool tuto_waits_for(int tuto, TutoEvent on) {
  return tuto_transition(tuto, on) != nullptr;
}

/// Moves `tuto` on as the table says for `on`; false (and `tuto` unchanged)
/// when `on` means nothing at that step.
constexpr bool tuto_on(int& tuto, TutoEvent on) {
  const TutoTransition* t = tuto_transition(tuto, on);
  if (!t) return false;
  tuto = t->to;
  return true;
}

/// A lesson of the tutorial match is running: the clock stands still, and a
/// new match or rematch starts the lessons again from steering.
constexpr bool tutorial_match_lesson(int tuto) {
  return tuto_waits_for(tuto, TutoEvent::kMatchStarted);
}

}  // namespace ok

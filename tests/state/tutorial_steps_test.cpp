// The tutorial's step table: the events a player meets walk the steps in
// order, with the retries of the shooting lesson and a rematch's restart.
#include "state/tutorial_steps.h"

#include <gtest/gtest.h>

namespace ok {
namespace {

using E = TutoEvent;

// The walk keeps one step variable across the whole table, so each row starts from the step the
// row above left. Reordering or dropping a row changes what the later rows test, and since the
// checks are EXPECTs, one wrong step can make the rows after it fail too.
TEST(TutorialSteps, APlayersEventsWalkEveryStepInOrder) {
  struct Move {
    E on;
    int to;
  };
  const Move walk[] = {
      {E::kLevelTapped, kTutoPressVs},
      {E::kVsPressed, kTutoMove},
      {E::kSteered, kTutoGrab},
      {E::kGrabHeld, kTutoShoot},
      {E::kShotPressed, kTutoFillGauge},
      {E::kGaugeFilled, kTutoShotCheck},
      {E::kShotMissed, kTutoFillGauge},
      {E::kGaugeFilled, kTutoShotCheck},
      {E::kShotCleared, kTutoFillGauge},
      {E::kGaugeFilled, kTutoShotCheck},
      {E::kShotsCleared, kTutoMakeGoal},
      {E::kThirdGoal, kTutoGoalsMade},
      {E::kKickOff, kTutoScoreboard},
      {E::kScoreboardTapped, kTutoScoreboardOpen},
      {E::kScoreboardClosed, kTutoResult},
      {E::kPlanetScreen, kTutoFinally},
      {E::kLastHintTapped, kTutoDone},
  };
  int tuto = kTutoMenus;
  for (const Move& m : walk) {
    // The trace prints the expected step, which is not unique: kTutoFillGauge and kTutoShotCheck
    // each appear in three rows.
    SCOPED_TRACE(m.to);
    EXPECT_TRUE(tuto_on(tuto, m.on));
    EXPECT_EQ(tuto, m.to);
  }
}

// At kTutoMove the event must return true although the step stays kTutoMove, so the result says
// the event was taken, not that the number changed.
TEST(TutorialSteps, AMatchStartsTheLessonsAgainOnlyWhileOneIsRunning) {
  for (int step = kTutoMenus; step <= kTutoDone; ++step) {
    SCOPED_TRACE(step);
    const bool lesson = step >= kTutoMove && step <= kTutoScoreboardOpen;
    int tuto = step;
    EXPECT_EQ(tuto_on(tuto, E::kMatchStarted), lesson);
    EXPECT_EQ(tuto, lesson ? kTutoMove : step);
    EXPECT_EQ(tutorial_match_lesson(step), lesson);
  }
}

TEST(TutorialSteps, AnEventMovesOnlyTheStepsThatWaitForIt) {
  struct Case {
    int step;
    E on;
    int after;
  };
  // Rows whose after equals their step are refusals: steering at kTutoShoot must return false and
  // leave kTutoShoot. A match start at kTutoMove does not fit this table, because it is taken
  // without changing the step.
  const Case cases[] = {
      {kTutoPressVs, E::kOverlayMade, kTutoMenus},  // a level picked without VS is asked again
      {kTutoMenus, E::kOverlayMade, kTutoMenus},
      {kTutoMove, E::kOverlayMade, kTutoMove},
      {kTutoMenus, E::kVsPressed, kTutoMove},  // VS without the level hint starts the match too
      {kTutoFinally, E::kVsPressed, kTutoFinally},
      {kTutoDone, E::kVsPressed, kTutoDone},
      {kTutoShoot, E::kSteered, kTutoShoot},
      {kTutoMakeGoal, E::kKickOff, kTutoMakeGoal},
      {kTutoScoreboardOpen, E::kScoreboardTapped, kTutoScoreboardOpen},
      {kTutoFinally, E::kPlanetScreen, kTutoFinally},
      {kTutoDone, E::kLastHintTapped, kTutoDone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step << ", event " << static_cast<int>(c.on));
    int tuto = c.step;
    EXPECT_EQ(tuto_on(tuto, c.on), c.after != c.step);
    EXPECT_EQ(tuto, c.after);
    // Asks about c.step, because tuto may already have moved on.
    EXPECT_EQ(tuto_waits_for(c.step, c.on), c.after != c.step);
  }
}

}  // namespace
}  // namespace ok

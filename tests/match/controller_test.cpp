// The match controller: the timeline of an undisturbed match frame by frame,
// the change of ends, the clock around goals, and match start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "match/arena.h"
#include "match/block.h"
#include "match/formulas.h"
#include "match/goal.h"
#include "match/match_dump.h"
#include "match_fixture.h"
#include "platform/files.h"
#include "rules/catalogue.h"
#include "state/saves.h"

namespace ok::test {
namespace {

// Snapshot of one frame, copied by value so that the timeline test can compare any two frames
// after the match has ended and its controller is gone.
struct FrameState {
  double alp;
  int on;
  SysIngame::Transition enddo;
  int minute, quarter;
  double second;
  std::string room, mdraw, sdraw;
};

class ControllerTest : public MatchTest {};

// Plays a whole match without input, records every frame, and only then checks the recording. The
// checks use absolute frame numbers, so one extra or missing frame in an early phase shifts all
// the later ones.
TEST_F(ControllerTest, UndisturbedMatchTimeline) {
  start();
  std::vector<FrameState> f(1);  // f[n] = state after frame n; f[0] before the first frame
  auto snap = [&] {
    // The controller does not outlive the match room, so the last snapshot, taken after the change
    // to rm_result, has none to read. It falls back to zeros and empty strings for the
    // controller's fields but still records the clock and the room.
    const SysIngame* c = match_controller();
    if (!c)
      return FrameState{
          0,  0, SysIngame::Transition{}, gs().minute, gs().quarter, gs().second, eng().room(),
          "", ""};
    return FrameState{c->alp,      c->on,        c->enddo, gs().minute, gs().quarter,
                      gs().second, eng().room(), c->mdraw, c->sdraw};
  };
  f[0] = snap();
  const ObjId player1 = p1().id(), player2 = p2().id();
  EXPECT_EQ(gs().mytid[0], player1);
  EXPECT_EQ(gs().state, 1);
  // The expected match is 7437 frames long, so the bound of 8000 is reached only if the match
  // fails to end; the ASSERT below then stops the test before it indexes the recording.
  while (eng().room() == "rm_ingame" && f.size() < 8000) {
    h().run(1);
    f.push_back(snap());
  }
  ASSERT_EQ(eng().room(), "rm_result");

  // Opening: 60 frames of fade-in, the clock standing at 0.
  EXPECT_DOUBLE_EQ(f[0].alp, 1.5);
  EXPECT_EQ(f[0].enddo, SysIngame::Transition::kOpening);
  for (int n = 1; n < 60; ++n) EXPECT_GT(f[n].alp, 0) << n;
  EXPECT_DOUBLE_EQ(f[60].alp, 0);
  EXPECT_DOUBLE_EQ(f[60].second, 0);
  // One frame of play adds a third of a game second, so a quarter of 20 x 60 = 1200 seconds takes
  // 3600 frames. The opening fade takes frames 1 to 60, which puts the end of the quarter at frame
  // 3660.
  EXPECT_NEAR(f[61].second, 1.0 / 3, 1e-9);

  // First quarter: 3600 frames of clock, 00:00 to 20:00.
  EXPECT_EQ(f[3659].minute, 19);
  EXPECT_EQ(f[3660].minute, 20);
  EXPECT_DOUBLE_EQ(f[3660].second, 0);
  EXPECT_EQ(f[3659].on, 0);
  EXPECT_EQ(f[3660].on, 1);
  EXPECT_EQ(f[3660].enddo, SysIngame::Transition::kQuarterEnd);
  // Each game-minute is exactly 180 frames.
  for (int m = 1; m < 20; ++m) {
    // For m = 1 the minute is still 0 in frame 239 and becomes 1 in frame 240. Adding up thirds
    // must not drift, or a minute would turn over one frame early or late.
    EXPECT_EQ(f[60 + 180 * m - 1].minute, m - 1) << m;
    EXPECT_EQ(f[60 + 180 * m].minute, m) << m;
  }

  // Fade-out of 60 frames showing 20:00; the change of ends when fully black.
  for (int n = 3660; n < 3720; ++n) {
    EXPECT_EQ(f[n].on, 1) << n;
    EXPECT_EQ(f[n].quarter, 1) << n;
    EXPECT_EQ(f[n].mdraw, "20") << n;
    EXPECT_EQ(f[n].sdraw, "00") << n;
  }
  // The fade-out already takes its first step in frame 3660, so its 60th step, in frame 3719,
  // reaches the full 1.5. The transition itself runs one frame later.
  EXPECT_DOUBLE_EQ(f[3719].alp, 1.5);
  EXPECT_EQ(f[3720].on, 0);
  EXPECT_EQ(f[3720].quarter, 2);
  // The drawn minutes restart at 00 for the second quarter, while the minute in the game state
  // carries on from 20 and ends at 39.
  EXPECT_EQ(f[3720].mdraw, "00");

  // Fade-in of 60 frames, then the second quarter's clock.
  for (int n = 3720; n < 3779; ++n) EXPECT_GT(f[n].alp, 0) << n;
  // The frame that changes ends also takes the first fade-in step, so 60 steps counted from 3720
  // finish in 3779, not 3780.
  EXPECT_DOUBLE_EQ(f[3779].alp, 0);
  EXPECT_DOUBLE_EQ(f[3779].second, 0);
  EXPECT_NEAR(f[3780].second, 1.0 / 3, 1e-9);

  // 19:59 after 19 minutes and 177 frames; the match-end timer fires the frame after.
  const int pinned = 3779 + 19 * 180 + 177;
  EXPECT_EQ(f[pinned].minute, 39);
  EXPECT_DOUBLE_EQ(f[pinned].second, 59);
  EXPECT_EQ(f[pinned].on, 0);
  EXPECT_EQ(f[pinned - 1].minute, 39);
  EXPECT_LT(f[pinned - 1].second, 59);
  EXPECT_EQ(f[pinned + 1].on, 1);
  EXPECT_EQ(f[pinned + 1].enddo, SysIngame::Transition::kMatchEnd);
  for (int n = pinned; n < pinned + 61; ++n) {
    EXPECT_EQ(f[n].minute, 39) << n;
    EXPECT_DOUBLE_EQ(f[n].second, 59) << n;
  }
  EXPECT_EQ(f[pinned + 60].room, "rm_ingame");
  EXPECT_DOUBLE_EQ(f[pinned + 60].alp, 1.5);
  // The room changes at the end of the frame in which the fully black fade runs the transition.
  EXPECT_EQ(f.size() - 1, static_cast<std::size_t>(pinned + 61));
  EXPECT_EQ(gs().state, 0);
  (void)player2;
}

// Both bodies stay in place as objects; what changes sides is who steers them, along with the
// planet kind, stats, names and score. The references a and b therefore mean left and right body
// throughout, not player and opponent.
TEST_F(ControllerTest, ChangeOfEndsMovesThePlayerAndTheBonus) {
  GameState& g = gs();
  g.meplanet = 3;  // VENUS, trained to level 10 everywhere
  for (auto& s : g.stat[3]) s = 10;
  g.planet = 9;  // the SUN
  start_play();
  ParPlayer& a = p1();
  ParPlayer& b = p2();
  // Level 10 training is worth 2.5 on each stat, so VENUS goes from 2 to 4.5 here. The SUN on the
  // other side gets its plain base value.
  EXPECT_DOUBLE_EQ(a.spp, 2 + 2.5);
  EXPECT_DOUBLE_EQ(a.shtp, 6.5 + 2.5);
  EXPECT_DOUBLE_EQ(b.spp, 5);
  EXPECT_EQ(a.ndraw, "TESTER");
  EXPECT_EQ(b.ndraw, "SUN");
  // Mass is the area of a circle of 24 px, at 0.02 m per px, times the planet's weight / 10000.
  // VENUS gives about 0.7238 x 0.2005 = 0.145.
  const double area = std::acos(-1.0) * std::pow(24 * 0.02, 2);
  EXPECT_NEAR(world().mass(a.body), area * 0.2005, 1e-6);
  EXPECT_NEAR(world().mass(b.body), area * 0.4002, 1e-6);
  // Names are padded to eight characters, the left one on its right and the right one on its left,
  // so each keeps to its outer edge of the board. The scores below are padded to two in the same
  // way.
  EXPECT_EQ(ctrl().tdraw1, "VENUS   ");
  EXPECT_EQ(ctrl().tdraw2, "     SUN");

  g.point1 = 3;
  g.point2 = 1;
  // One more third of a second takes 59.9 past 60, so the very next frame turns to minute 20 and
  // ends the quarter without playing it through.
  g.minute = 19;
  g.second = 59.9;
  h().run(1);
  EXPECT_EQ(ctrl().on, 1);
  EXPECT_EQ(ctrl().enddo, SysIngame::Transition::kQuarterEnd);
  h().run(59);
  EXPECT_EQ(g.quarter, 1);
  h().run(1);
  ASSERT_EQ(g.quarter, 2);

  // These ids decide which body the player owns, so they must swap together with the stats; the
  // steering check at the end depends on them.
  EXPECT_EQ(g.mytid[0], b.id());
  EXPECT_EQ(g.optid[0], a.id());
  EXPECT_EQ(b.kind, 3);
  EXPECT_EQ(b.title, "VENUS");
  EXPECT_EQ(b.ndraw, "TESTER");
  EXPECT_DOUBLE_EQ(b.spp, 4.5);
  EXPECT_DOUBLE_EQ(b.gvp, 3.5 + 2.5);
  EXPECT_EQ(a.kind, 9);
  EXPECT_EQ(a.ndraw, "SUN");
  EXPECT_DOUBLE_EQ(a.spp, 5);
  EXPECT_DOUBLE_EQ(a.shtp, 10);
  EXPECT_NEAR(world().mass(b.body), area * 0.2005, 1e-6);
  EXPECT_NEAR(world().mass(a.body), area * 0.4002, 1e-6);
  EXPECT_EQ(g.point1, 1);
  EXPECT_EQ(g.point2, 3);
  EXPECT_EQ(ctrl().tdraw1, "SUN     ");
  EXPECT_EQ(ctrl().tdraw2, "   VENUS");
  EXPECT_EQ(ctrl().pdraw1, "1 ");
  EXPECT_EQ(ctrl().pdraw2, " 3");
  // Kick-off positions and the scoreboard shown again after the fade.
  EXPECT_DOUBLE_EQ(a.x, 750);
  EXPECT_DOUBLE_EQ(b.x, 1350);
  EXPECT_DOUBLE_EQ(ball().x, 1050);
  EXPECT_EQ(ctrl().timer[SysIngame::kScoreboardTimer], 3 * 60 + 60);

  // The player now steers player2: D moves it, player1 no longer answers the keys.
  h().run(59);
  // Bodies are held still during a fade, so the key is pressed only once the fade-in has finished.
  ASSERT_DOUBLE_EQ(ctrl().alp, 0);
  h().key_down(Key::D);
  h().run(3);
  EXPECT_GT(b.vx(), 0);
  EXPECT_DOUBLE_EQ(a.vx(), 0);
}

// Every planet is trained fully, so a bonus wrongly given to the opponent would show up for each
// kind. ptf tells the two apart by the body it is given.
TEST_F(ControllerTest, PtfInTheMatchAddsTheFullTrainingToThePlayersBodyOnly) {
  GameState& g = gs();
  for (auto& planet : g.stat)
    for (auto& s : planet) s = 10;
  start_play();
  const double area = std::acos(-1.0) * std::pow(24 * 0.02, 2);
  for (int k = 0; k < kPlanetKinds; ++k) {
    const PlanetRow& row = kPlanets[k];
    ASSERT_TRUE(ptf(k, p1()));
    ASSERT_TRUE(ptf(k, p2()));
    const double base[kStats] = {row.spp, row.mxspp, row.gvp, row.fnsp, row.shtp};
    const double mine[kStats] = {p1().spp, p1().mxspp, p1().gvp, p1().fnsp, p1().shtp};
    const double theirs[kStats] = {p2().spp, p2().mxspp, p2().gvp, p2().fnsp, p2().shtp};
    for (int i = 0; i < kStats; ++i) {
      // The bonus is capped: a trained stat stops at 20 even where base + 2.5 would be higher.
      EXPECT_DOUBLE_EQ(mine[i], std::min(20.0, base[i] + 2.5)) << row.name.en << " " << i;
      EXPECT_DOUBLE_EQ(theirs[i], base[i]) << row.name.en << " " << i;
    }
    EXPECT_NEAR(world().mass(p1().body), area * row.weight / 10000, 1e-6) << row.name.en;
  }
  // A kind outside the catalogue changes nothing, the fixture included.
  const double mass = world().mass(p1().body);
  const double spp = p1().spp;
  // kPlanetKinds is one past the last valid index, the nearest value that ptf has to refuse.
  EXPECT_FALSE(ptf(kPlanetKinds, p1()));
  EXPECT_DOUBLE_EQ(p1().spp, spp);
  EXPECT_DOUBLE_EQ(world().mass(p1().body), mass);
}

TEST_F(ControllerTest, GoalAtTheEndStopsTheClockThenTheMatchEndsAt1959) {
  start_play();
  GameState& g = gs();
  g.quarter = 2;
  g.minute = 39;
  g.second = 58;
  ball().place(30, 625);
  h().run(1);
  // The goal is noticed before the clock ticks in the same frame, which is why the seconds are
  // still exactly 58 further down.
  EXPECT_EQ(g.point2, 1);
  // The clock stands still while the goal timer runs, also through the fade.
  h().run(179);
  EXPECT_DOUBLE_EQ(g.second, 58);
  EXPECT_EQ(ctrl().on, 1);
  EXPECT_EQ(ctrl().enddo, SysIngame::Transition::kKickOff);
  // The fade has taken its first step already, so 119 more frames cover the rest of the fade-out,
  // the kick-off reset and the whole fade-in.
  h().run(119);
  EXPECT_DOUBLE_EQ(ctrl().alp, 0);
  EXPECT_DOUBLE_EQ(ball().x, 1050);
  EXPECT_DOUBLE_EQ(g.second, 58);
  // Three frames of play bring 58 to 59, where the clock is held; the match-end transition begins
  // in the frame after that.
  h().run(3);
  EXPECT_DOUBLE_EQ(g.second, 59);
  h().run(1);
  EXPECT_EQ(ctrl().enddo, SysIngame::Transition::kMatchEnd);
  h().run(61);
  EXPECT_EQ(eng().room(), "rm_result");
  EXPECT_EQ(g.point2, 1);
}

TEST_F(ControllerTest, MatchEndSavesTheFlagAndHandsOverToTheReward) {
  ObjId seen = kNoObj;
  std::array<double, kStats> stats{};
  int state_at_reward = -1;
  // The hook stands in for the reward code and notes what it receives. Reading the state inside it
  // proves the order: the match flag is cleared before the reward is computed.
  match_hooks().compute_reward = [&](ObjId p, const std::array<double, kStats>& s) {
    seen = p;
    stats = s;
    state_at_reward = gs().state;
  };
  start_play();
  EXPECT_EQ(gs().state, 1);
  // The flag is read back from the file, not from memory, because a match that is broken off can
  // only be noticed later through what was saved.
  auto flag = files::read(kStateFile);
  ASSERT_TRUE(flag.has_value());
  ASSERT_EQ(flag->size(), 1u);
  EXPECT_EQ((*flag)[0], 1);
  const ObjId player1 = p1().id();
  // A timer of 1 fires in the next frame, which starts the fade at once; 62 frames then cover the
  // fade-out and the room change.
  ctrl().set_timer(SysIngame::kMatchEndTimer, 1);
  h().run(62);
  EXPECT_EQ(eng().room(), "rm_result");
  EXPECT_EQ(seen, player1);
  EXPECT_EQ(state_at_reward, 0);
  // The opponent is MOON: its base stats.
  EXPECT_EQ(stats, (std::array<double, kStats>{1, 5, 1, 4, 3}));
  flag = files::read(kStateFile);
  ASSERT_TRUE(flag.has_value());
  EXPECT_EQ((*flag)[0], 0);
}

TEST_F(ControllerTest, MatchStartResetsAnInterruptedTutorial) {
  int resets = 0;
  match_hooks().reset_tutorial_grab = [&] { ++resets; };
  // Step 7 counts as interrupted at match start and goes back to 2, and the grab state is reset
  // exactly once with it.
  gs().tuto = 7;
  start();
  EXPECT_EQ(gs().tuto, 2);
  EXPECT_EQ(resets, 1);
  // The lesson steps hold the clock.
  h().run(200);
  EXPECT_DOUBLE_EQ(gs().second, 0);
}

TEST_F(ControllerTest, MatchStartLeavesALaterTutorialStepAlone) {
  gs().tuto = 11;
  start();
  EXPECT_EQ(gs().tuto, 11);
  h().run(70);
  EXPECT_GT(gs().second, 0);
}

TEST_F(ControllerTest, ArenaObjectsAndControls) {
  ControlPositions cp;
  bool ai = false;
  // The hooks have to be in place before start(), since the match calls them while it sets up the
  // arena.
  match_hooks().create_controls = [&](const ControlPositions& p) { cp = p; };
  match_hooks().create_ai = [&] { ai = true; };
  gs().mainhnd = 1;
  start();
  EXPECT_TRUE(ai);
  EXPECT_DOUBLE_EQ(cp.pause_x, 770);
  EXPECT_DOUBLE_EQ(cp.pause_y, 29);
  EXPECT_DOUBLE_EQ(cp.joy_x, 99);
  EXPECT_DOUBLE_EQ(cp.joy_y, 351);
  EXPECT_DOUBLE_EQ(cp.shot_x, 701);
  EXPECT_DOUBLE_EQ(cp.shot_y, 426);
  EXPECT_EQ(eng().room_width(), kArenaW);
  EXPECT_EQ(eng().count<Block>(), 128);
  EXPECT_DOUBLE_EQ(eng().first<Goal1>()->x, 0);
  EXPECT_DOUBLE_EQ(eng().first<Goal2>()->x, 2100);
  EXPECT_DOUBLE_EQ(eng().first<Goal2>()->y, 625);
  EXPECT_DOUBLE_EQ(ball().x, 1050);
  EXPECT_DOUBLE_EQ(p1().x, 750);
  EXPECT_DOUBLE_EQ(p2().x, 1350);
  EXPECT_EQ(gs().optnick[0], "MOON");
  EXPECT_NEAR(gs().tratio, 1.0 / 3, 1e-12);
  // The body dump names the three moving bodies.
  nlohmann::json j = match_bodies_json();
  ASSERT_EQ(j.size(), 3u);
  EXPECT_EQ(j[0]["name"], "ball");
  EXPECT_EQ(j[1]["name"], "player1");
  EXPECT_EQ(j[2]["x"], 1350.0);

  // The camera follows the ball by 1/csp of the distance per frame of play.
  h().run(60);
  ball().place(1250, 625);
  const double x0 = ctrl().x;
  h().run(1);
  EXPECT_NEAR(ctrl().x, x0 + (1250 - x0) / 20, 1e-9);
}

TEST_F(ControllerTest, FancyBoardDropsIn19FramesAndTheUKeyShowsItAgain) {
  start_play();
  EXPECT_EQ(ctrl().timer[SysIngame::kScoreboardTimer], 180);
  h().run(18);
  EXPECT_LT(ctrl().UIy, 0);
  h().run(1);
  EXPECT_DOUBLE_EQ(ctrl().UIy, 0);
  // U while the board shows does not restart its timer.
  h().key_down(Key::U);
  h().run(1);
  // Twenty frames have passed since the timer stood at 180, so 160 means that the key press left
  // it alone; a restart would read 180.
  EXPECT_EQ(ctrl().timer[SysIngame::kScoreboardTimer], 160);
  h().key_up(Key::U);
  // The timer runs out after 160 of these frames, and the remaining ten are enough for the board
  // to slide back out of view.
  h().run(170);
  EXPECT_DOUBLE_EQ(ctrl().UIy, SysIngame::kBoardHidden);
  gs().tuto = 9;  // the tap also passes the tutorial's scoreboard step (it holds the clock)
  h().key_down(Key::U);
  h().run(1);
  EXPECT_EQ(gs().tuto, 10);
  EXPECT_EQ(ctrl().timer[SysIngame::kScoreboardTimer], 180);
  // The tutorial moves on to step 11 only when the board's time is up, not when the key is
  // pressed.
  h().run(180);
  EXPECT_EQ(gs().tuto, 11);
}

TEST_F(ControllerTest, FadesHoldEveryBodyStill) {
  start();
  ball().set_velocity(5, 0);
  p1().set_velocity(3, 3);
  // The first frame is run without a check, because the velocities were set from outside. The 50
  // checked frames after it stay within the 60 of the fade.
  h().run(1);
  for (int n = 0; n < 50; ++n) {
    h().run(1);
    EXPECT_DOUBLE_EQ(ball().speed(), 0);
    EXPECT_DOUBLE_EQ(p1().speed(), 0);
  }
}

// Needs no engine: the segments depend only on the room size. The squares are 50 px wide and
// placed by their top left corner, so the right wall of a 2100 px room stands at 2050.
TEST(WallRule, BuildsTheTableOfSegments) {
  std::vector<std::pair<int, int>> expect;
  for (int i = 1; i <= 40; ++i) {
    expect.push_back({50 * i, 0});
    expect.push_back({50 * i, 1200});
  }
  for (int j = 1; j <= 23; ++j) {
    // Rows 10 to 14 are left out for the goal opening. The squares at 475 and 725 narrow it to 525
    // to 725, centred on the goals' y of 625.
    if (j <= 9 || j >= 15) {
      expect.push_back({0, 50 * j});
      expect.push_back({2050, 50 * j});
    }
  }
  for (int y : {475, 725}) {
    expect.push_back({0, y});
    expect.push_back({2050, y});
  }
  // These squares lie outside the room and close the back of each net; four of 50 px fill the 200
  // px opening exactly.
  for (int y : {525, 575, 625, 675}) {
    expect.push_back({-50, y});
    expect.push_back({2100, y});
  }
  std::vector<std::pair<int, int>> got;
  for (const WallSquare& s : wall_segments(2100, 1250)) got.push_back({s.x, s.y});
  // Both lists are sorted because only the set of squares matters, not the order in which they are
  // built. Duplicates still count: 80 + 36 + 4 + 8 = 128.
  std::sort(expect.begin(), expect.end());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got.size(), 128u);
  EXPECT_EQ(got, expect);
}

}  // namespace
}  // namespace ok::test

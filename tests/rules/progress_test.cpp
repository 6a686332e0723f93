/*
 * Checks how level locks, the stored progress per difficulty and planet, drive everything else
 * that counts as unlocked. A win may raise a level lock; plr then derives the planet lock from the
 * level locks, and the planet, system and mastery queries read the results. Because the planet
 * lock is derived, it goes stale when level locks are written directly, until plr, a save or a
 * load runs. The last test covers that refresh on the shared state and real save files.
 */
#include "rules/progress.h"

#include <gtest/gtest.h>

#include "state/saves.h"
#include "state/temp_save_dir.h"

namespace ok {
namespace {

/// Level locks of EASY as a short list from planet 0 on (the rest stay 1).
GameState with_easy_locks(std::initializer_list<int> locks) {
  GameState g;
  int p = 0;
  for (int v : locks) g.lvlck[0][p++] = v;
  // Without this call plnlck would keep its initial 0 whatever locks were passed in.
  plr(g);
  return g;
}

TEST(Progress, PlanetLocksFollowTheLevelLocks) {
  struct Case {
    const char* name;
    std::vector<int> easy;  // lvlck[0][0..]
    int plnlck;
  };
  // The planet lock counts the unbroken run of planets from 0 whose level lock is at least 3, so
  // {3, 3, 1, 3} stops at 2. A full run of ten jumps to 15 instead of 10, which opens the later
  // planets at once.
  const Case cases[] = {
      {"new profile", {}, 0},
      {"EARTH level 1 won", {2}, 0},
      {"EARTH level 2 won", {3}, 1},
      {"EARTH all cleared", {4}, 1},
      {"gap at planet 2", {3, 3, 1, 3}, 2},
      {"up to the SUN but one", {3, 3, 3, 3, 3, 3, 3, 3, 3}, 9},
      {"all ten stages", {3, 4, 3, 3, 4, 3, 3, 3, 3, 3}, 15},
      {"PLUTO and later never block", {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 1, 1, 1, 1, 1}, 15},
      {"PLUTO alone opens nothing", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4}, 0},
  };
  for (const Case& c : cases) {
    GameState g;
    for (std::size_t p = 0; p < c.easy.size(); ++p) g.lvlck[0][p] = c.easy[p];
    plr(g);
    EXPECT_EQ(g.plnlck[0], c.plnlck) << c.name;
    EXPECT_EQ(g.plnlck[1], 0) << c.name;  // HARD has its own locks
    EXPECT_EQ(scm(0, g), c.plnlck == 15 ? 2 : 1) << c.name;
  }
}

TEST(Progress, PredicatesOfANewProfile) {
  const GameState g = with_easy_locks({});
  EXPECT_TRUE(planet_open(0, 0, g));
  EXPECT_FALSE(planet_open(1, 0, g));
  EXPECT_TRUE(planet_open(0, 1, g));
  EXPECT_FALSE(planet_open(-1, 0, g));
  EXPECT_FALSE(planet_open(15, 0, g));
  EXPECT_TRUE(level_selectable(0, 1, 0, g));
  EXPECT_FALSE(level_selectable(0, 2, 0, g));
  EXPECT_FALSE(level_selectable(0, 3, 0, g));
  EXPECT_FALSE(level_selectable(1, 1, 0, g));  // MOON is locked
  EXPECT_FALSE(level_selectable(0, 4, 0, g));
  EXPECT_FALSE(level_cleared(0, 1, 0, g));
  EXPECT_TRUE(system_open(1, 0, g));
  EXPECT_FALSE(system_open(1, 1, g));
  EXPECT_EQ(syslck(0, g), 1);
  EXPECT_EQ(syslck(1, g), 0);
  EXPECT_EQ(system_lock(1, 1, g), SystemLock::kEasyMode);
  EXPECT_EQ(system_lock(2, 0, g), SystemLock::kPreviousSystem);
  EXPECT_EQ(system_lock(2, 1, g), SystemLock::kPreviousSystem);
  EXPECT_EQ(mastery1(0, g), 0);
  EXPECT_EQ(mastery_percent(0, g), 0);
  EXPECT_FALSE(easy_mastered(g));
}

TEST(Progress, LevelTestsReadTheLockAlone) {
  GameState g = with_easy_locks({3, 1, 1, 2});  // planet 3 reached through an old profile
  EXPECT_TRUE(level_selectable(0, 3, 0, g));
  // Cleared means the lock has moved past the level: lock 3 clears level 2 but only makes level 3
  // selectable.
  EXPECT_TRUE(level_cleared(0, 2, 0, g));
  EXPECT_FALSE(level_cleared(0, 3, 0, g));
  EXPECT_FALSE(planet_open(3, 0, g));
  EXPECT_TRUE(level_selectable(3, 2, 0, g));  // the planet lock is not tested for levels 2, 3
  EXPECT_FALSE(level_selectable(3, 1, 0, g));
}

TEST(Progress, LevelLockAdvance) {
  struct Case {
    int lock, lv, after;
    bool rose;
  };
  // The lock rises only when the level won equals it, and 4 is the ceiling: winning level 3 at
  // lock 3 gives 4, while replaying it at lock 4 changes nothing.
  const Case cases[] = {
      {1, 1, 2, true},  {2, 2, 3, true},  {3, 3, 4, true},  {3, 1, 3, false},
      {2, 1, 2, false}, {4, 3, 4, false}, {4, 1, 4, false},
  };
  for (const Case& c : cases) {
    GameState g;
    g.diff = 1;
    g.planet = 6;
    g.lvlck[1][6] = c.lock;
    g.lv = c.lv;
    EXPECT_EQ(advance_level_lock(g), c.rose) << c.lock << " " << c.lv;
    EXPECT_EQ(g.lvlck[1][6], c.after) << c.lock << " " << c.lv;
    EXPECT_EQ(g.lvlck[0][6], 1);
  }
  GameState bad;
  bad.planet = 15;
  EXPECT_FALSE(advance_level_lock(bad));
}

TEST(Progress, AllTenEasyStagesOpenPlutoAndHard) {
  const GameState g = with_easy_locks({3, 3, 3, 3, 3, 3, 3, 3, 3, 3});
  EXPECT_EQ(g.plnlck[0], 15);
  EXPECT_TRUE(planet_open(10, 0, g));
  EXPECT_EQ(scm(0, g), 2);
  EXPECT_EQ(syslck(1, g), 1);
  EXPECT_TRUE(system_open(1, 1, g));
  EXPECT_FALSE(system_open(2, 1, g));
  // On a new profile the same query answers kPreviousSystem; here HARD system 1 is open, so the
  // EASY condition is what remains.
  EXPECT_EQ(system_lock(2, 1, g), SystemLock::kEasyMode);  // HARD system 2 waits for EASY system 2
  EXPECT_EQ(syslck(0, g), 2);
}

TEST(Progress, Mastery) {
  GameState g;
  g.lvlck[0][0] = 2;
  EXPECT_EQ(mastery1(0, g), 1);
  // Each planet from 0 to 10 adds its lock minus 1, at most 33 in total; 1 of 33 is 3.03 percent,
  // shown as 3.
  EXPECT_EQ(mastery_percent(0, g), 3);
  EXPECT_EQ(mastery_percent(1, g), 0);
  for (int p = 0; p <= 10; ++p) g.lvlck[0][p] = 4;
  for (int p = 11; p < kPlanetKinds; ++p) g.lvlck[0][p] = 4;  // not counted
  EXPECT_EQ(mastery1(0, g), 33);
  EXPECT_EQ(mastery_percent(0, g), 100);
  EXPECT_TRUE(easy_mastered(g));
  g.lvlck[0][10] = 3;
  EXPECT_FALSE(easy_mastered(g));
  // 32 of 33 is 96.97, so the percentage is rounded, not cut off.
  EXPECT_EQ(mastery_percent(0, g), 97);
}

using ProgressSaved = test::TempSaveDir;

TEST_F(ProgressSaved, EverySaveAndLoadRecomputesThePlanetLocks) {
  // A reference to the state that the save and load calls work on, so their effects show up in g.
  GameState& g = gs();
  g.nick = "Nova7";
  for (int p = 0; p < 10; ++p) g.lvlck[0][p] = 4;
  EXPECT_EQ(g.plnlck[0], 0);  // not before a save
  ASSERT_EQ(storage_save(), SaveResult::kOk);
  EXPECT_EQ(g.plnlck[0], 15);
  ASSERT_EQ(state_save(), SaveResult::kOk);
  ASSERT_EQ(coupon_save("m", {}), SaveResult::kOk);
  ASSERT_EQ(coupon_save("sm", {}), SaveResult::kOk);

  // A weaker profile replaces it: nothing of the old locks is carried over.
  GameState weaker;
  // This record never passes through plr, so its planet lock is still 0 when encoded; the 1
  // expected after loading comes from the recomputation.
  weaker.nick = "Weak1";
  weaker.lvlck[0][0] = 3;
  put("player.dat", encode_player_block(weaker));
  put("playerbig.dat", encode_profile_block(weaker));
  std::filesystem::remove(path("datasize.ini"));
  ASSERT_FALSE(storage_load("en").new_profile);
  EXPECT_EQ(g.plnlck[0], 1);
  EXPECT_EQ(g.plnlck[1], 0);

  // The snapshot save recomputes them too.
  g.lvlck[1][0] = 3;
  std::vector<std::uint8_t> snap;
  ASSERT_EQ(storage_save(snap), SaveResult::kOk);
  EXPECT_EQ(g.plnlck[1], 1);
}

}  // namespace
}  // namespace ok

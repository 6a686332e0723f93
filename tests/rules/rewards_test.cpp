#include "rules/rewards.h"

#include <gtest/gtest.h>

#include "rules/progress.h"
#include "state/saves.h"
#include "state/temp_save_dir.h"

namespace ok {
namespace {

constexpr ObjId kPlayer1 = 11;
constexpr ObjId kPlayer2 = 12;

std::array<double, kStats> stats_with_mean(double m) {
  return {m, m, m, m, m};
}
const auto kEarth = stats_with_mean(2.7);
const auto kSun = stats_with_mean(8.0);
const auto kPluto = stats_with_mean(7.0);

/// A match that has just ended, the player in the player1 body.
GameState ended(int diff, int lv, int planet, int mine, int theirs) {
  GameState g;
  g.diff = diff;
  g.lv = lv;
  g.planet = planet;
  g.mytid[0] = kPlayer1;
  g.optid[0] = kPlayer2;
  g.point1 = mine;
  g.point2 = theirs;
  return g;
}

TEST(Rewards, Payouts) {
  struct Case {
    const char* name;
    int diff, lv, planet, lock, streak, mine, theirs;
    std::array<double, kStats> stats;
    double draw;
    double reward;
  };
  const Case cases[] = {
      // 5 x 1 x 2 x 2.7 = 27.
      {"draw", 0, 2, 0, 3, 4, 1, 1, kEarth, 0.0, 9},
      {"loss", 0, 2, 0, 3, 4, 0, 2, kEarth, 0.0, 3},
      {"plain win", 0, 2, 0, 3, 0, 2, 1, kEarth, 0.0, 27},
      // 27 + 1.35, doubled, + 2.835 = 59.535.
      {"worked example", 0, 2, 0, 2, 1, 3, 0, kEarth, 0.0, 60},
      // The lowest payout: 5 x 2.7 x 0.7 / 9 = 1.05.
      {"weakest loss", 0, 1, 0, 1, 0, 0, 1, kEarth, -0.3, 1},
      {"lucky plain win", 0, 1, 0, 3, 0, 1, 0, kEarth, 0.3, 19},  // 17.55 + at least 1 = 18.55
      // HARD level 3 against the SUN: 5 x 2 x 3 x 8 = 240, first clear 480, clean sheet 504,
      // big win 529.2.
      {"HARD SUN 7:0 first clear", 1, 3, 9, 3, 0, 7, 0, kSun, 0.0, 529},
      {"draw share is capped", 0, 1, 10, 1, 0, 0, 0, kPluto, 5.0, 15},  // 35 x 1.3 / 3 = 15.1666
      // Halves go to the even neighbour, also when the products miss the half by a hair.
      {"2.5 rounds down", 0, 1, 0, 3, 0, 2, 1, stats_with_mean(0.5), 0.0, 2},
      {"3.5 rounds up", 0, 1, 0, 3, 0, 2, 1, stats_with_mean(0.7), 0.0, 4},
      {"4.5 a hair below", 0, 1, 0, 3, 0, 2, 1, stats_with_mean(0.9 - 1e-9), 0.0, 4},
      {"eleventh win in a row", 0, 1, 0, 4, 10, 1, 0, kEarth, 0.0,
       21},  // 13.5 x 1.5 x 1.05 = 21.26
  };
  for (const Case& c : cases) {
    GameState g = ended(c.diff, c.lv, c.planet, c.mine, c.theirs);
    g.lvlck[c.diff][c.planet] = c.lock;
    g.wstreak = c.streak;
    g.money = 100;
    pay_match(g, kPlayer1, c.stats, c.draw);
    EXPECT_DOUBLE_EQ(g.reward, c.reward) << c.name;
    EXPECT_EQ(g.money, 100 + static_cast<std::int64_t>(c.reward)) << c.name;
    EXPECT_EQ(g.meteam, 1);
  }
}

TEST(Rewards, WorkedExampleFlagsStreakAndLock) {
  GameState g = ended(0, 2, 0, 3, 0);
  g.lvlck[0][0] = 2;
  g.wstreak = 1;
  EXPECT_EQ(pay_match(g, kPlayer1, kEarth, 0.0), MatchOutcome::kWin);
  EXPECT_DOUBLE_EQ(g.reward, 60);
  EXPECT_EQ(g.wstreak, 2);
  EXPECT_EQ((std::array{g.rewardb1, g.rewardb2, g.rewardb3}), (std::array{1, 1, 0}));
  EXPECT_EQ(g.lvlck[0][0], 3);
  EXPECT_EQ(reward_badges(g), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(streak_percent(g.wstreak), 5);
}

TEST(Rewards, SevenNilAtTheHighestLevelSetsAllThreeFlags) {
  GameState g = ended(0, 1, 0, 7, 0);
  EXPECT_EQ(pay_match(g, kPlayer1, kEarth, 0.0), MatchOutcome::kWin);
  EXPECT_EQ((std::array{g.rewardb1, g.rewardb2, g.rewardb3}), (std::array{1, 1, 1}));
  EXPECT_EQ(g.wstreak, 1);
  EXPECT_EQ(reward_badges(g), (std::vector<int>{1, 2, 3}));  // first win: no streak badge
  g.point1 = 7;
  g.point2 = 0;
  pay_match(g, kPlayer1, kEarth, 0.0);  // again, now at level 1 below the lock
  EXPECT_EQ((std::array{g.rewardb1, g.rewardb2, g.rewardb3}), (std::array{0, 1, 1}));
  EXPECT_EQ(reward_badges(g), (std::vector<int>{0, 2, 3}));
}

TEST(Rewards, FirstClearOnlyAtTheLock) {
  struct Case {
    int lock, lv;
    int b1, after;
  };
  const Case cases[] = {{2, 2, 1, 3}, {3, 2, 0, 3}, {4, 3, 0, 4}, {3, 3, 1, 4}};
  for (const Case& c : cases) {
    GameState g = ended(1, c.lv, 4, 2, 1);
    g.lvlck[1][4] = c.lock;
    pay_match(g, kPlayer1, kEarth, 0.0);
    EXPECT_EQ(g.rewardb1, c.b1) << c.lock << " " << c.lv;
    EXPECT_EQ(g.lvlck[1][4], c.after) << c.lock << " " << c.lv;
  }
  // A draw or a loss at the lock changes nothing.
  for (int theirs : {1, 3}) {
    GameState g = ended(0, 1, 0, 1, theirs);
    pay_match(g, kPlayer1, kEarth, 0.0);
    EXPECT_EQ(g.lvlck[0][0], 1);
    EXPECT_EQ(g.rewardb1 + g.rewardb2 + g.rewardb3, 0);
  }
}

TEST(Rewards, PlayerInThePlayer2Body) {
  // After the change of ends the player steers the other body.
  GameState g = ended(0, 1, 0, 0, 0);
  g.mytid[0] = kPlayer2;
  g.point1 = 1;  // the opponent's goals
  g.point2 = 6;
  EXPECT_EQ(pay_match(g, kPlayer1, kEarth, 0.0), MatchOutcome::kWin);
  EXPECT_EQ(g.meteam, 2);
  EXPECT_EQ(g.rewardb2, 0);
  EXPECT_EQ(g.rewardb3, 1);
  g.point1 = 2;
  g.point2 = 0;
  EXPECT_EQ(pay_match(g, kPlayer1, kEarth, 0.0), MatchOutcome::kLoss);
  EXPECT_EQ(g.wstreak, 0);
}

TEST(Rewards, StreakBadgeAndStraightsProperty) {
  std::vector<std::pair<std::string, std::string>> props;
  set_user_property_hook([&](std::string_view n, std::string_view v) {
    props.emplace_back(std::string(n), std::string(v));
  });
  GameState g = ended(0, 1, 0, 1, 0);
  g.lvlck[0][0] = 4;
  std::vector<int> percents;
  for (int win = 1; win <= 31; ++win) {
    g.point1 = 1;
    g.point2 = 0;
    pay_match(g, kPlayer1, kEarth, 0.0);
    EXPECT_EQ(g.wstreak, win);
    percents.push_back(streak_percent(g.wstreak));
  }
  EXPECT_EQ(percents[0], 0);
  EXPECT_EQ(percents[1], 5);
  EXPECT_EQ(percents[9], 45);
  EXPECT_EQ(percents[10], 50);
  EXPECT_EQ(percents[30], 50);
  EXPECT_EQ(props, (decltype(props){{"Straights", "5"}, {"Straights", "10"}, {"Straights", "30"}}));
  // A loss ends the streak; the next win starts at 1 without a badge.
  g.point1 = 0;
  g.point2 = 1;
  pay_match(g, kPlayer1, kEarth, 0.0);
  g.point1 = 1;
  g.point2 = 0;
  pay_match(g, kPlayer1, kEarth, 0.0);
  EXPECT_EQ(g.wstreak, 1);
  EXPECT_TRUE(reward_badges(g).empty() || reward_badges(g).front() != 0);
  set_user_property_hook(nullptr);
}

TEST(Rewards, BalancesAndStreakStayWithinTheirWidths) {
  GameState g = ended(1, 3, 9, 9, 0);
  g.money = kMoneyMax - 10;
  g.wstreak = 255;
  pay_match(g, kPlayer1, kSun, 0.0);
  EXPECT_EQ(g.money, kMoneyMax);
  EXPECT_EQ(g.wstreak, 255);
}

struct FixedDraw {
  double value;
  double uniform(double a, double b) {
    EXPECT_DOUBLE_EQ(a, -0.3);
    EXPECT_DOUBLE_EQ(b, 0.3);
    return value;
  }
};

using RewardsSaved = test::TempSaveDir;

TEST_F(RewardsSaved, MatchRewardSavesTheProfile) {
  GameState& g = gs();
  g = ended(0, 2, 0, 3, 0);
  g.nick = "Nova7";
  g.lvlck[0][0] = 2;
  g.wstreak = 1;
  FixedDraw zero{0.0};
  const RewardResult r = match_reward(kPlayer1, kEarth, zero);
  EXPECT_EQ(r.outcome, MatchOutcome::kWin);
  EXPECT_EQ(r.save, SaveResult::kOk);
  EXPECT_EQ(g.money, 60);
  EXPECT_EQ(g.plnlck[0], 1);  // MOON opens with the save
  const auto player = bytes("player.dat");
  EXPECT_EQ(player[0], 3);
  EXPECT_EQ(player[124], 2);

  // On a full disk the payout stays in the record for this run, and the player is told once.
  g.point1 = 1;
  g.point2 = 0;
  g.lv = 3;
  g.lvlck[0][0] = 3;
  files::testing::fail_writes_after(0);
  const RewardResult failed = match_reward(kPlayer1, kEarth, zero);
  EXPECT_EQ(failed.save, SaveResult::kFailed);
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_EQ(bytes("player.dat"), player);
}

}  // namespace
}  // namespace ok

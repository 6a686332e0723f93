#include "rules/rewards.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/reals.h"
#include "rules/progress.h"
#include "state/hooks.h"

namespace ok {

namespace {

/// Rounds a payout to a whole number, a half (within the tolerance) to the
/// even neighbour, so 2.4999999 from a chain of products still counts as 2.5.
double round_payout(double x) {
  const double below = std::floor(x);
  if (feq(x - below, 0.5)) return feq(std::fmod(below, 2.0), 0.0) ? below : below + 1.0;
  return round_even(x);
}

/// The bonuses add at least one Meteor each.
double at_least_one(double x) {
  return std::max(1.0, x);
}

}  // namespace

MatchOutcome match_outcome(const GameState& g) {
  if (g.point1 == g.point2) return MatchOutcome::kDraw;
  const bool won = g.meteam == 1 ? g.point1 > g.point2 : g.point2 > g.point1;
  return won ? MatchOutcome::kWin : MatchOutcome::kLoss;
}

MatchOutcome pay_match(GameState& g, ObjId player1,
                       const std::array<double, kStats>& opponent_stats, double draw) {
  // 1. Which body the player ended in.
  g.meteam = g.mytid[0] == player1 ? 1 : 2;
  // 2. and 3. Difficulty, level and the opponent's strength.
  double reward = 5.0 * (g.diff + 1) * g.lv;
  double sum = 0.0;
  for (const double s : opponent_stats) sum += s;
  reward *= sum / kStats;
  // 4. Chance.
  if (!std::isfinite(draw)) draw = 0.0;
  reward += reward * std::clamp(draw, -kRewardSpread, kRewardSpread);
  // 5.
  g.rewardb1 = g.rewardb2 = g.rewardb3 = 0;
  const MatchOutcome outcome = match_outcome(g);
  if (outcome == MatchOutcome::kWin) {
    // 6. A streak longer than its saved byte stays at the top.
    g.wstreak = std::min(kU8Max, g.wstreak + 1);
    const bool valid = valid_planet(g.planet) && g.diff >= 0 && g.diff < kDifficulties;
    g.rewardb1 = valid && g.lv == g.lvlck[g.diff][g.planet] ? 1 : 0;
    const int conceded = g.meteam == 1 ? g.point2 : g.point1;
    g.rewardb2 = conceded == 0 ? 1 : 0;
    g.rewardb3 = std::abs(g.point1 - g.point2) >= 5 ? 1 : 0;
    advance_level_lock(g);
  } else if (outcome == MatchOutcome::kDraw) {
    // 7.
    g.wstreak = 0;
    reward /= 3.0;
  } else {
    // 8.
    g.wstreak = 0;
    reward /= 9.0;
  }
  // 9. to 12. Bonuses, each on the payout reached so far.
  if (g.wstreak >= 2) reward += at_least_one(reward * std::min(0.5, 0.05 * (g.wstreak - 1)));
  if (g.rewardb1) reward += reward;
  if (g.rewardb2) reward += at_least_one(reward * 0.05);
  if (g.rewardb3) reward += at_least_one(reward * 0.05);
  // 13. and 14.
  g.reward = round_payout(reward);
  add_money(g, static_cast<std::int64_t>(g.reward));
  // 15.
  if (g.wstreak == 5 || g.wstreak == 10 || g.wstreak == 30)
    set_user_property("Straights", std::to_string(g.wstreak));
  return outcome;
}

RewardResult match_reward(ObjId player1, const std::array<double, kStats>& opponent_stats,
                          double draw) {
  RewardResult r;
  r.outcome = pay_match(gs(), player1, opponent_stats, draw);
  // 16. The save also recomputes the planet locks.
  r.save = storage_save();
  return r;
}

int streak_percent(int wstreak) {
  return std::clamp(5 * (wstreak - 1), 0, 50);
}

std::vector<int> reward_badges(const GameState& g) {
  std::vector<int> out;
  if (g.wstreak >= 2) out.push_back(0);
  if (g.rewardb1) out.push_back(1);
  if (g.rewardb2) out.push_back(2);
  if (g.rewardb3) out.push_back(3);
  return out;
}

}  // namespace ok

// The payout of a finished single-player match: Meteor by difficulty, level,
// opponent strength and chance, the win streak, the level-lock advance, the
// three bonuses, and the profile save that ends it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/types.h"
#include "state/game_state.h"
#include "state/saves.h"

namespace ok {

/// Largest share of the payout that chance adds or takes.
inline constexpr double kRewardSpread = 0.3;

enum class MatchOutcome { kWin, kDraw, kLoss };

/// The player's outcome from `meteam`, `point1` and `point2`.
MatchOutcome match_outcome(const GameState& g);

/// Steps of the payout up to the profile save, on `g`:
/// `player1` is the handle of the player1 body, `opponent_stats` the five
/// stats of the opponent's body (spp, mxspp, gvp, fnsp, shtp), `draw` the
/// chance share, uniform over -0.3 to 0.3 (held to that span). Sets
/// `meteam`, `reward` (whole), the three bonus flags, `wstreak`, `lvlck`
/// and `money`, and the analytics property "Straights" at a streak of 5,
/// 10 or 30. Returns the outcome.
MatchOutcome pay_match(GameState& g, ObjId player1,
                       const std::array<double, kStats>& opponent_stats, double draw);

struct RewardResult {
  MatchOutcome outcome = MatchOutcome::kLoss;
  SaveResult save = SaveResult::kOk;
};

/// The whole reward computation on the game state record, ending with the
/// profile save (which recomputes the planet locks). The caller then
/// switches to the result screen.
RewardResult match_reward(ObjId player1, const std::array<double, kStats>& opponent_stats,
                          double draw);

/// The same with the chance share drawn from `rng` (anything with
/// uniform(a, b), such as the game's seeded Rng).
template <typename Source>
RewardResult match_reward(ObjId player1, const std::array<double, kStats>& opponent_stats,
                          Source& rng) {
  const double draw = rng.uniform(-kRewardSpread, kRewardSpread);
  return match_reward(player1, opponent_stats, draw);
}

/// Percentage shown on the streak badge: 5 per win after the first, at most 50.
int streak_percent(int wstreak);

/// Badges of the result screen in their order: 0 streak (at 2 or more), then
/// 1 first clear, 2 clean sheet, 3 big win, each only when it applies.
std::vector<int> reward_badges(const GameState& g);

}  // namespace ok

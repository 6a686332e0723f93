// The unlock rules of the campaign: the system reached and the system lock,
// the level-lock advance of a won match, the mastery count and the predicates
// the screens test. The planet locks (plr) are kept by the save itself, in
// state/planet_locks.h.
#pragma once

#include <algorithm>
#include <cmath>

#include "state/game_state.h"
#include "state/planet_locks.h"

namespace ok {

/// Levels per planet.
inline constexpr int kLevels = 3;
/// Opponent planets of the solar system counted by the mastery (0 to 10).
inline constexpr int kMasteryPlanets = kSolarLastPlanet + 1;
inline constexpr int kMasteryLevels = kMasteryPlanets * kLevels;  // 33

/// System reached on difficulty d: 1 while a stage is still locked, 2 once
/// all ten are open through.
inline int scm(int d, const GameState& g = gs()) {
  return g.plnlck[std::clamp(d, 0, kDifficulties - 1)] == kPlanetKinds ? 2 : 1;
}

/// Highest system that may be joined on difficulty `diff`: the larger of
/// scm(0) and scm(1) on EASY, the smaller of scm(0) - 1 and scm(1) on HARD.
inline int syslck(int diff, const GameState& g = gs()) {
  const int a = scm(0, g) - diff;
  const int b = scm(1, g);
  return diff == 0 ? std::max(a, b) : std::min(a, b);
}

/// Why system s is locked: it needs the previous system cleared first, or
/// (only on HARD) the easy mode of this system.
enum class SystemLock { kOpen, kPreviousSystem, kEasyMode };
inline SystemLock system_lock(int s, int diff, const GameState& g = gs()) {
  const int lock = syslck(diff, g);
  if (s <= lock) return SystemLock::kOpen;
  return s > lock + diff ? SystemLock::kPreviousSystem : SystemLock::kEasyMode;
}
inline bool system_open(int s, int diff, const GameState& g = gs()) {
  return s <= syslck(diff, g);
}

inline bool valid_planet(int p) {
  return p >= 0 && p < kPlanetKinds;
}

/// Planet p may be played on difficulty d.
inline bool planet_open(int p, int d, const GameState& g = gs()) {
  return valid_planet(p) && d >= 0 && d < kDifficulties && p <= g.plnlck[d];
}

/// Level k (1 to 3) of planet p may be chosen: level 1 when the planet is
/// open, levels 2 and 3 by the level lock alone (the planet lock is not tested).
inline bool level_selectable(int p, int k, int d, const GameState& g = gs()) {
  if (!valid_planet(p) || d < 0 || d >= kDifficulties || k < 1 || k > kLevels) return false;
  return k == 1 ? planet_open(p, d, g) : g.lvlck[d][p] > k - 1;
}

/// Level k of planet p has been cleared on difficulty d.
inline bool level_cleared(int p, int k, int d, const GameState& g = gs()) {
  if (!valid_planet(p) || d < 0 || d >= kDifficulties) return false;
  return g.lvlck[d][p] > k;
}

/// Every level of EARTH to PLUTO cleared on EASY (the market then offers PLUTO).
inline bool easy_mastered(const GameState& g = gs()) {
  for (int p = 0; p < kMasteryPlanets; ++p)
    if (g.lvlck[0][p] != kLevelLockMax) return false;
  return true;
}

/// The level-lock advance of a won match: when the level played equals the
/// lock, the lock rises by one, at most to 4. True when it rose.
inline bool advance_level_lock(GameState& g = gs()) {
  if (!valid_planet(g.planet) || g.diff < 0 || g.diff >= kDifficulties) return false;
  int& lock = g.lvlck[g.diff][g.planet];
  if (g.lv != lock || lock >= kLevelLockMax) return false;
  lock = std::min(kLevelLockMax, lock + 1);
  return true;
}

/// Cleared levels of planets 0 to 10 on difficulty d, 0 to 33.
inline int mastery1(int d, const GameState& g = gs()) {
  if (d < 0 || d >= kDifficulties) return 0;
  int sum = 0;
  for (int p = 0; p < kMasteryPlanets; ++p) sum += std::clamp(g.lvlck[d][p], 1, 4) - 1;
  return sum;
}

/// The mastery as the system screen shows it, rounded to whole percent.
inline int mastery_percent(int d, const GameState& g = gs()) {
  return static_cast<int>(std::nearbyint(100.0 * mastery1(d, g) / kMasteryLevels));
}

}  // namespace ok

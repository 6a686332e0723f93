// The planet locks derived from the level locks (plr). They are part of the
// saved record's own consistency, so the profile save recomputes them itself;
// the other unlock rules live in rules/progress.h.
#pragma once

#include "state/game_state.h"

namespace ok {

/// Planets 0 to kStages - 1 (EARTH to the SUN) are the stages whose level 2
/// opens the next planet; PLUTO (10) and the planets after it never block.
inline constexpr int kStages = 10;

/// Recomputes plnlck[0] and plnlck[1] from lvlck. Runs at the end of every
/// profile save; nothing else calls it.
inline void plr(GameState& g = gs()) {
  for (int d = 0; d < kDifficulties; ++d) {
    int lock = 0;
    for (int p = 0; p < kPlanetKinds; ++p) {
      if (p >= kStages || g.lvlck[d][p] > 2) {
        lock = p + 1;
      } else {
        break;
      }
    }
    g.plnlck[d] = lock;
  }
}

}  // namespace ok

#include "app/wiring.h"

#include "ai/sys_ai.h"
#include "app/state_dump.h"
#include "campaign/rewards.h"
#include "match/match_dump.h"
#include "match/match_hooks.h"
#include "match/touch_controls.h"
#include "platform/engine.h"

namespace ok {

void wire_game() {
  set_bodies_provider([] { return match_bodies_json(); });
  MatchHooks& h = match_hooks();
  h.create_ai = create_match_ai;
  h.create_controls = [](const ControlPositions& cp) { create_touch_controls(cp); };
  h.compute_reward = [](ObjId player1, const std::array<double, kStats>& opponent_stats) {
    match_reward(player1, opponent_stats, engine().device().game_rng());
  };
}

}  // namespace ok

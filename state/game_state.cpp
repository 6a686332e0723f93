/*
 * Creates and changes the shared GameState record, which is fetched from the current Context.
 * Constructing one applies the new-profile values and then the default options, so a reset by
 * assignment gives both while the record stays at the same address.
 */
#include "state/game_state.h"

#include <algorithm>
#include <memory>

#include "platform/context.h"
#include "state/tutorial_steps.h"

namespace ok {

GameState::GameState() {
  set_new_profile(*this, "en");
  set_default_options(*this);
}

GameState& gs() {
  return Context::current().get<GameState>();
}

void reset_game_state() {
  gs() = GameState();
}

void set_new_profile(GameState& g, std::string_view device_language) {
  for (auto& row : g.lvlck) row.fill(kLevelLockMin);
  g.inv.fill(0);
  // Planet 0 is owned from the start because meplanet below selects it.
  g.inv[0] = 1;
  for (auto& s : g.stat) s.fill(0);
  g.meplanet = 0;
  g.wstreak = 0;
  g.review_written = 0;
  g.tuto = kTutoMenus;
  g.nick.clear();
  g.money = 0;
  g.smoney = 0;
  g.lastaccess = kNewProfileLastAccess;
  g.language = std::string(device_language);
}

void set_default_options(GameState& g) {
  g.bgmvol = 1;
  g.sfxvol = 1;
  g.mainhnd = 1;
  g.ctrler = 0;
  g.aa = 1.0;
  g.mmvs = 1;
  g.UIstyle = 1;
  g.nmtag = 1;
  g.navi = 1;
  g.cmspd = 20.0;
  g.gvran = 0;
}

void add_money(GameState& g, std::int64_t delta) {
  // The sum is clamped after adding: 100 with a delta of -250 becomes 0, not -150.
  g.money = std::clamp<std::int64_t>(g.money + delta, 0, kMoneyMax);
}

void add_smoney(GameState& g, std::int64_t delta) {
  g.smoney = std::clamp<std::int64_t>(g.smoney + delta, 0, kSmoneyMax);
}

}  // namespace ok

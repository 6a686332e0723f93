#include "state/game_state.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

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
  g.money = std::clamp<std::int64_t>(g.money + delta, 0, kMoneyMax);
}

void add_smoney(GameState& g, std::int64_t delta) {
  g.smoney = std::clamp<std::int64_t>(g.smoney + delta, 0, kSmoneyMax);
}

void to_json(nlohmann::json& j, const GameState& g) {
  j = nlohmann::json::object();
#define OK_FIELD(name) j[#name] = g.name
  OK_FIELD(lvlck);
  OK_FIELD(inv);
  OK_FIELD(stat);
  OK_FIELD(meplanet);
  OK_FIELD(wstreak);
  OK_FIELD(review_written);
  OK_FIELD(tuto);
  OK_FIELD(nick);
  OK_FIELD(money);
  OK_FIELD(smoney);
  OK_FIELD(lastaccess);
  OK_FIELD(language);
  OK_FIELD(plnlck);
  OK_FIELD(bgmvol);
  OK_FIELD(sfxvol);
  OK_FIELD(mainhnd);
  OK_FIELD(ctrler);
  OK_FIELD(aa);
  OK_FIELD(mmvs);
  OK_FIELD(UIstyle);
  OK_FIELD(nmtag);
  OK_FIELD(navi);
  OK_FIELD(cmspd);
  OK_FIELD(gvran);
  OK_FIELD(system);
  OK_FIELD(diff);
  OK_FIELD(planet);
  OK_FIELD(lv);
  OK_FIELD(pitch);
  OK_FIELD(ball);
  OK_FIELD(selinv);
  OK_FIELD(mode);
  OK_FIELD(state);
  OK_FIELD(point1);
  OK_FIELD(point2);
  OK_FIELD(minute);
  OK_FIELD(second);
  OK_FIELD(quarter);
  OK_FIELD(tquarter);
  OK_FIELD(tratio);
  OK_FIELD(hoa);
  OK_FIELD(mytid);
  OK_FIELD(optid);
  OK_FIELD(mytimg);
  OK_FIELD(optimg);
  OK_FIELD(mytnick);
  OK_FIELD(optnick);
  OK_FIELD(meteam);
  OK_FIELD(reward);
  OK_FIELD(rewardb1);
  OK_FIELD(rewardb2);
  OK_FIELD(rewardb3);
  OK_FIELD(defw);
  OK_FIELD(defh);
  OK_FIELD(movebck);
  OK_FIELD(bck_pitch);
#undef OK_FIELD
  j["mapcol"] = {g.mapcol.r, g.mapcol.g, g.mapcol.b};
}

}  // namespace ok

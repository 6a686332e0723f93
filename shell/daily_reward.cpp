#include "shell/daily_reward.h"

#include <string>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "platform/settings.h"
#include "shell/sys_lobby.h"
#include "state/game_state.h"
#include "state/saves.h"
#include "ui/menu_kit.h"

namespace ok {

namespace {

std::string time_url() {
  std::string base = settings().time_server;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + std::string(kTimePath);
}

void show_server_failure(long http_status) {
  const std::string code = " (" + std::to_string(http_status) + ")";
  show_message(std::string(tr(kDailyRewardTexts.time_server_down)) + code);
}

void collect(double server_time) {
  GameState& g = gs();
  add_money(g, kDailyReward);
  if (g.sfxvol == 1) engine().audio().play("snd_coin");
  g.lastaccess = server_time;
  // A failed write is reported by the save code; the reward stays in the
  // record and goes to disk with the next save, like a match payout.
  storage_save();
  const std::string amount = std::to_string(kDailyReward);
  show_message(fill(tr(kDailyRewardTexts.got), {amount}));
}

}  // namespace

void daily_reward_request(SysLobby& lobby, int timeout_ms) {
  Engine& e = engine();
  if (!e.device().online()) {
    show_message(kMenuTexts.no_network);
    return;
  }
  // Only the newest request counts; the older one need not finish.
  if (lobby.dailyget != 0) e.http().cancel(lobby.dailyget);
  lobby.dailyget = e.http().get(time_url(), timeout_ms);
}

bool daily_reward_reply(SysLobby& lobby, const AsyncEvent& e) {
  if (e.kind != AsyncEvent::Kind::Http || lobby.dailyget == 0 || e.handle != lobby.dailyget)
    return false;
  lobby.dailyget = 0;
  if (e.status != 1 || e.http_status != 200) {
    show_server_failure(e.http_status);
    return true;
  }
  const std::optional<ServerTime> t = parse_server_time(e.text);
  // A body that names no time is a server fault, not a refusal.
  if (!t) {
    show_server_failure(e.http_status);
    return true;
  }
  const double now = server_date_value(*t);
  if (later_calendar_day(now, gs().lastaccess))
    collect(now);
  else
    show_message(kDailyRewardTexts.no_reward);
  return true;
}

}  // namespace ok

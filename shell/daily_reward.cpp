#include "shell/daily_reward.h"

#include <cmath>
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

bool leap_year(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int days_in_month(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap_year(y) ? 29 : kDays[m - 1];
}

/// The decimal number in body[at, at + len); the caller checked the digits.
int number(std::string_view body, std::size_t at, std::size_t len) {
  int v = 0;
  for (std::size_t i = at; i < at + len; ++i) v = v * 10 + (body[i] - '0');
  return v;
}

std::string time_url() {
  std::string base = settings().time_server;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + std::string(kTimePath);
}

void show_server_failure(long http_status) {
  const std::string code = " (" + std::to_string(http_status) + ")";
  show_message(std::string(kTimeServerDown) + code, std::string(kTimeServerDownKo) + code);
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
  show_message(std::string(kRewardGot) + amount + std::string(kRewardGotTail),
               std::string(kRewardGotKo) + amount + std::string(kRewardGotTailKo));
}

}  // namespace

std::optional<ServerTime> parse_server_time(std::string_view body) {
  if (body.size() != 14) return std::nullopt;
  for (char c : body)
    if (c < '0' || c > '9') return std::nullopt;
  ServerTime t;
  t.year = number(body, 0, 4);
  t.month = number(body, 4, 2);
  t.day = number(body, 6, 2);
  t.hour = number(body, 8, 2);
  t.minute = number(body, 10, 2);
  t.second = number(body, 12, 2);
  // Before 1900 the date value would be negative, which no profile can hold.
  if (t.year < 1900) return std::nullopt;
  if (t.month < 1 || t.month > 12) return std::nullopt;
  if (t.day < 1 || t.day > days_in_month(t.year, t.month)) return std::nullopt;
  if (t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
  return t;
}

double server_date_value(const ServerTime& t) {
  return date_value(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

bool later_calendar_day(double t, double last) {
  // The whole part of a date value numbers the calendar day, so ordering the
  // whole parts orders by year and then by day of the year. No tolerance
  // here: 23:59:59 and the next 00:00:00 are a second apart but a day apart.
  return std::isfinite(t) && std::isfinite(last) && std::floor(t) > std::floor(last);
}

void daily_reward_request(SysLobby& lobby, int timeout_ms) {
  Engine& e = engine();
  if (!e.device().online()) {
    show_message(kNoNetwork, kNoNetworkKo);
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
    show_message(kNoReward, kNoRewardKo);
  return true;
}

}  // namespace ok

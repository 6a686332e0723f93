/*
 * Runs the services that outlast a single room, driven by engine callbacks. Each step first
 * delivers notifications that are due; a delivered daily one comes back through on_async, which
 * schedules the next. The review question follows a similar loop: a timer opens it, its handle is
 * remembered, and the answer either records the review or starts the timer again. Room starts
 * switch between menu and match music, and two developer keys change the profile and save it.
 */
#include "app/sys_pers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/music.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/notifications.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "state/game_state.h"
#include "state/saves.h"

namespace ok {
namespace {

/// The texts of the reminders and the review question.
struct PersTexts {
  Text daily_alert{"Access to the game today and get your daily reward! (Check your mailbox)",
                   "오늘도 게임에 접속하셔서 출석 보상을 받아가세요! (메일함 확인)"};
  Text review_question{"Thanks for playing the game. Why not leave a comment?",
                       "플레이해주셔서 감사합니다. 리뷰를 달아주세요!"};
};
constexpr PersTexts kPersTexts{};

// Adds a notification without looking for an existing one; callers check first.
void schedule_daily_alert() {
  Engine& e = engine();
  notifications().schedule(next_daily_alert_time(e.device().now_date_value()), kDailyAlertTitle,
                           daily_alert_message(e.device().language()), kDailyAlertTag);
}

bool daily_alert_pending() {
  for (const LocalNotification& n : notifications().pending())
    if (n.tag == kDailyAlertTag) return true;
  return false;
}

bool developer_mode() {
  return files::exists(kDeveloperMarker);
}

}  // namespace

// The whole part of a date value is the day and the fraction the time: 45000.75 is floored to
// 45000 and becomes 45001.5, noon of the next day. Early morning gives the same result, so the
// wait can exceed 24 hours.
double next_daily_alert_time(double now) {
  return std::floor(now) + 1.5;
}

std::string_view daily_alert_message(std::string_view device_language) {
  return text_in(kPersTexts.daily_alert, device_language);
}

std::string_view review_question_text(std::string_view language) {
  return text_in(kPersTexts.review_question, language);
}

// A second call returns the existing object, so timers and the open question are not doubled.
SysPers& create_sys_pers() {
  if (SysPers* p = sys_pers()) return *p;
  return engine().create<SysPers>(0, 0);
}

SysPers* sys_pers() {
  return Engine::exists() ? engine().first<SysPers>() : nullptr;
}

void SysPers::on_create() {
  set_persistent(true);
  review_dialog = 0;
  // One daily notification at a time: a launch with one pending adds none.
  if (!notifications().first_pending()) schedule_daily_alert();
}

void SysPers::on_begin_step() {
  // This build has no system service to raise the notification: it comes
  // due while the game runs and arrives like any other event.
  notifications().deliver_due(engine().device().now_date_value());
}

void SysPers::start_review_timer(int frames) {
  set_timer(kReviewTimer, frames);
}

void SysPers::on_timer(int n) {
  if (n != kReviewTimer) return;
  // The question never interrupts a match; it comes within a second of leaving it.
  if (engine().room() == "rm_ingame") {
    // The short retry replaces the full wait, so a match does not cost the player another six
    // minutes.
    set_timer(kReviewTimer, kReviewRetryFrames);
    return;
  }
  ask_review();
}

// The handle is kept so that on_async can tell this answer from those of other dialogs.
void SysPers::ask_review() {
  const std::string_view lang = gs().language;
  review_dialog =
      engine().dialogs().question(std::string(review_question_text(lang)), is_korean(lang));
}

void SysPers::on_room_start() {
  Engine& e = engine();
  const std::string& room = e.room();
  if (room == "rm_init" || room == "rm_logo") return;
  Audio& a = e.audio();
  const std::string_view menu = music_track(kMenuTrack);
  if (room == "rm_ingame") {
    // The menu track is paused, not stopped, so the branch below can resume it after the match.
    // Moves between menu rooms find it unpaused and leave it alone.
    a.pause(menu);
    a.play(music_track(rsr()), 0, true);
  } else if (a.paused(menu)) {
    a.resume(menu);
  }
}

void SysPers::on_key_press(Key k) {
  // Other keys leave before the marker file is looked up.
  if (k != Key::F2 && k != Key::F4) return;
  if (!developer_mode()) return;
  Engine& e = engine();
  GameState& g = gs();
  if (k == Key::F4) {
    if (e.room() != "rm_planet") return;
    // Both values index the lock table below, so they are checked first.
    if (g.diff < 0 || g.diff >= kDifficulties || g.planet < 0 || g.planet >= kPlanetKinds) return;
    int& lock = g.lvlck[static_cast<std::size_t>(g.diff)][static_cast<std::size_t>(g.planet)];
    // The level stops at 4: 3 becomes 4, and 4 stays 4.
    lock = std::min(4, lock + 1);
    storage_save();
  } else {
    add_money(g, kDevMoney);
    if (g.sfxvol == 1) e.audio().play("snd_coin");
    storage_save();
  }
}

void SysPers::on_async(const AsyncEvent& e) {
  if (e.kind == AsyncEvent::Kind::Notification) {
    // "register" answers the permission request; only a delivered daily
    // notification re-arms the next one.
    if (e.status == 1 && e.what == "local" && e.text == kDailyAlertTag && !daily_alert_pending())
      schedule_daily_alert();
    return;
  }
  if (e.kind != AsyncEvent::Kind::Dialog || review_dialog == 0 || e.handle != review_dialog) return;
  // Cleared before acting, so a repeated answer with this handle is ignored.
  review_dialog = 0;
  if (e.status == 1) {
    gs().review_written = 1;
    storage_save();
    engine().device().open_url(settings().store_url);
  } else {
    start_review_timer(kReviewFrames);
  }
}

}  // namespace ok

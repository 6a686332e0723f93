// The background services through the real rooms: the daily notification
// across launches and deliveries, the review question and its answers, the
// music of each room, the developer keys and the analytics wrapper.
#include "app/sys_pers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/music.h"
#include "app/rooms.h"
#include "app/wiring.h"
#include "match/pause.h"
#include "platform/analytics.h"
#include "platform/context.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/notifications.h"
#include "platform/reals.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "rules/catalogue.h"
#include "rules/progress.h"
#include "state/game_state.h"
#include "state/saves.h"
#include "support/file_text.h"
#include "support/headless_engine.h"

namespace ok {
namespace {

// Tuesday 22 December 2026, 09:30 local time.
const double kNow = date_value(2026, 12, 22, 9, 30, 0);
// Date values count in days, so adding 1 moves a whole day, 1.0 / 24 an hour and 1.0 / 86400 a
// second.
const double kTomorrowNoon = date_value(2026, 12, 23, 12, 0, 0);

using test::slurp;

// Holds one game context and one engine that prepare() can replace, so a single test can play
// several launches. The usual order is saved_profile(), then launch(), then go() to a room; the
// constructor has already called prepare(). Files, clock or language that start-up should see must
// be set between prepare() and launch().
class PersTest : public ::testing::Test {
 protected:
  PersTest() { prepare(); }
  ~PersTest() override {
    h_.reset();
    run_.reset();
  }

  /// A new run: a fresh game context and engine with every room and hook of the game.
  void prepare() {
    // The old engine goes before the old context. With run_.emplace() alone the context would be
    // replaced while an engine made under it was still alive.
    h_.reset();
    run_.reset();
    run_.emplace();
    h_.emplace();
    register_rooms();
    wire_game();
    e().device().set_fixed_date(kNow);
  }
  /// Start-up runs and makes the background services.
  void launch() {
    e().start("rm_init");
    ASSERT_NE(sys_pers(), nullptr);
  }
  /// A profile as a previous run left it, so the lobby asks nothing.
  void saved_profile(int review_written = 0) {
    set_new_profile(gs(), "en");
    gs().nick = "Nova7";
    gs().tuto = kTutoDone;
    gs().review_written = review_written;
    ASSERT_EQ(storage_save(), SaveResult::kOk);
    ASSERT_EQ(state_save(), SaveResult::kOk);
    ASSERT_EQ(coupon_save("m", {}), SaveResult::kOk);
    ASSERT_EQ(coupon_save("sm", {}), SaveResult::kOk);
  }
  /// The profile as the files hold it now.
  GameState saved() {
    // Loading overwrites the live state, so it is set aside and put back. Tests can then compare
    // file and memory without disturbing the running game.
    const GameState keep = gs();
    storage_load("en");
    const GameState out = gs();
    gs() = keep;
    return out;
  }
  // The room is checked after one frame, so each call also moves timers on by one. A failed ASSERT
  // here leaves only this helper, not the test that called it.
  void go(std::string_view room) {
    e().goto_room(room);
    h().run(1);
    ASSERT_EQ(e().room(), room);
  }
  void match_against(int planet) {
    gs().system = 1;
    gs().planet = planet;
    gs().diff = 0;
    gs().lv = 1;
    go("rm_ingame");
  }
  // Takes two frames, one with the key down and one with it up, so that calling it twice in a row
  // gives two separate presses.
  void press(Key k) {
    h().key_down(k);
    h().run(1);
    h().key_up(k);
    h().run(1);
  }
  // The frame run after the answer lets the services react to it, and it already counts against
  // any timer they restart.
  void answer(bool yes) {
    ASSERT_TRUE(e().dialogs().answer_question(yes));
    h().run(1);
  }
  // Looks for the English text only; with a Korean profile this would return false even while the
  // question is open.
  bool review_open() {
    for (const Dialog& d : e().dialogs().open())
      if (d.text == review_question_text("en")) return true;
    return false;
  }
  // Counts starts in the log of played sounds. Resuming a paused track adds nothing to it, which
  // is how the music test tells a resume from a restart.
  int plays_of(std::string_view name) {
    const auto& all = e().audio().all_played();
    return static_cast<int>(std::count(all.begin(), all.end(), name));
  }
  // The content does not matter, only that the file exists. The temporary stream closes at the end
  // of the statement, so the file is on disk before the next key press.
  void make_marker() { std::ofstream(h().save_dir() / "XV") << "anything"; }

  test::HeadlessEngine& h() { return *h_; }
  Engine& e() { return h_->engine(); }
  SysPers& pers() { return *sys_pers(); }

 private:
  // Declared before the engine, so it is destroyed after it.
  std::optional<Context> run_;
  std::optional<test::HeadlessEngine> h_;
};

// --- daily notification ---

TEST_F(PersTest, FirstLaunchSchedulesOneDailyNotificationForTomorrowNoon) {
  launch();
  const std::vector<LocalNotification> p = notifications().pending();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_TRUE(feq(p[0].when, kTomorrowNoon));
  EXPECT_EQ(p[0].title, "Orbitkick");
  EXPECT_EQ(p[0].message,
            "Access to the game today and get your daily reward! (Check your mailbox)");
  EXPECT_EQ(p[0].tag, "dailyalert");
  // Late in the evening it is still the next day's noon.
  EXPECT_TRUE(feq(next_daily_alert_time(date_value(2026, 12, 31, 23, 59, 59)),
                  date_value(2027, 1, 1, 12, 0, 0)));
  // Noon itself already counts as past: at 12:00:00 on the 22nd the result is the 23rd. At 09:30
  // it is the 23rd too, although that day's noon is still to come.
  EXPECT_TRUE(feq(next_daily_alert_time(date_value(2026, 12, 22, 12, 0, 0)), kTomorrowNoon));
}

TEST_F(PersTest, LaunchingWhileOneIsPendingSchedulesNoSecond) {
  launch();
  h().run(3);
  // Kept as text because prepare() replaces the engine whose save directory holds the list.
  const std::string list = slurp(h().save_dir() / std::string(Notifications::kFile));
  ASSERT_FALSE(list.empty());

  // The next launch, an hour later, finds the list the last run left.
  prepare();
  std::ofstream(h().save_dir() / std::string(Notifications::kFile)) << list;
  e().device().set_fixed_date(kNow + 1.0 / 24);
  launch();
  h().run(3);
  const std::vector<LocalNotification> p = notifications().pending();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_TRUE(feq(p[0].when, kTomorrowNoon));

  // Two days later the old one was shown while the game was closed: a new one
  // is armed for the day after that launch.
  prepare();
  std::ofstream(h().save_dir() / std::string(Notifications::kFile)) << list;
  e().device().set_fixed_date(kNow + 2);
  e().device().set_language("ko");
  launch();
  const std::vector<LocalNotification> q = notifications().pending();
  ASSERT_EQ(q.size(), 1u);
  // The launch is on the 24th at 09:30, after the old alert of the 23rd, so the new one falls at
  // noon on the 25th, two days after kTomorrowNoon.
  EXPECT_TRUE(feq(q[0].when, kTomorrowNoon + 2));
  EXPECT_EQ(q[0].message, "오늘도 게임에 접속하셔서 출석 보상을 받아가세요! (메일함 확인)");
}

TEST_F(PersTest, DeliveryWhileRunningArmsTheNextDayAndOtherEventsDoNot) {
  launch();
  h().run(1);
  // One second before noon nothing may be delivered yet, so the alert of the 23rd must still be
  // pending.
  e().device().set_fixed_date(kTomorrowNoon - 1.0 / 86400);
  h().run(2);
  ASSERT_TRUE(feq(notifications().first_pending()->when, kTomorrowNoon));
  // Noon comes while the game runs: delivered, and the next one is armed.
  e().device().set_fixed_date(kTomorrowNoon);
  h().run(2);
  std::vector<LocalNotification> p = notifications().pending();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_TRUE(feq(p[0].when, kTomorrowNoon + 1));
  EXPECT_EQ(p[0].tag, "dailyalert");

  // Events that are no delivered daily notification change nothing.
  ASSERT_TRUE(notifications().cancel(p[0].id));
  auto post = [&](int status, const char* what, const char* tag) {
    AsyncEvent ev;
    ev.kind = AsyncEvent::Kind::Notification;
    ev.status = status;
    ev.what = what;
    ev.text = tag;
    e().post_async(ev);
    h().run(1);
  };
  // Each of these three differs from a real delivery in a single field: the kind of event, the
  // status, then the tag. All three must match before the next day is armed.
  post(1, "register", "dailyalert");
  post(0, "local", "dailyalert");
  post(1, "local", "other");
  EXPECT_FALSE(notifications().first_pending());
  post(1, "local", "dailyalert");
  EXPECT_EQ(notifications().pending().size(), 1u);
  // A repeated delivery event does not stack a second one.
  post(1, "local", "dailyalert");
  EXPECT_EQ(notifications().pending().size(), 1u);
}

// --- review question ---

TEST_F(PersTest, LobbyStartsTheReviewTimerOnlyUntilTheReviewIsWritten) {
  for (int written : {0, 1}) {
    SCOPED_TRACE(written);
    prepare();
    saved_profile(written);
    launch();
    go("rm_lobby");
    // A value of -1 means the timer is not running.
    EXPECT_EQ(pers().timer_value(SysPers::kReviewTimer), written ? -1 : SysPers::kReviewFrames);
  }
}

TEST_F(PersTest, ReviewTimerRunningOutInAMatchAsksAboutASecondAfterLeavingIt) {
  saved_profile();
  launch();
  match_against(3);
  // A short wait in place of the full one, so that it runs out inside the match: 20 frames of
  // play, 2 for the key press and 400 paused are far more than 30.
  pers().start_review_timer(30);
  h().run(20);
  press(Key::M);  // paused: the services keep counting
  ASSERT_TRUE(match_paused());
  h().run(400);
  EXPECT_FALSE(review_open());
  EXPECT_EQ(pers().review_dialog, 0);
  // The timer has run out but counts again, because during a match it is set to a short retry
  // instead of opening the question.
  EXPECT_GT(pers().timer_value(SysPers::kReviewTimer), 0);

  go("rm_planet");
  // The retry may be at any point of its count when the match is left, hence a range of 1 to
  // kReviewRetryFrames rather than an exact frame.
  const int waited = h().run_until([&] { return review_open(); }, 200);
  EXPECT_GE(waited, 1);
  EXPECT_LE(waited, SysPers::kReviewRetryFrames);
  EXPECT_NE(pers().review_dialog, 0);
}

TEST_F(PersTest, NoAsksAgainAfterSixMinutesYesWritesTheReviewAndOpensTheStore) {
  saved_profile();
  launch();
  go("rm_lobby");
  pers().start_review_timer(2);
  h().run(2);
  ASSERT_TRUE(review_open());

  answer(false);
  EXPECT_EQ(pers().review_dialog, 0);
  EXPECT_EQ(gs().review_written, 0);
  // One less than the full wait, as answer() has run a frame since the timer was restarted.
  EXPECT_EQ(pers().timer_value(SysPers::kReviewTimer), SysPers::kReviewFrames - 1);
  EXPECT_TRUE(e().device().opened_urls().empty());
  // From kReviewFrames - 1 this leaves the timer at 1, so the question must still be closed here
  // and open on the very next frame.
  h().run(SysPers::kReviewFrames - 2);
  EXPECT_FALSE(review_open());
  h().run(1);
  ASSERT_TRUE(review_open());

  answer(true);
  EXPECT_EQ(pers().review_dialog, 0);
  EXPECT_EQ(gs().review_written, 1);
  EXPECT_EQ(saved().review_written, 1);
  EXPECT_EQ(e().device().opened_urls(), std::vector<std::string>{settings().store_url});
  EXPECT_EQ(pers().timer_value(SysPers::kReviewTimer), -1);
  // Running past a full wait shows that no timer was left behind to ask again.
  h().run(SysPers::kReviewFrames + 10);
  EXPECT_FALSE(review_open());
}

TEST_F(PersTest, ReviewQuestionFollowsTheProfileLanguage) {
  saved_profile();
  gs().language = "ko";
  launch();
  pers().start_review_timer(1);
  h().run(1);
  ASSERT_EQ(e().dialogs().open().size(), 1u);
  EXPECT_EQ(e().dialogs().open().front().text, "플레이해주셔서 감사합니다. 리뷰를 달아주세요!");
  EXPECT_TRUE(e().dialogs().open().front().korean);
}

// --- music ---

TEST_F(PersTest, MatchTrackFollowsTheOpponent) {
  for (int p = 0; p < kPlanetKinds; ++p) {
    gs().system = 1;
    gs().planet = p;
    EXPECT_EQ(rsr(), p == kSun ? 2 : 1) << p;
  }
  // The boss track needs both system 1 and kSun; the same planet number in system 0 gets the
  // ordinary match track.
  gs().system = 0;
  gs().planet = kSun;
  EXPECT_EQ(rsr(), 1);
  EXPECT_EQ(music_track(0), "snd_bgm1");
  EXPECT_EQ(music_track(1), "snd_bgm_match");
  EXPECT_EQ(music_track(2), "snd_bgm_boss");
}

TEST_F(PersTest, MenuMusicPausesForEachMatchAndResumesInTheMenus) {
  saved_profile();
  launch();
  h().run(1);
  ASSERT_EQ(e().room(), "rm_logo");
  EXPECT_TRUE(e().audio().all_played().empty());
  go("rm_lobby");
  ASSERT_TRUE(e().audio().playing("snd_bgm1"));

  struct Case {
    int planet;
    const char* track;
    const char* other;
  };
  for (const Case& c :
       {Case{kSun, "snd_bgm_boss", "snd_bgm_match"}, Case{4, "snd_bgm_match", "snd_bgm_boss"}}) {
    SCOPED_TRACE(c.planet);
    match_against(c.planet);
    EXPECT_TRUE(e().audio().paused("snd_bgm1"));
    EXPECT_TRUE(e().audio().playing(c.track));
    EXPECT_FALSE(e().audio().playing(c.other));
    h().run(30);
    go("rm_ingame");  // a rematch starts the same track afresh
    EXPECT_TRUE(e().audio().paused("snd_bgm1"));
    EXPECT_TRUE(e().audio().playing(c.track));
    h().run(30);
    go("rm_planet");
    EXPECT_FALSE(e().audio().playing(c.track));
    EXPECT_FALSE(e().audio().paused("snd_bgm1"));
    EXPECT_TRUE(e().audio().playing("snd_bgm1"));
    go("rm_lobby");
    EXPECT_TRUE(e().audio().playing("snd_bgm1"));
  }
  // Resumed each time, never started again.
  EXPECT_EQ(plays_of("snd_bgm1"), 1);
}

TEST_F(PersTest, MusicVolumeSetsTheGainOfEveryTrack) {
  launch();
  for (int vol : {0, 1}) {
    gs().bgmvol = vol;
    ASSERT_EQ(option_save(), SaveResult::kOk);
    // No frame runs between saving and checking, so the new gain must already be in force when
    // option_save() returns.
    for (std::string_view t : kMusicTracks) EXPECT_DOUBLE_EQ(e().audio().gain(t), vol) << t;
  }
}

// --- developer keys ---

TEST_F(PersTest, F2AddsMeteorAndSavesOnlyWithTheMarkerFile) {
  saved_profile();
  gs().money = 1234;
  ASSERT_EQ(storage_save(), SaveResult::kOk);
  launch();
  go("rm_lobby");
  // Both files joined into one string, so that a write to either of them shows up in the
  // comparison.
  auto files_now = [&] {
    return slurp(h().save_dir() / std::string(kPlayerFile)) +
           slurp(h().save_dir() / std::string(kProfileFile));
  };
  const std::string before = files_now();
  press(Key::F2);
  EXPECT_EQ(gs().money, 1234);
  EXPECT_EQ(files_now(), before);
  EXPECT_EQ(plays_of("snd_coin"), 0);

  make_marker();
  press(Key::F2);
  // Each press adds 5000: 1234 becomes 6234 and then 11234. The second press comes with the
  // effects volume at 0, which silences the coin but must not stop the money or the save.
  EXPECT_EQ(gs().money, 6234);
  EXPECT_EQ(saved().money, 6234);
  EXPECT_EQ(plays_of("snd_coin"), 1);
  gs().sfxvol = 0;
  press(Key::F2);
  EXPECT_EQ(gs().money, 11234);
  EXPECT_EQ(saved().money, 11234);
  EXPECT_EQ(plays_of("snd_coin"), 1);
}

TEST_F(PersTest, F4RaisesTheLevelLockOnlyOnThePlanetScreen) {
  saved_profile();
  launch();
  go("rm_system");
  auto lock = [] { return gs().lvlck[gs().diff][gs().planet]; };
  // A copy of the whole table, so that a raised lock on some other planet or difficulty would be
  // noticed too.
  const auto locks = gs().lvlck;
  press(Key::F4);  // no marker
  make_marker();
  press(Key::F4);  // not the planet screen
  EXPECT_EQ(gs().lvlck, locks);
  EXPECT_EQ(saved().lvlck, locks);

  go("rm_planet");
  ASSERT_EQ(lock(), 1);
  press(Key::F4);
  EXPECT_EQ(lock(), 2);
  press(Key::F4);
  press(Key::F4);
  // Three presses take the lock from 1 to 4, which is the top; the fourth press leaves it there.
  EXPECT_EQ(lock(), 4);
  press(Key::F4);
  EXPECT_EQ(lock(), 4);
  EXPECT_EQ(saved().lvlck[gs().diff][gs().planet], 4);
  std::filesystem::remove(h().save_dir() / "XV");
  // Set below the top on purpose. At 4 the lock could not rise anyway, and the test would not show
  // that removing the marker switches the key off during a run.
  gs().lvlck[gs().diff][gs().planet] = 2;
  press(Key::F4);
  EXPECT_EQ(lock(), 2);
}

// --- analytics ---

TEST_F(PersTest, AnalyticsEventSendsTextsAsTextsAndNumbersAsNumbers) {
  launch();
  EXPECT_EQ(analytics_event("stat_upgrade_gp", 3), 1);
  EXPECT_EQ(analytics_event("moon_buy", 1.0), 1);
  EXPECT_EQ(analytics_event("note", "hello"), 1);
  // An empty text must still go out under the text key, not turn into a number or be dropped.
  EXPECT_EQ(analytics_event("empty", std::string_view{}), 1);
  const auto& ev = e().services().analytics.events();
  // Exactly the four events sent above, so the launch itself must have logged none.
  ASSERT_EQ(ev.size(), 4u);
  EXPECT_EQ(ev[0].name, "stat_upgrade_gp");
  EXPECT_EQ(ev[0].key, kAnalyticsNumberKey);
  EXPECT_DOUBLE_EQ(ev[0].number, 3);
  EXPECT_EQ(ev[1].key, kAnalyticsNumberKey);
  EXPECT_DOUBLE_EQ(ev[1].number, 1);
  EXPECT_EQ(ev[2].key, kAnalyticsTextKey);
  EXPECT_EQ(ev[2].text, "hello");
  EXPECT_EQ(ev[3].key, kAnalyticsTextKey);
  EXPECT_EQ(ev[3].text, "");
}

}  // namespace
}  // namespace ok

// The result screen on the real room table: fades and count-up frame by
// frame, skipping, the Back key, the four buttons (the rematch inert in the
// tutorial), the badges of a big win in order, the interstitial, and
// screenshots in both languages.
#include "campaign/result.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/rooms.h"
#include "app/wiring.h"
#include "campaign/result_texts.h"
#include "match/arena.h"
#include "match/rm_ingame.h"
#include "platform/context.h"
#include "platform/engine.h"
#include "platform/reals.h"
#include "platform/services.h"
#include "rules/rewards.h"
#include "state/game_state.h"
#include "support/headless_engine.h"

namespace ok::test {
namespace {

constexpr double kW = 800, kH = 450;

class ResultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The table-driven cases start afresh: a new run, one engine at a time.
    TearDown();
    run_.emplace();
    h_ = std::make_unique<HeadlessEngine>(width_, static_cast<int>(kH));
    register_rooms();
    // Screens still to come get a bare stand-in, so their buttons can be seen to lead there.
    for (const char* room : {"rm_planet", "rm_inven", "rm_market"})
      if (!eng().room_def(room)) {
        RoomDef def;
        def.name = room;
        eng().add_room(def);
      }
    // The view as start-up leaves it: the design area centred in the visible one.
    View& v = eng().room_def(kResultRoom)->view;
    v.x = (800.0 - width_) / 2;
    v.y = 0;
    v.w = width_;
    v.h = kH;
    v.port_w = width_;
    v.port_h = static_cast<int>(kH);
    GameState& g = gs();
    g.defw = width_;
    g.defh = static_cast<int>(kH);
    g.nick = "TESTER";
    g.tuto = kTutoDone;
    g.system = 1;
    g.language = "en";
    g.money = 1234567;
    g.smoney = 42;
  }
  void TearDown() override {
    h_.reset();
    run_.reset();
  }

  Engine& eng() { return h_->engine(); }
  HeadlessEngine& h() { return *h_; }
  /// Width of the visible area for the next SetUp (displays wider or narrower than 16:9).
  int width_ = static_cast<int>(kW);
  SysResult& screen() { return *eng().first<SysResult>(); }

  /// The result of a match with this payout, as the match end leaves it.
  void ended(double reward, int mine, int theirs) {
    GameState& g = gs();
    g.meteam = 1;
    g.point1 = mine;
    g.point2 = theirs;
    g.reward = reward;
  }
  void enter() { eng().start(kResultRoom); }
  /// Press and release of finger 0 at (x, y) in two consecutive frames.
  void tap(double x, double y) {
    h().touch_down(0, x, y);
    h().run(1);
    h().touch_up(0, x, y);
    h().run(1);
  }
  void back() {
    h().key_down(Key::Backspace);
    h().run(1);
    h().key_up(Key::Backspace);
    h().run(1);
  }
  /// Runs to the first frame in which the buttons answer.
  void run_to_buttons() {
    h().run_until([&] { return screen().countup_done() && feq(screen().analysisalp, 1); }, 400);
  }
  int sounds(const std::string& name) {
    const auto& played = eng().audio().effects_played();
    return static_cast<int>(std::count(played.begin(), played.end(), name));
  }

 private:
  std::optional<Context> run_;  // the game context of the case being run
  std::unique_ptr<HeadlessEngine> h_;
};

TEST_F(ResultTest, TimelineAndCountUpLength) {
  // Count-up frames: one second for a payout of 12 or more, 5 frames per Meteor below.
  struct Case {
    double reward;
    int frames;
  };
  for (const Case c : {Case{1, 5}, Case{2, 10}, Case{7, 35}, Case{11, 55}, Case{12, 60},
                       Case{60, 60}, Case{1234, 60}}) {
    SCOPED_TRACE(c.reward);
    SetUp();
    ended(c.reward, 2, 1);
    enter();
    int ralp_top = -1, line_top = -1, first = -1, last = -1, coin = -1;
    for (int f = 1; f <= 250; ++f) {
      h().run(1);
      const SysResult& s = screen();
      if (ralp_top < 0 && feq(s.ralp, 1.5)) ralp_top = f;
      if (line_top < 0 && feq(s.analysisalp, 1)) line_top = f;
      if (first < 0 && s.rdraw > 0) first = f;
      if (last < 0 && s.countup_done()) last = f;
      if (coin < 0 && sounds("snd_coin") == 1) coin = f;
      EXPECT_LE(s.rdraw, c.reward);
    }
    EXPECT_EQ(ralp_top, 60);  // banner: 60 frames
    EXPECT_EQ(line_top, 99);  // line and buttons: 40 frames from there
    EXPECT_EQ(first, 100);    // the count-up starts the next frame
    EXPECT_EQ(coin, 100);     // with the coin sound
    EXPECT_EQ(last - first + 1, c.frames);
    EXPECT_DOUBLE_EQ(screen().rdraw, c.reward);
    EXPECT_EQ(sounds("snd_coin"), 1);
    EXPECT_TRUE(feq(screen().balp, 1.5));
    EXPECT_TRUE(feq(gs().movebck, 250 * 0.025));
    TearDown();
  }
}

TEST_F(ResultTest, NoCoinSoundWithEffectsOff) {
  gs().sfxvol = 0;
  ended(30, 1, 0);
  enter();
  h().run(200);
  EXPECT_EQ(sounds("snd_coin"), 0);
  EXPECT_TRUE(screen().countup_done());
}

TEST_F(ResultTest, ThreePressesShowEverything) {
  ended(500, 3, 1);
  enter();
  h().run(5);
  const double mid_x = kW / 2, mid_y = kH / 2;
  tap(mid_x, mid_y);
  EXPECT_TRUE(feq(screen().ralp, 1.5));
  EXPECT_LT(screen().analysisalp, 1);
  EXPECT_DOUBLE_EQ(screen().rdraw, 0);
  tap(mid_x, mid_y);
  EXPECT_TRUE(feq(screen().analysisalp, 1));
  EXPECT_TRUE(feq(screen().balp, 1.5));
  EXPECT_LT(screen().rdraw, 500);  // the count-up has only begun
  tap(mid_x, mid_y);
  EXPECT_DOUBLE_EQ(screen().rdraw, 500);
  EXPECT_EQ(eng().room(), kResultRoom);
}

TEST_F(ResultTest, ButtonsInertUntilTheCountUpCompletes) {
  ended(500, 3, 1);
  enter();
  const Box next = SysResult::button_box(0);
  // Held from the start (the press shows the banner at once) and let go
  // while the count-up runs: nothing happens.
  h().touch_down(0, next.cx, next.cy);
  h().run(45);
  ASSERT_TRUE(feq(screen().analysisalp, 1));
  ASSERT_FALSE(screen().countup_done());
  h().touch_up(0, next.cx, next.cy);
  h().run(1);
  EXPECT_EQ(eng().room(), kResultRoom);
  // A press and release within one frame during the count-up only finishes it.
  ASSERT_FALSE(screen().countup_done());
  h().touch_down(0, next.cx, next.cy);
  h().touch_up(0, next.cx, next.cy);
  h().run(1);
  EXPECT_TRUE(screen().countup_done());
  EXPECT_EQ(eng().room(), kResultRoom);
  // Now a tap on the button acts.
  tap(next.cx, next.cy);
  EXPECT_EQ(eng().room(), "rm_planet");
}

TEST_F(ResultTest, BackFinishesTheCountUpThenLeaves) {
  ended(500, 3, 1);
  enter();
  h().run(110);
  ASSERT_TRUE(feq(screen().analysisalp, 1));
  ASSERT_FALSE(screen().countup_done());
  back();
  EXPECT_EQ(eng().room(), kResultRoom);
  EXPECT_TRUE(screen().countup_done());
  back();
  EXPECT_EQ(eng().room(), "rm_planet");
}

// R (or the pad's X) starts this same game on the kept match, from an argument vector; it
// moves no room and does nothing while no match was kept or launching is off.
TEST_F(ResultTest, WatchKeyStartsTheViewerOnTheKeptMatch) {
  Device& dev = eng().device();
  std::vector<std::vector<std::string>> started;
  dev.set_launcher([&](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return 0L;
  });
  ended(500, 3, 1);
  enter();
  h().run(5);
  auto press = [&](Key k = SysResult::kWatchKey) {
    h().key_down(k);
    h().run(1);
    h().key_up(k);
    h().run(1);
  };
  dev.allow_launch = true;
  press();  // nothing kept yet
  EXPECT_TRUE(dev.replays_asked().empty());
  dev.watchable_replay = "/save/replays/match-4.rec";
  dev.allow_launch = false;
  press();  // a scripted run: only noted
  EXPECT_TRUE(started.empty());
  dev.allow_launch = true;
  press();
  // The pad's X does the same, and the viewer is told this run's folders.
  dev.watch_args = {"--save-dir", "/save"};
  press(SysResult::kWatchPadButton);
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[0],
            (std::vector<std::string>{"/proc/self/exe", "--replay", "/save/replays/match-4.rec"}));
  EXPECT_EQ(started[1], (std::vector<std::string>{"/proc/self/exe", "--save-dir", "/save",
                                                  "--replay", "/save/replays/match-4.rec"}));
  EXPECT_EQ(dev.replays_asked(), (std::vector<std::string>(3, "/save/replays/match-4.rec")));
  EXPECT_EQ(eng().room(), kResultRoom);
  EXPECT_FALSE(screen().countup_done());
}

// While the viewer started from here is still open, the key starts no
// second one; once it has ended, the key starts a new one.
TEST_F(ResultTest, WatchKeyStartsNoSecondViewerWhileTheFirstIsOpen) {
  Device& dev = eng().device();
  std::vector<pid_t> started;
  // A real child that stays until it is ended, standing in for the viewer.
  dev.set_launcher([&](const std::vector<std::string>&) {
    pid_t pid = 0;
    char sleep_path[] = "/bin/sleep", seconds[] = "60";
    char* argv[] = {sleep_path, seconds, nullptr};
    if (posix_spawn(&pid, sleep_path, nullptr, nullptr, argv, environ) != 0) return -1L;
    started.push_back(pid);
    return static_cast<long>(pid);
  });
  ended(500, 3, 1);
  enter();
  h().run(5);
  auto press = [&] {
    h().key_down(SysResult::kWatchKey);
    h().run(1);
    h().key_up(SysResult::kWatchKey);
    h().run(1);
  };
  dev.allow_launch = true;
  dev.watchable_replay = "/save/replays/match-4.rec";
  press();
  press();
  ASSERT_EQ(started.size(), 1u) << "a second viewer while the first is open";
  ::kill(started[0], SIGKILL);
  int st = 0;
  ::waitpid(started[0], &st, 0);
  press();
  ASSERT_EQ(started.size(), 2u) << "no new viewer after the first ended";
  ::kill(started[1], SIGKILL);
  ::waitpid(started[1], &st, 0);
}

TEST_F(ResultTest, BackDuringTheBannerOnlyAdvances) {
  ended(500, 3, 1);
  enter();
  h().run(3);
  back();
  EXPECT_EQ(eng().room(), kResultRoom);
  EXPECT_TRUE(feq(screen().ralp, 1.5));
  back();
  back();
  EXPECT_EQ(eng().room(), kResultRoom);
  EXPECT_TRUE(screen().countup_done());
  back();
  EXPECT_EQ(eng().room(), "rm_planet");
}

TEST_F(ResultTest, ButtonsLeadOnAndTheRematchWaitsOutTheTutorial) {
  struct Case {
    int button, tuto;
    const char* room;
  };
  for (const Case c : {Case{0, 13, "rm_planet"}, Case{1, 13, "rm_ingame"}, Case{2, 13, "rm_inven"},
                       Case{3, 13, "rm_market"}, Case{0, 11, "rm_planet"}, Case{1, 11, "rm_result"},
                       Case{2, 11, "rm_inven"}, Case{3, 11, "rm_market"}}) {
    SCOPED_TRACE(std::to_string(c.button) + " at tuto " + std::to_string(c.tuto));
    SetUp();
    gs().tuto = c.tuto;
    gs().pitch = 0;
    eng().set_room_size(kMatchRoom, 10, 10);
    ended(40, 2, 0);
    enter();
    run_to_buttons();
    const Box b = SysResult::button_box(c.button);
    tap(b.cx, b.cy);
    EXPECT_EQ(eng().room(), c.room);
    if (std::string(c.room) == kMatchRoom) {
      // The pitch image is loaded afresh and the match room takes its size.
      EXPECT_TRUE(eng().gfx().image_loaded(gs().bck_pitch));
      const RoomDef* def = eng().room_def(kMatchRoom);
      EXPECT_EQ(def->width, kArenaW);
      EXPECT_EQ(def->height, kArenaH);
    } else {
      EXPECT_FALSE(eng().gfx().image_loaded(gs().bck_pitch));
    }
    TearDown();
  }
}

TEST_F(ResultTest, ButtonsAreFiftyPixelSquaresAlongTheBottom) {
  for (int i = 0; i < 4; ++i) {
    const Box b = SysResult::button_box(i);
    EXPECT_DOUBLE_EQ(b.cx, kW - 49 - 60 * i);
    EXPECT_DOUBLE_EQ(b.cy, kH - 49);
    EXPECT_DOUBLE_EQ(b.w, 50);
    EXPECT_DOUBLE_EQ(b.h, 50);
  }
  // A release just outside the rightmost button's edge does nothing.
  ended(40, 2, 0);
  enter();
  run_to_buttons();
  tap(kW - 49, kH - 49 - 25.5);
  EXPECT_EQ(eng().room(), kResultRoom);
  tap(kW - 49 + 25, kH - 49 + 25);  // the corner itself counts
  EXPECT_EQ(eng().room(), "rm_planet");
}

TEST_F(ResultTest, AWholeMatchEndsHereAndTheRematchStartsAnother) {
  wire_game();
  Ads& ads = eng().services().ads;
  ads.start("unit", "device");
  GameState& g = gs();
  g.planet = 0;
  g.lv = 1;
  g.lvlck[0][0] = 1;
  g.inv[0] = 1;
  g.pitch = 0;
  const std::int64_t before = g.money;
  ASSERT_TRUE(prepare_match_room());
  eng().start(kMatchRoom);
  const int frames = h().run_until([&] { return eng().room() == kResultRoom; }, 9000);
  ASSERT_EQ(eng().room(), kResultRoom) << frames;
  // The payout is whole, at least 1, and already in the balance; the ad the
  // match start loaded is shown on arrival.
  EXPECT_GE(g.reward, 1);
  EXPECT_DOUBLE_EQ(g.reward, std::floor(g.reward));
  EXPECT_EQ(g.money, before + static_cast<std::int64_t>(g.reward));
  EXPECT_EQ(g.state, 0);
  EXPECT_EQ(ads.shown(), 1);
  run_to_buttons();
  EXPECT_DOUBLE_EQ(screen().rdraw, g.reward);
  const Box rematch = SysResult::button_box(SysResult::kRematchButton);
  tap(rematch.cx, rematch.cy);
  EXPECT_EQ(eng().room(), kMatchRoom);
  EXPECT_TRUE(eng().gfx().image_loaded(g.bck_pitch));
  EXPECT_EQ(eng().room_width(), kArenaW);
  EXPECT_EQ(eng().room_height(), kArenaH);
  EXPECT_EQ(g.state, 1);
}

/// Badge icons and captions the frame drew, left to right.
struct DrawnBadges {
  std::vector<int> frames;
  std::vector<std::string> captions;
  std::vector<std::string> streak;
};
DrawnBadges drawn_badges(Engine& e) {
  DrawnBadges out;
  std::vector<const DrawRecord*> icons;
  for (const DrawRecord& r : e.gfx().records()) {
    if (r.kind == DrawRecord::Kind::Sprite && r.name == "spr_icon75") icons.push_back(&r);
    if (r.kind == DrawRecord::Kind::Text && !r.name.empty() && r.name[0] == '+')
      out.captions.push_back(r.name);
    if (r.kind == DrawRecord::Kind::Text && r.color == kRed && r.y < 60)
      out.streak.push_back(r.name);
  }
  std::sort(icons.begin(), icons.end(),
            [](const DrawRecord* a, const DrawRecord* b) { return a->x < b->x; });
  for (const DrawRecord* r : icons) out.frames.push_back(r->frame);
  return out;
}

TEST_F(ResultTest, SevenNilBadgesInOrder) {
  struct Case {
    int streak_before;
    std::vector<int> badges;
    std::vector<std::string> captions;
  };
  for (const Case& c : {Case{0, {1, 2, 3}, {"+100%", "+5%", "+5%"}},
                        Case{2, {0, 1, 2, 3}, {"+10%", "+100%", "+5%", "+5%"}},
                        Case{10, {0, 1, 2, 3}, {"+50%", "+100%", "+5%", "+5%"}}}) {
    SCOPED_TRACE(c.streak_before);
    SetUp();
    GameState& g = gs();
    g.diff = 0;
    g.planet = 0;
    g.lv = 1;
    g.lvlck[0][0] = 1;  // the highest open level
    g.wstreak = c.streak_before;
    g.mytid[0] = 11;
    g.point1 = 7;
    g.point2 = 0;
    pay_match(g, 11, {2.7, 2.7, 2.7, 2.7, 2.7}, 0);
    ASSERT_EQ(g.rewardb1 + g.rewardb2 + g.rewardb3, 3);
    enter();
    EXPECT_EQ(screen().bdraw, c.badges);
    // The badges come one after another, 10 frames apart.
    h().run(60);
    eng().gfx().set_recording(true);
    h().run(1);
    EXPECT_EQ(drawn_badges(eng()).frames, std::vector<int>{c.badges.front()});
    h().run(10);
    EXPECT_EQ(drawn_badges(eng()).frames.size(), std::min<std::size_t>(2, c.badges.size()));
    h().run(40);
    const DrawnBadges d = drawn_badges(eng());
    EXPECT_EQ(d.frames, c.badges);
    EXPECT_EQ(d.captions, c.captions);
    if (c.streak_before > 0)
      EXPECT_EQ(d.streak, std::vector<std::string>{std::to_string(c.streak_before + 1)});
    else
      EXPECT_TRUE(d.streak.empty());
    eng().gfx().set_recording(false);
    TearDown();
  }
}

TEST_F(ResultTest, FirstWinAfterALossHasNoStreakBadge) {
  gs().wstreak = 1;
  ended(30, 2, 1);
  enter();
  EXPECT_TRUE(screen().bdraw.empty());
}

TEST_F(ResultTest, InterstitialShownWhenReady) {
  Ads& ads = eng().services().ads;
  ads.start("unit", "device");
  ended(30, 2, 1);
  enter();
  EXPECT_EQ(ads.shown(), 0);  // none loaded: the screen goes on
  h().run(1);
  EXPECT_EQ(eng().room(), kResultRoom);
  SetUp();
  Ads& again = eng().services().ads;
  again.start("unit", "device");
  again.load();
  ended(30, 2, 1);
  enter();
  EXPECT_EQ(again.shown(), 1);
  EXPECT_FALSE(again.ready());
}

TEST_F(ResultTest, TextsByOutcomeAndLanguage) {
  struct Case {
    const char* lang;
    int mine, theirs;
    const char* banner;
    const char* line;
  };
  for (const Case c :
       {Case{"en", 5, 2, "VICTORY", "3-Point Ahead!"}, Case{"en", 1, 1, "DRAW", "It Was Shallow."},
        Case{"en", 0, 2, "DEFEAT", "Lost by 2-Point.."}, Case{"ko", 5, 2, "승리", "3점 앞섰어요!"},
        Case{"ko", 1, 1, "무승부", "박빙이었습니다."},
        Case{"ko", 0, 2, "패배", "2점 뒤쳤어요.."}}) {
    SCOPED_TRACE(c.line);
    SetUp();
    gs().language = c.lang;
    ended(1234, c.mine, c.theirs);
    enter();
    EXPECT_EQ(screen().lang_banner, c.banner);
    EXPECT_EQ(screen().lang_analysis, c.line);
    TearDown();
  }
  // The player in the player2 body at the end: the score reads from that side.
  SetUp();
  ended(10, 1, 4);
  gs().meteam = 2;
  enter();
  EXPECT_EQ(screen().lang_banner, "VICTORY");
  EXPECT_EQ(screen().lang_analysis, "3-Point Ahead!");
}

TEST_F(ResultTest, PayoutLineShowsTheCountWithCommas) {
  ended(1234, 2, 0);
  enter();
  h().run(200);
  eng().gfx().set_recording(true);
  h().run(1);
  bool found = false;
  for (const DrawRecord& r : eng().gfx().records())
    if (r.kind == DrawRecord::Kind::Text && r.name == "2-Point Ahead!#     1,234 Got It!")
      found = true;
  EXPECT_TRUE(found);
  eng().gfx().set_recording(false);
}

/// Nothing drawn by the finished screen runs off the visible area, and the
/// payout line stays clear of the buttons and of the Meteor icon.
void check_layout(Engine& e) {
  Gfx& g = e.gfx();
  const double w = gs().defw;
  const SysResult& s = *e.first<SysResult>();
  g.set_font(gs().language == "ko" ? FontId::Korean : FontId::Def);
  const std::string line = s.payout_text(1234);
  const double scale = s.payout_scale();
  if (w >= 800) {
    EXPECT_DOUBLE_EQ(scale, 0.5);  // shrinks only where the buttons leave too little room
  }
  const double right = 24 + g.text_width(line, scale);
  EXPECT_LT(right, SysResult::button_box(3).cx - 25) << line;
  EXPECT_GT(g.text_width("     ", scale), 52 * scale / 0.5) << "the spaces cover the icon";
  EXPECT_LT(g.text_height(line, scale), kH - 24 - 123) << "clear of the badges";
  const double banner = g.text_width(s.lang_banner, 1);
  EXPECT_LT(banner, w);
  EXPECT_LE(g.text_height(s.lang_banner, 1), 105);
  for (int b = 0; b < 4; ++b) EXPECT_LT(g.text_width(badge_text(b, 11), 0.1875), 75);
  const double title_w = g.text_width(s.lang_title, 0.25);
  const double money_w = g.text_width(currency_line(), 0.125);
  EXPECT_LT(10 + money_w, w / 2 - title_w / 2) << "currency line clear of the title";
}

// The watch-again hint over the buttons keeps off the analysis and payout
// lines, the buttons and the band, on every display and in both languages.
TEST_F(ResultTest, WatchHintKeepsClearOfThePayoutAndTheButtons) {
  struct Case {
    int width;  // 450 high: 4:3, 16:10, 16:9, 19.5:9
    const char* lang;
    int mine, theirs;
  };
  std::vector<Case> cases;
  for (const int w : {600, 720, 800, 975})
    for (const char* lang : {"en", "ko"})
      for (const auto& [mine, theirs] : {std::pair{3, 1}, std::pair{0, 7}})
        cases.push_back({w, lang, mine, theirs});
  auto overlap = [](double ax1, double ay1, double ax2, double ay2, double bx1, double by1,
                    double bx2, double by2) {
    return std::min(ax2, bx2) - std::max(ax1, bx1) > 0 &&
           std::min(ay2, by2) - std::max(ay1, by1) > 0;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.lang << " " << c.width << " x 450, " << c.mine << ":" << c.theirs);
    width_ = c.width;
    SetUp();
    gs().language = c.lang;
    eng().device().watchable_replay = "/save/replays/match-1.rec";
    ended(123456, c.mine, c.theirs);
    enter();
    h().run(200);
    run_to_buttons();
    eng().gfx().set_recording(true);
    h().run(1);
    const std::string hint{kResultTexts.watch_again.in(gs().language == "ko")};
    const std::string payout = screen().payout_text(123456);
    std::optional<DrawRecord> t, p;
    for (const DrawRecord& r : eng().gfx().records()) {
      if (r.kind != DrawRecord::Kind::Text) continue;
      if (r.name == hint) t = r;
      if (r.name == payout) p = r;
    }
    eng().gfx().set_recording(false);
    ASSERT_TRUE(t.has_value());
    ASSERT_TRUE(p.has_value());
    EXPECT_GE(t->bx1, 0);
    EXPECT_LE(t->bx2, c.width);
    EXPECT_GT(t->by1, kH / 2 + 50) << "under the band";
    EXPECT_FALSE(overlap(t->bx1, t->by1, t->bx2, t->by2, p->bx1, p->by1, p->bx2, p->by2))
        << "hint x " << t->bx1 << ".." << t->bx2 << ", y " << t->by1 << ".." << t->by2
        << "; payout x " << p->bx1 << ".." << p->bx2 << ", y " << p->by1 << ".." << p->by2;
    for (int i = 0; i < 4; ++i) {
      const Box b = SysResult::button_box(i);
      EXPECT_FALSE(overlap(t->bx1, t->by1, t->bx2, t->by2, b.cx - b.w / 2, b.cy - b.h / 2,
                           b.cx + b.w / 2, b.cy + b.h / 2))
          << "button " << i;
    }
    TearDown();
  }
}

TEST_F(ResultTest, BadgeCaptionsAndStreakCountStayClearOfTheArt) {
  GameState& g = gs();
  g.wstreak = 12;
  g.rewardb1 = g.rewardb2 = g.rewardb3 = 1;
  ended(1234, 7, 0);
  enter();
  eng().gfx().set_recording(true);
  h().run(200);
  h().run_drawn();
  // The emblems are flame, gold, blue and purple; the captions are white and
  // the count red on a dark panel. A strongly coloured pixel that is not the
  // count's red, inside a caption's box, is art under the text.
  auto art_pixels = [&](const DrawRecord& t) {
    int n = 0;
    for (int y = static_cast<int>(t.by1); y < static_cast<int>(t.by2); ++y)
      for (int x = static_cast<int>(t.bx1); x < static_cast<int>(t.bx2); ++x) {
        const Rgb c = eng().gfx().pixel(x, y);
        const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
        const bool count_red = c.g < 60 && c.b < 60;
        if (hi - lo > 90 && !count_red) ++n;
      }
    return n;
  };
  int captions = 0;
  for (const DrawRecord& t : eng().gfx().records()) {
    if (t.kind != DrawRecord::Kind::Text || t.by2 > 130) continue;
    if (t.name != "12" && t.name.find('%') == std::string::npos) continue;
    EXPECT_LE(art_pixels(t), 2) << '"' << t.name << "\" at x " << t.bx1;
    ++captions;
  }
  EXPECT_EQ(captions, 5);  // four captions and the streak count
}

TEST_F(ResultTest, ScreenshotsInBothLanguages) {
  struct Case {
    const char* lang;
    int width, mine, theirs;
    const char* file;
  };
  // A big win with every badge at 16:9, and the longest analysis line (a
  // loss) on displays wider and narrower than that.
  for (const Case c :
       {Case{"en", 800, 7, 0, "result_en"}, Case{"ko", 800, 7, 0, "result_ko"},
        Case{"en", 1000, 0, 7, "result_en_wide"}, Case{"ko", 600, 0, 7, "result_ko_narrow"},
        Case{"en", 600, 0, 7, "result_en_narrow"}}) {
    SCOPED_TRACE(c.file);
    width_ = c.width;
    SetUp();
    GameState& g = gs();
    g.language = c.lang;
    if (c.mine > c.theirs) {
      g.wstreak = 12;
      g.rewardb1 = g.rewardb2 = g.rewardb3 = 1;
    }
    ended(1234, c.mine, c.theirs);
    enter();
    h().run(200);
    h().run_drawn();
    check_layout(eng());
    const std::string file = std::string(OK_BINARY_DIR) + "/" + c.file + ".png";
    EXPECT_TRUE(eng().gfx().save_png(file)) << file;
    // The band and its red edge run across the whole visible area.
    for (const int x : {5, c.width - 5}) {
      const Rgb band = eng().gfx().pixel(x, static_cast<int>(kH / 2) - 40);
      EXPECT_LT(band.r + band.g + band.b, 150);
      const Rgb edge = eng().gfx().pixel(x, static_cast<int>(kH / 2) - 62);
      EXPECT_GT(edge.r, edge.g + 100);
    }
    TearDown();
  }
}

}  // namespace
}  // namespace ok::test

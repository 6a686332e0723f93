// The tutorial overlay: its creation from the lobby, the hints of every
// screen, the five match lessons with their counts and checks, the early end
// of the tutorial match, the result screen's inert rematch and the reward on
// the planet screen. Every screen and hook of the game is real.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/wiring.h"
#include "campaign/planet_select.h"
#include "campaign/result.h"
#include "campaign/sys_tutorial.h"
#include "campaign/system_select.h"
#include "campaign/tutorial_geometry.h"
#include "campaign/tutorial_texts.h"
#include "match/ball.h"
#include "match/formulas.h"
#include "match/match_hooks.h"
#include "match/par_player.h"
#include "match/pause.h"
#include "match/rm_ingame.h"
#include "match/sys_ingame.h"
#include "match/touch_controls.h"
#include "shell/screen_fixture.h"
#include "shell/sys_lobby.h"
#include "support/temp_dir.h"

namespace ok::test {
namespace {

/// Runs a callback in its step, after the objects of the match (it is created last).
class Pin : public Object {
 public:
  std::function<void()> step;
  std::string_view name() const override { return "pin"; }
  void on_step() override {
    if (step) step();
  }
};

class TutorialTest : public ScreenTest {
 protected:
  explicit TutorialTest(int display_w = 1920, int display_h = 1080)
      : ScreenTest(display_w, display_h) {}
  void SetUp() override { wire_run(); }
  void wire_run() override {
    wire_game();
    // The lessons are tested on their own; the opponent would take the ball.
    match_hooks().create_ai = nullptr;
  }
  void TearDown() override {
    lobby_hooks() = LobbyHooks{};
    match_hooks() = MatchHooks{};
    touch_hooks() = TouchHooks{};
  }

  /// A saved profile at this step (nickname set, so the lobby asks nothing).
  void profile_at(int tuto) {
    new_profile();
    gs().tuto = tuto;
    save_profile();
  }
  /// The step and balance as the disk has them.
  struct Saved {
    int tuto = -1;
    std::int64_t money = -1;
  };
  static Saved saved() {
    const GameState keep = gs();
    storage_load("en");
    const Saved s{gs().tuto, gs().money};
    gs() = keep;
    return s;
  }

  SysTutorial& tut() {
    SysTutorial* t = tutorial();
    if (!t) throw std::runtime_error("no tutorial overlay");
    return *t;
  }
  SysIngame& ctrl() { return *match_controller(); }
  ParPlayer& me() { return *body_of(gs().mytid[0]); }
  Ball& ball() { return *match_ball(); }
  double range() { return gpc(me().gvp); }

  /// The first tutorial match against EARTH, run to its first frame of play.
  void start_match(bool with_ai = false) {
    profile_at(2);
    gs().system = 1;
    gs().planet = 0;
    gs().lv = 1;
    gs().pitch = 0;
    gs().ball = 0;
    if (with_ai) wire_game();
    create_tutorial();
    ASSERT_TRUE(prepare_match_room());
    e().start(kMatchRoom);
    h.run_until([&] { return feq(ctrl().alp, 0); }, 200);
    ASSERT_DOUBLE_EQ(ctrl().alp, 0);
  }
  /// Keeps the player's body at (x, y) and the ball `gap` to its right, after every step.
  void pin_ball(double x, double y, double gap) {
    Pin& p = e().create<Pin>(0, 0);
    p.step = [this, x, y, gap] {
      me().place(x, y);
      me().freeze();
      ball().place(x + gap, y);
      ball().freeze();
    };
    pin_ = p.id();
  }
  void unpin() {
    if (Object* o = e().find(pin_)) o->destroy();
    pin_ = kNoObj;
  }
  /// The shot button of the default layout (joystick left, button right).
  static constexpr double kShotX = 701, kShotY = 350;
  /// Presses the shot button for `frames` frames and lets go (one frame more).
  void shot(int frames) {
    h.touch_down(1, kShotX, kShotY);
    h.run(frames);
    h.touch_up(1, kShotX, kShotY);
    h.run(1);
  }
  /// One go at the shooting lesson: the ball held and shot with a gauge of 10,
  /// then for the check either carried far away or kept near.
  void shoot_and_check(bool away) {
    ASSERT_EQ(gs().tuto, 5);
    pin_ball(700, 625, 30);
    shot(2);
    ASSERT_EQ(gs().tuto, 6);
    unpin();
    pin_ball(700, 625, away ? 2 * range() : 2 * range() - 2);
    h.run(14);
    ASSERT_EQ(gs().tuto, 6);
    h.run(1);
    unpin();
  }

  /// Waits for play after a goal's kick-off (or for the match to run on).
  void wait_for_play() {
    h.run_until([&] { return feq(ctrl().alp, 0) && !ctrl().goal_pending(); }, 600);
    ASSERT_DOUBLE_EQ(ctrl().alp, 0);
  }
  /// Puts the ball into a goal notch: the right one is the player's target in the first quarter.
  void goal_in(bool right) {
    ball().place(right ? 2080 : 20, 625);
    ball().freeze();
    h.run(1);
    ASSERT_TRUE(ctrl().goal_pending());
  }

  /// Veil rectangles of the last frame (black at 0.75) in one pass.
  std::vector<DrawRecord> veil(bool overlay = true) {
    std::vector<DrawRecord> out;
    for (const DrawRecord& r : drawn(DrawRecord::Kind::Rect))
      if (r.overlay == overlay && r.color == kBlack && feq(r.alpha, kTutoVeilAlpha))
        out.push_back(r);
    return out;
  }
  /// The veil's hole: the inner edges of its left, right, top and bottom strips.
  struct Hole {
    double l = 0, r = 0, t = 0, b = 0;
  };
  Hole hole(bool overlay = true) {
    const auto v = veil(overlay);
    if (v.size() != 4) {
      ADD_FAILURE() << "veil of " << v.size() << " rectangles";
      return {};
    }
    return {v[0].x2, v[1].x, v[2].y2, v[3].y};
  }
  static void expect_hole(const Hole& got, const Box& want) {
    EXPECT_DOUBLE_EQ(got.l, want.cx - want.w / 2);
    EXPECT_DOUBLE_EQ(got.r, want.cx + want.w / 2);
    EXPECT_DOUBLE_EQ(got.t, want.cy - want.h / 2);
    EXPECT_DOUBLE_EQ(got.b, want.cy + want.h / 2);
  }
  /// The hint text in red 2 px higher, then in white; returns the white copy.
  DrawRecord hint_text(std::string_view text) {
    const auto& rec = e().gfx().records();
    for (std::size_t i = 0; i + 1 < rec.size(); ++i) {
      if (rec[i].kind != DrawRecord::Kind::Text || rec[i].name != text) continue;
      const DrawRecord& white = rec[i + 1];
      EXPECT_EQ(rec[i].color, kRed);
      EXPECT_EQ(white.name, text);
      EXPECT_EQ(white.color, kWhite);
      EXPECT_DOUBLE_EQ(rec[i].y, white.y - 2);
      return white;
    }
    ADD_FAILURE() << "hint not drawn: " << text;
    return {};
  }
  std::string_view en(TutoText t) { return tuto_text(t, false); }
  int sounds(std::string_view name) {
    const auto& s = e().audio().effects_played();
    return static_cast<int>(std::count(s.begin(), s.end(), name));
  }

  ObjId pin_ = kNoObj;
};

// --- creation ---

struct CreationCase {
  int saved, now;
  bool overlay;
};
class TutorialCreation : public TutorialTest, public ::testing::WithParamInterface<CreationCase> {};

// A level chosen without VS is asked for again: 1 goes back to 0 on disk.
TEST_P(TutorialCreation, LobbyCreatesTheOverlayUntilTheTutorialIsComplete) {
  const CreationCase c = GetParam();
  profile_at(c.saved);
  new_run();
  e().start("rm_lobby");
  h.run(1);
  ASSERT_EQ(tutorial() != nullptr, c.overlay);
  EXPECT_EQ(gs().tuto, c.now);
  EXPECT_EQ(saved().tuto, c.now);
  if (SysTutorial* t = tutorial()) {
    EXPECT_TRUE(t->persistent());
    EXPECT_EQ(t->tuto3time + t->tuto5success + t->tuto7success, 0);
  }
}
INSTANTIATE_TEST_SUITE_P(Steps, TutorialCreation,
                         ::testing::Values(CreationCase{0, 0, true}, CreationCase{1, 0, true},
                                           CreationCase{7, 7, true}, CreationCase{12, 12, true},
                                           CreationCase{13, 13, false}));

// A profile that becomes complete some other way (a cloud download) ends the overlay.
TEST_F(TutorialTest, OverlayEndsOnceTheProfileIsComplete) {
  profile_at(3);
  e().start("rm_lobby");
  h.run(1);
  ASSERT_NE(tutorial(), nullptr);
  gs().tuto = kTutoDone;
  h.run(1);
  EXPECT_EQ(tutorial(), nullptr);
  EXPECT_EQ(gs().money, 0);  // no reward for a tutorial not played here
}

// --- menu screens ---

TEST_F(TutorialTest, LobbyPointsAtTheModePanelOnceTheNicknameIsGiven) {
  // A brand-new profile: the nickname question comes first and no hint shows under it.
  e().start("rm_lobby");
  h.run(1);
  ASSERT_EQ(open_dialogs().size(), 1u);
  ASSERT_NE(tutorial(), nullptr);
  EXPECT_TRUE(veil().empty());
  EXPECT_FALSE(text_drawn(en(TutoText::kStartSingle)));
  ASSERT_TRUE(e().dialogs().answer_text("Nova7"));
  h.run(2);
  const Box panel{W() / 2, H() / 2 + 25, 275, 100};
  expect_hole(hole(), panel);
  DrawRecord t = hint_text(en(TutoText::kStartSingle));
  EXPECT_DOUBLE_EQ(t.x, W() / 2);
  EXPECT_DOUBLE_EQ(t.xscale, kTutoTextScale);
  tap(panel.cx, panel.cy);
  t = hint_text(en(TutoText::kChooseDifficulty));
  EXPECT_DOUBLE_EQ(t.y, H() / 2 - 43);  // bottom-anchored at the design point
  tap(panel.cx, panel.cy - 25);         // EASY
  EXPECT_EQ(e().room(), "rm_system");
}

TEST_F(TutorialTest, SystemScreenHintsFollowTheZoomAndTheSelection) {
  profile_at(0);
  create_tutorial();
  e().start("rm_system");
  h.run(1);
  SysSystem& s = *e().first<SysSystem>();
  // Fully zoomed out: the hot spot's hole in the map's world pass (drawn
  // records are on the screen, through the zoomed view), the text on top.
  const View& v = e().view();
  const double k = v.port_w / v.w;
  expect_hole(hole(false), {(W() / 2 - 90 - v.x) * k, (H() / 2 - 87.5 - v.y) * k, 120 * k, 95 * k});
  EXPECT_TRUE(veil(true).empty());
  EXPECT_DOUBLE_EQ(hint_text(en(TutoText::kChooseSystem)).y, 46);
  // Tap the system; during the flight only the text, then JOIN's hole.
  tap(s.hot_spot().cx, s.hot_spot().cy);
  h.run(5);
  EXPECT_TRUE(veil(false).empty());
  EXPECT_TRUE(text_drawn(en(TutoText::kChooseSystem)));
  h.run_until([&] { return gs().system == 1; }, 200);
  h.run(1);
  expect_hole(hole(true), s.join_box());
  const DrawRecord t = hint_text(en(TutoText::kJoinSystem));
  EXPECT_DOUBLE_EQ(t.x, W() - 24);
  EXPECT_DOUBLE_EQ(t.y, H() - 92);
  EXPECT_FALSE(text_drawn(en(TutoText::kChooseSystem)));
}

// A 20:9 display sees past the area the kit covers on this screen: the veil
// still reaches every edge, and the hole stays clear.
class WideTutorialTest : public TutorialTest {
 protected:
  WideTutorialTest() : TutorialTest(2400, 1080) {}
};

TEST_F(WideTutorialTest, SystemScreenVeilReachesTheEdgesOfAWideDisplay) {
  ASSERT_DOUBLE_EQ(W(), 1000);
  profile_at(0);
  create_tutorial();
  e().start("rm_system");
  h.run(1);
  auto v = veil(false);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_LE(v[0].x, 0);
  EXPECT_GE(v[1].x2, W());
  EXPECT_LE(v[2].y, 0);
  EXPECT_GE(v[3].y2, H());
  SysSystem& s = *e().first<SysSystem>();
  tap(s.hot_spot().cx, s.hot_spot().cy);
  h.run_until([&] { return gs().system == 1; }, 200);
  h.run(1);
  expect_hole(hole(true), s.join_box());
  v = veil(true);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_GE(v[1].x2, W());
  EXPECT_GE(v[3].y2, H());
}

TEST_F(TutorialTest, PlanetScreenLevelTapThenVs) {
  profile_at(0);
  gs().system = 1;
  create_tutorial();
  e().start("rm_planet");
  h.run(1);
  expect_hole(hole(), {110, H() - 60, 220, 120});
  DrawRecord t = hint_text(en(TutoText::kChooseLevel));
  EXPECT_DOUBLE_EQ(t.x, 24);
  EXPECT_DOUBLE_EQ(t.y, H() - 120);
  // The tap area's bounds count; just outside them nothing happens.
  tap(221, H() - 60);
  tap(110, H() - 121);
  tap(SysPlanet::picture_box().cx, SysPlanet::picture_box().cy);
  EXPECT_EQ(gs().tuto, 0);
  tap(220, H() - 120);
  EXPECT_EQ(gs().tuto, 1);
  EXPECT_EQ(saved().tuto, 0);  // not saved: a new run asks for the level again
  expect_hole(hole(), SysPlanet::vs_box());
  t = hint_text(en(TutoText::kPressVs));
  EXPECT_DOUBLE_EQ(t.x, W() - 24);
  tap(SysPlanet::vs_box().cx, SysPlanet::vs_box().cy);
  EXPECT_EQ(gs().tuto, 2);
  EXPECT_EQ(e().room(), kMatchRoom);
}

TEST_F(TutorialTest, PlanetScreenGivesTheRewardAndTheOverlayEnds) {
  profile_at(11);
  gs().system = 1;
  gs().sfxvol = 1;
  create_tutorial();
  e().start("rm_planet");
  EXPECT_EQ(gs().tuto, 12);
  EXPECT_EQ(saved().tuto, 12);
  h.run(1);
  EXPECT_TRUE(veil().empty());
  // Its place at the top (y 46) would run into the map and ball lines at the
  // top right: it sits just under them.
  {
    const DrawRecord hint = hint_text(en(TutoText::kFinally));
    const DrawRecord corner = text_record(e().first<SysPlanet>()->map_ball_text());
    EXPECT_FALSE(texts_overlap(hint, corner));
    EXPECT_DOUBLE_EQ(hint.y, corner.by2 + kTutoEdgeMargin);
  }
  const std::int64_t before = gs().money;
  // A press alone pays nothing; the release anywhere does.
  h.touch_down(0, 400, 200);
  h.run(3);
  EXPECT_EQ(gs().money, before);
  h.touch_up(0, 400, 200);
  h.run(1);
  EXPECT_EQ(gs().money, before + 50);
  EXPECT_EQ(gs().tuto, kTutoDone);
  EXPECT_EQ(saved().tuto, kTutoDone);
  EXPECT_EQ(saved().money, before + 50);
  EXPECT_EQ(sounds("snd_coin"), 1);
  EXPECT_EQ(open_dialogs(), std::vector<std::string>{"Tutorial Complete: 50 Meteor got it!"});
  EXPECT_EQ(tutorial(), nullptr);
  e().dialogs().dismiss_message();
  tap(400, 200);
  EXPECT_EQ(gs().money, before + 50);
}

TEST_F(TutorialTest, RewardInKoreanWithoutSoundWhenEffectsAreOff) {
  profile_at(12);
  gs().language = "ko";
  gs().sfxvol = 0;
  gs().system = 1;
  create_tutorial();
  e().start("rm_planet");
  h.run(1);
  hint_text(tuto_text(TutoText::kFinally, true));
  tap(400, 200);
  EXPECT_EQ(open_dialogs(), std::vector<std::string>{"튜토리얼 완료: 50 메테오 획득!"});
  EXPECT_EQ(sounds("snd_coin"), 0);
  EXPECT_EQ(gs().tuto, kTutoDone);
}

// --- the match lessons ---

TEST_F(TutorialTest, MoveThenGrabForThreeSecondsInAll) {
  start_match();
  EXPECT_EQ(gs().tuto, 2);
  const Box joy = tuto_joystick_hole(W(), H(), gs().mainhnd);
  expect_hole(hole(), joy);
  DrawRecord t = hint_text(en(TutoText::kMove));
  EXPECT_DOUBLE_EQ(t.x, joy.cx - 80);
  EXPECT_DOUBLE_EQ(t.y, joy.cy - 80 - 18);
  // The knob pushed past 20 pixels.
  h.touch_down(0, joy.cx, joy.cy);
  h.run(1);
  h.touch_move(0, joy.cx + 25, joy.cy);
  h.run(1);
  h.touch_up(0, joy.cx + 25, joy.cy);
  h.run(1);
  ASSERT_EQ(gs().tuto, 3);
  EXPECT_TRUE(veil().empty());
  // The ball far away counts nothing.
  h.run(10);
  EXPECT_EQ(tut().tuto3time, 0);
  t = hint_text(grab_text(3, false));
  EXPECT_DOUBLE_EQ(t.xscale, kTutoSmallScale);
  const View& v = e().view();
  // At kick-off the planet is near the left edge, over the joystick, and the
  // scoreboard is down: above the planet the text would cover the board and
  // clock, so it stays under the planet, slid past the stick's right edge.
  EXPECT_DOUBLE_EQ(t.y, me().y - v.y + 57);
  EXPECT_GT(t.x, me().x - v.x);
  EXPECT_DOUBLE_EQ(t.bx1, joy.cx + joy.w / 2 + kTutoEdgeMargin);
  // Held, lost, held again: the frames add up.
  // (The overlay steps first: each frame counts where the ball was left by the one before.)
  pin_ball(700, 625, range() - 5);
  h.run(101);
  EXPECT_EQ(tut().tuto3time, 100);
  hint_text(grab_text(2, false));
  unpin();
  pin_ball(700, 625, range() + 5);
  h.run(20);
  EXPECT_EQ(tut().tuto3time, 101);
  unpin();
  pin_ball(700, 625, range() - 5);
  h.run(79);
  EXPECT_EQ(tut().tuto3time, 179);
  hint_text(grab_text(1, false));
  EXPECT_EQ(gs().tuto, 3);
  h.run(1);
  EXPECT_EQ(gs().tuto, 4);
  const Box shot_hole = tuto_shot_hole(W(), H(), gs().mainhnd);
  expect_hole(hole(), shot_hole);
  t = hint_text(en(TutoText::kShooting));
  EXPECT_DOUBLE_EQ(t.x, shot_hole.cx + 80);
}

TEST_F(TutorialTest, ShootingLessonCountsOnlyShotsThatGetAway) {
  start_match();
  gs().tuto = 4;
  // Held without the ball: 4 -> 5, but the release (gauge 0) passes nothing.
  shot(3);
  EXPECT_EQ(gs().tuto, 5);
  EXPECT_EQ(tut().timer_value(SysTutorial::kCheckTimer), -1);
  h.run(30);
  EXPECT_EQ(gs().tuto, 5);
  h.run(1);
  hint_text(en(TutoText::kGetBall));  // the ball is far from the planet
  // Success, failure (no count lost), success, success.
  shoot_and_check(true);
  EXPECT_EQ(gs().tuto, 5);
  EXPECT_EQ(tut().tuto5success, 1);
  shoot_and_check(false);
  EXPECT_EQ(gs().tuto, 5);
  EXPECT_EQ(tut().tuto5success, 1);
  pin_ball(700, 625, 30);
  h.run(1);
  hint_text(en(TutoText::kFillGauge));
  unpin();
  shoot_and_check(true);
  EXPECT_EQ(tut().tuto5success, 2);
  shoot_and_check(true);
  EXPECT_EQ(tut().tuto5success, 3);
  EXPECT_EQ(gs().tuto, 7);
  // Under the clock once the scoreboard is up again.
  ctrl().set_timer(SysIngame::kScoreboardTimer, -1);
  h.run(30);
  EXPECT_DOUBLE_EQ(hint_text(en(TutoText::kMakeGoal)).y, 57);
}

TEST_F(TutorialTest, KeyboardPlayersPassTheMoveAndShotLessonsToo) {
  start_match();
  h.key_down(Key::D);
  h.run(1);
  EXPECT_EQ(gs().tuto, 3);
  h.key_up(Key::D);
  gs().tuto = 4;
  h.key_down(Key::F);
  h.run(1);
  EXPECT_EQ(gs().tuto, 5);
  // Letting go with nothing charged passes nothing.
  h.key_up(Key::F);
  h.run(1);
  EXPECT_EQ(gs().tuto, 5);
  // With the ball held, F charges and its release passes the lesson.
  pin_ball(700, 625, 30);
  h.key_down(Key::F);
  h.run(2);
  h.key_up(Key::F);
  h.run(1);
  EXPECT_EQ(gs().tuto, 6);
  EXPECT_GE(tut().timer_value(SysTutorial::kCheckTimer), 0);
  unpin();
}

TEST_F(TutorialTest, ProgressCirclesLightTheAttemptInProgress) {
  start_match();
  gs().tuto = 5;
  tut().tuto5success = 1;
  h.run(1);
  std::vector<DrawRecord> circles = drawn(DrawRecord::Kind::Circle);
  // Only the overlay draws filled circles in screen space at y 148 and 150.
  std::erase_if(
      circles, [](const DrawRecord& r) { return !r.overlay || !(feq(r.y, 148) || feq(r.y, 150)); });
  ASSERT_EQ(circles.size(), 6u);
  const Rgb maroon{128, 0, 0};
  const Rgb want_shadow[] = {maroon, maroon, kGrey};
  const Rgb want_face[] = {kRed, kRed, gs().mapcol};
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(circles[2 * i].x, W() / 2 - 100 + 100 * i);
    EXPECT_DOUBLE_EQ(circles[2 * i].y, 148);
    EXPECT_EQ(circles[2 * i].color, want_shadow[i]);
    EXPECT_EQ(circles[2 * i + 1].color, want_face[i]);
  }
  int digits = 0;
  for (const DrawRecord& r : drawn(DrawRecord::Kind::Text)) {
    if (!r.overlay || !feq(r.y, 152)) continue;
    EXPECT_EQ(r.name, std::to_string(digits + 1));
    EXPECT_DOUBLE_EQ(r.x, W() / 2 - 100 + 100 * digits);
    // Lit circles carry their digit in `mapcol`; the unlit one, filled with
    // `mapcol` (white here), in black.
    EXPECT_EQ(r.color, digits < 2 ? gs().mapcol : kBlack);
    EXPECT_DOUBLE_EQ(r.xscale, kTutoSmallScale);
    ++digits;
  }
  EXPECT_EQ(digits, 3);
}

TEST_F(TutorialTest, GoalLessonCountsThePlayersGoalsOnly) {
  start_match();
  gs().tuto = 7;
  goal_in(false);  // into the player's own goal: the opponent scores
  EXPECT_EQ(tut().tuto7success, 0);
  EXPECT_EQ(gs().point2, 1);
  wait_for_play();
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    goal_in(true);
    EXPECT_EQ(tut().tuto7success, n);
    EXPECT_EQ(gs().tuto, n < 3 ? 7 : 8);  // the third moves on at once
    if (n < 3) wait_for_play();
  }
  // 8 lasts until the kick-off after that goal, and shows nothing.
  h.run_until([&] { return fgt(ctrl().alp, 0); }, 400);
  EXPECT_EQ(gs().tuto, 8);
  h.run(1);
  EXPECT_FALSE(text_drawn(en(TutoText::kMakeGoal)));
  h.run_until([&] { return gs().tuto != 8; }, 200);
  EXPECT_EQ(gs().tuto, 9);
  EXPECT_GT(ctrl().alp, 0);  // still in the fade that the kick-off began
}

TEST_F(TutorialTest, ScoreboardLessonThenTheMatchEndsIntoTheResult) {
  start_match();
  gs().tuto = 9;
  h.run(1);
  expect_hole(hole(), {W() / 2 - 0.5, 29, 207, 50});
  EXPECT_DOUBLE_EQ(hint_text(en(TutoText::kScoreboard)).y, 72);
  // The board shown at match start runs its course first; the clock stands still.
  h.run_until([&] { return ctrl().timer_value(SysIngame::kScoreboardTimer) < 0; }, 300);
  const double second = gs().second;
  h.touch_down(0, W() / 2, 20);
  h.run(1);
  h.touch_up(0, W() / 2, 20);
  EXPECT_EQ(gs().tuto, 10);
  h.run(179);
  EXPECT_EQ(gs().tuto, 10);
  EXPECT_DOUBLE_EQ(gs().second, second);
  h.run(1);
  EXPECT_EQ(gs().tuto, 11);
  // Step 11 ends the match at once, through the usual fade and payout.
  const int frames = h.run_until([&] { return e().room() == kResultRoom; }, 200);
  ASSERT_EQ(e().room(), kResultRoom);
  EXPECT_LE(frames, 70);
  EXPECT_EQ(saved().tuto, 11);
  EXPECT_GT(gs().money, 0);
  EXPECT_EQ(saved().money, gs().money);

  SysResult& r = *e().first<SysResult>();
  h.run(1);
  EXPECT_TRUE(veil().empty());  // not before the count-up is complete
  h.run_until([&] { return r.countup_done(); }, 900);
  h.run(1);
  expect_hole(hole(), SysResult::button_box(0));
  EXPECT_DOUBLE_EQ(hint_text(en(TutoText::kContinue)).x, W() - 24);
  const Box rematch = SysResult::button_box(SysResult::kRematchButton);
  tap(rematch.cx, rematch.cy);
  h.run(2);
  EXPECT_EQ(e().room(), kResultRoom);
  tap(SysResult::button_box(0).cx, SysResult::button_box(0).cy);
  h.run(1);
  EXPECT_EQ(e().room(), "rm_planet");
  EXPECT_EQ(gs().tuto, 12);
  EXPECT_EQ(saved().tuto, 12);
}

struct BoardCase {
  int style;  ///< UIstyle: 0 Classic, 1 Fancy
  bool key;   ///< U instead of a tap
};
class ScoreboardLesson : public TutorialTest, public ::testing::WithParamInterface<BoardCase> {};

// A tap while a goal is pending passes the step but starts no scoreboard
// timer; a later tap starts it and its end moves on. The Classic display has
// no tab: its clock text sits in the same place and answers the same tap
// (or U), so the lesson can be passed there too.
TEST_P(ScoreboardLesson, GoalPendingTapThenALaterTapOrU) {
  const BoardCase c = GetParam();
  gs().UIstyle = c.style;
  start_match();
  ASSERT_EQ(gs().UIstyle, c.style);
  gs().tuto = 9;
  h.run_until([&] { return ctrl().timer_value(SysIngame::kScoreboardTimer) < 0; }, 300);
  h.run(1);
  expect_hole(hole(), tuto_scoreboard_hole(W()));
  hint_text(en(TutoText::kScoreboard));
  goal_in(true);
  h.touch_down(0, W() / 2, 30);
  h.run(1);
  h.touch_up(0, W() / 2, 30);
  EXPECT_EQ(gs().tuto, 10);
  EXPECT_LT(ctrl().timer_value(SysIngame::kScoreboardTimer), 0);
  wait_for_play();
  h.run(5);
  EXPECT_EQ(gs().tuto, 10);
  if (c.key) {
    h.key_down(Key::U);
    h.run(1);
    h.key_up(Key::U);
  } else {
    h.touch_down(0, W() / 2 + 97, 60);  // the area's corner
    h.run(1);
    h.touch_up(0, W() / 2 + 97, 60);
  }
  EXPECT_EQ(ctrl().timer_value(SysIngame::kScoreboardTimer), 180);
  h.run(179);
  EXPECT_EQ(gs().tuto, 10);
  h.run(1);
  EXPECT_EQ(gs().tuto, 11);
  h.run_until([&] { return e().room() == kResultRoom; }, 200);
  EXPECT_EQ(e().room(), kResultRoom);
}
INSTANTIATE_TEST_SUITE_P(StylesAndInputs, ScoreboardLesson,
                         ::testing::Values(BoardCase{0, false}, BoardCase{0, true},
                                           BoardCase{1, false}, BoardCase{1, true}));

TEST_F(TutorialTest, PausedMatchHoldsTheLessonsAndTheirHints) {
  start_match();
  gs().tuto = 3;
  pin_ball(700, 625, 30);
  h.run(10);
  const int counted = tut().tuto3time;
  pause_object()->pause_game();
  h.run(30);
  EXPECT_EQ(tut().tuto3time, counted);
  EXPECT_FALSE(text_drawn(grab_text(3, false)));
  pause_object()->continue_game();
  h.run(5);
  EXPECT_EQ(tut().tuto3time, counted + 5);
  // A shooting check started before the pause waits for the match.
  gs().tuto = 6;
  tut().start_shot_check();
  h.run(5);
  pause_object()->pause_game();
  h.run(40);
  EXPECT_EQ(gs().tuto, 6);
  pause_object()->continue_game();
  h.run(9);
  EXPECT_EQ(gs().tuto, 6);
  h.run(1);
  EXPECT_EQ(gs().tuto, 5);  // the ball was kept close: no count
  EXPECT_EQ(tut().tuto5success, 0);
}

TEST_F(TutorialTest, RestartedTutorialMatchKeepsTheCountsButStartsAtTheFirstLesson) {
  start_match();
  gs().tuto = 7;
  tut().tuto5success = 3;
  tut().tuto7success = 2;
  tut().tuto3time = 90;
  gs().tuto = 5;
  tut().start_shot_check();
  // REMATCH from the pause menu builds the match anew.
  e().goto_room(kMatchRoom);
  h.run(1);
  EXPECT_EQ(gs().tuto, 2);
  EXPECT_EQ(tut().tuto3time, 0);
  EXPECT_EQ(tut().timer_value(SysTutorial::kCheckTimer), -1);
  EXPECT_EQ(tut().tuto5success, 3);
  EXPECT_EQ(tut().tuto7success, 2);
}

// --- hints on every display and hand setting ---

struct FitCase {
  int display_w, display_h;
  int mainhnd;
  const char* lang;
};

class TutorialFit : public TutorialTest, public ::testing::WithParamInterface<FitCase> {
 protected:
  TutorialFit() : TutorialTest(GetParam().display_w, GetParam().display_h) {}
  void SetUp() override {
    TutorialTest::SetUp();
    start_match();
    gs().mainhnd = GetParam().mainhnd;
    gs().language = GetParam().lang;
    h.run(1);
  }
  bool ko() const { return GetParam().lang == std::string_view("ko"); }
  std::string save_shot(const std::string& what) {
    const auto dir = std::filesystem::path(OK_BINARY_DIR) / "screens";
    std::filesystem::create_directories(dir);
    h.run_drawn();
    const std::string file = "tutorial_fit_" + what + "_" + GetParam().lang + "_h" +
                             std::to_string(GetParam().mainhnd) + "_" +
                             std::to_string(GetParam().display_w) + "x" +
                             std::to_string(GetParam().display_h) + ".png";
    EXPECT_TRUE(e().gfx().save_png(dir / file));
    return file;
  }
};

TEST_P(TutorialFit, ControlHintsRunTowardsTheMiddleAndStayOnScreen) {
  const Box joy = tuto_joystick_hole(W(), H(), gs().mainhnd);
  EXPECT_TRUE(text_inside_screen(hint_text(tuto_text(TutoText::kMove, ko()))));
  save_shot("step2");
  gs().tuto = 4;
  h.run(1);
  EXPECT_TRUE(text_inside_screen(hint_text(tuto_text(TutoText::kShooting, ko()))));
  // The move hint keeps to the joystick's side of the screen.
  gs().tuto = 2;
  h.run(1);
  const DrawRecord move = hint_text(tuto_text(TutoText::kMove, ko()));
  EXPECT_EQ(move.bx1 < W() / 2, joy.cx < W() / 2);
}

// The scoreboard's panels as drawn this frame: the board's and the clock's
// fills, widened by the frame around each.
std::vector<DrawRecord> scoreboard_panels(const std::vector<DrawRecord>& rects, double w) {
  std::vector<DrawRecord> out;
  for (DrawRecord r : rects) {
    if (r.overlay || std::fabs((r.x + r.x2) / 2 - w / 2) > 80 || r.x2 - r.x > 260) continue;
    r.bx1 = r.x - 5;
    r.by1 = r.y - 5;
    r.bx2 = r.x2 + 5;
    r.by2 = r.y2 + 5;
    out.push_back(r);
  }
  return out;
}

TEST_P(TutorialFit, GrabTextKeepsOnScreenAndOffTheControls) {
  gs().tuto = 3;
  const int hand = gs().mainhnd;
  const Box controls[] = {tuto_joystick_hole(W(), H(), hand), tuto_shot_hole(W(), H(), hand)};
  // The planet in each corner of the pitch and at its centre, under the
  // scoreboard as it hangs down at the start and with only the clock showing.
  struct Spot {
    double x, y;
  };
  for (const bool board_down : {true, false}) {
    ctrl().set_timer(SysIngame::kScoreboardTimer, board_down ? 10000 : -1);
    for (const Spot at : {Spot{130, 1120}, Spot{1970, 1120}, Spot{130, 130}, Spot{1970, 130},
                          Spot{1050, 625}, Spot{1050, 130}}) {
      SCOPED_TRACE(testing::Message() << "planet at " << at.x << ", " << at.y
                                      << (board_down ? ", board down" : ", board up"));
      pin_ball(at.x, at.y, range() + 40);
      h.run(30);
      ASSERT_DOUBLE_EQ(ctrl().UIy, board_down ? 0 : SysIngame::kBoardHidden);
      const DrawRecord t = hint_text(grab_text(3, ko()));
      EXPECT_TRUE(text_inside_screen(t));
      for (const Box& c : controls)
        EXPECT_FALSE(boxes_overlap(t.bx1, t.by1, t.bx2, t.by2, c.cx - c.w / 2, c.cy - c.h / 2,
                                   c.cx + c.w / 2, c.cy + c.h / 2))
            << "control at " << c.cx << ", " << c.cy;
      const View& v = e().view();
      const double px = me().x - v.x, py = me().y - v.y;
      EXPECT_FALSE(boxes_overlap(t.bx1, t.by1, t.bx2, t.by2, px - 40, py - 40, px + 40, py + 40))
          << "over the planet";
      const auto panels = scoreboard_panels(drawn(DrawRecord::Kind::RoundRect), W());
      EXPECT_EQ(panels.size(), board_down ? 3u : 2u);  // the board, the quarter and the clock
      for (const DrawRecord& p : panels)
        EXPECT_FALSE(texts_overlap(t, p)) << "scoreboard panel at x " << p.bx1 << ".." << p.bx2
                                          << ", y " << p.by1 << ".." << p.by2;
      if (at.x == 130 && at.y == 1120) save_shot(board_down ? "step3_board" : "step3");
      if (at.x == 1050 && at.y == 130) save_shot(board_down ? "step3_top_board" : "step3_top");
      unpin();
    }
  }
}

// The match's top hints sit under the clock, and under the whole scoreboard
// while it hangs down after a goal, never over either.
TEST_P(TutorialFit, TopHintsKeepClearOfTheScoreboardUpOrDown) {
  struct Step {
    int tuto;
    TutoText text;
  } steps[] = {{kTutoFillGauge, TutoText::kFillGauge}, {kTutoMakeGoal, TutoText::kMakeGoal}};
  for (const Step& st : steps)
    for (const bool board_down : {true, false}) {
      SCOPED_TRACE(testing::Message() << "step " << st.tuto << (board_down ? ", board down" : ""));
      gs().tuto = st.tuto;
      ctrl().set_timer(SysIngame::kScoreboardTimer, board_down ? 10000 : -1);
      pin_ball(700, 625, 30);  // near the planet: the gauge hint, not the one to get the ball
      h.run(30);
      ASSERT_DOUBLE_EQ(ctrl().UIy, board_down ? 0 : SysIngame::kBoardHidden);
      const DrawRecord t = hint_text(tuto_text(st.text, ko()));
      EXPECT_TRUE(text_inside_screen(t));
      const auto panels = scoreboard_panels(drawn(DrawRecord::Kind::RoundRect), W());
      EXPECT_EQ(panels.size(), board_down ? 3u : 2u);
      for (const DrawRecord& p : panels)
        EXPECT_FALSE(texts_overlap(t, p)) << "scoreboard panel at x " << p.bx1 << ".." << p.bx2
                                          << ", y " << p.by1 << ".." << p.by2;
      if (st.tuto == kTutoMakeGoal) save_shot(board_down ? "step7_board" : "step7");
      unpin();
    }
}

TEST_P(TutorialFit, EveryProgressDigitStandsOutOnItsCircle) {
  gs().tuto = 5;
  tut().tuto5success = 1;
  h.run(1);
  save_shot("step5");
  // The fill drawn at each circle's place, then the digit on it.
  const std::vector<DrawRecord> circles = drawn(DrawRecord::Kind::Circle);
  const std::vector<DrawRecord> texts = drawn(DrawRecord::Kind::Text);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const double cx = W() / 2 + kTutoCircleDx[i];
    // A circle's record holds its centre.
    auto near = [&](const DrawRecord& r, double y) {
      return std::fabs(r.x - cx) < 1 && std::fabs(r.y - y) < 0.01;
    };
    const DrawRecord* digit = nullptr;
    for (const DrawRecord& t : texts)
      if (t.name == std::to_string(i + 1) && std::fabs(t.x - cx) < 1 &&
          std::fabs(t.y - kTutoCircleY - 2) < 1)
        digit = &t;
    const DrawRecord* fill = nullptr;
    for (const DrawRecord& c : circles)
      if (near(c, kTutoCircleY)) fill = &c;
    ASSERT_NE(digit, nullptr);
    ASSERT_NE(fill, nullptr);
    const int diff = std::abs(fill->color.r - digit->color.r) +
                     std::abs(fill->color.g - digit->color.g) +
                     std::abs(fill->color.b - digit->color.b);
    EXPECT_GE(diff, 255) << "digit on a circle of nearly its own colour";
  }
}

TEST_P(TutorialFit, LastPlanetHintClearsTheMapAndBallLines) {
  gs().tuto = 12;
  e().goto_room("rm_planet");
  h.run(2);
  ASSERT_EQ(gs().tuto, 12);
  const SysPlanet* p = e().first<SysPlanet>();
  ASSERT_NE(p, nullptr);
  const DrawRecord hint = hint_text(tuto_text(TutoText::kFinally, ko()));
  const DrawRecord corner = text_record(p->map_ball_text());
  EXPECT_TRUE(text_inside_screen(hint));
  EXPECT_FALSE(texts_overlap(hint, corner));
  save_shot("planet12");
}

std::vector<FitCase> fit_cases() {
  std::vector<FitCase> out;
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{
           {1920, 1080}, {2340, 1080}, {1600, 1200}, {1280, 800}, {800, 450}})
    for (int hand : {0, 1})
      for (const char* lang : {"en", "ko"}) out.push_back({w, h, hand, lang});
  return out;
}
INSTANTIATE_TEST_SUITE_P(DisplaysAndHands, TutorialFit, ::testing::ValuesIn(fit_cases()));

// --- a look by eye ---

class TutorialShots : public TutorialTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void shot_file(const std::string& name) {
    const auto dir = std::filesystem::path(OK_BINARY_DIR) / "screens";
    std::filesystem::create_directories(dir);
    h.run_drawn();
    EXPECT_TRUE(e().gfx().save_png(dir / ("tutorial_" + name + "_" + GetParam() + ".png")));
  }
};

TEST_P(TutorialShots, LobbyHint) {
  profile_at(0);
  gs().language = GetParam();
  save_profile();
  e().start("rm_lobby");
  h.run(2);
  shot_file("lobby");
  hint_text(tuto_text(TutoText::kStartSingle, lang_ko()));
}

TEST_P(TutorialShots, MatchHints) {
  start_match();
  gs().language = GetParam();
  shot_file("step2");
  hint_text(tuto_text(TutoText::kMove, lang_ko()));
  gs().tuto = 3;
  pin_ball(me().x + 60, me().y, 30);
  h.run(60);
  shot_file("step3");
  hint_text(grab_text(2, lang_ko()));
  unpin();
  gs().tuto = 5;
  tut().tuto5success = 1;
  h.run(1);
  shot_file("step5");
  gs().tuto = 9;
  shot_file("step9");
  hint_text(tuto_text(TutoText::kScoreboard, lang_ko()));
}
TEST_P(TutorialShots, ResultAndPlanetHints) {
  start_match();
  gs().language = GetParam();
  gs().tuto = 11;
  h.run_until([&] { return e().room() == kResultRoom; }, 200);
  ASSERT_EQ(e().room(), kResultRoom);
  SysResult& r = *e().first<SysResult>();
  h.run_until([&] { return r.countup_done(); }, 900);
  shot_file("result");
  hint_text(tuto_text(TutoText::kContinue, lang_ko()));
  tap(SysResult::button_box(0).cx, SysResult::button_box(0).cy);
  h.run(1);
  ASSERT_EQ(e().room(), "rm_planet");
  shot_file("planet12");
  hint_text(tuto_text(TutoText::kFinally, lang_ko()));
}

INSTANTIATE_TEST_SUITE_P(Languages, TutorialShots, ::testing::Values("en", "ko"));

// --- the whole tutorial through the real binary ---

int run_game(const std::filesystem::path& dir, const std::string& args) {
  const std::string cmd = "cd '" + dir.string() +
                          "' && LANG=C SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" OK_BINARY_DIR
                          "/orbitkick' --headless --save-dir save --seed 7 " +
                          args + " > run.log 2>&1";
  return std::system(cmd.c_str());
}

nlohmann::json read_dump(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) {
    ADD_FAILURE() << "no dump " << file;
    return nlohmann::json::object();
  }
  return nlohmann::json::parse(in, nullptr, false);
}

bool has(const nlohmann::json& list, const std::string& item) {
  if (!list.is_array()) return false;
  return std::any_of(list.begin(), list.end(), [&](const nlohmann::json& v) { return v == item; });
}

// The same first run three ways: by touch, by the keyboard alone and by a
// gamepad alone (nickname on the on-screen keyboard, menus by the focus ring,
// the pause menu visited in the match).
TEST(TutorialScript, AFreshSaveThroughTheWholeTutorialToTheReward) {
  struct Way {
    const char* script;
    bool visits_pause;
    std::vector<std::string> inputs;  // the only input commands it may use; empty: any
  };
  const std::vector<std::string> always = {"dump", "screenshot", "quit"};
  for (const Way& way : {Way{"tutorial_full.txt", false, {}},
                         Way{"tutorial_keys.txt", true, {"key_down", "key_up", "type"}},
                         Way{"tutorial_pad.txt", true, {"pad_add", "pad_button", "pad_axis"}}}) {
    SCOPED_TRACE(way.script);
    if (!way.inputs.empty()) {
      std::ifstream in(std::string(OK_SOURCE_DIR "/tests/scripts/") + way.script);
      ASSERT_TRUE(in);
      int lines = 0;
      for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string frame, cmd;
        words >> frame >> cmd;
        EXPECT_TRUE(std::count(way.inputs.begin(), way.inputs.end(), cmd) +
                    std::count(always.begin(), always.end(), cmd))
            << line;
        ++lines;
      }
      EXPECT_GT(lines, 100);
    }
    TempDir dir;
    ASSERT_EQ(run_game(dir.path(), std::string("--script '" OK_SOURCE_DIR "/tests/scripts/") +
                                       way.script + "'"),
              0);
    struct Step {
      const char* dump;
      const char* room;
      int tuto;
    };
    for (const Step s :
         {Step{"01_lobby", "rm_lobby", 0}, Step{"02_system", "rm_system", 0},
          Step{"03_level_chosen", "rm_planet", 1}, Step{"04_match", "rm_ingame", 2},
          Step{"05_goal_lesson", "rm_ingame", 7}, Step{"06_scoreboard_lesson", "rm_ingame", 9},
          Step{"07_result", "rm_result", 11}, Step{"08_planet", "rm_planet", 12},
          Step{"09_reward", "rm_planet", 13}}) {
      SCOPED_TRACE(s.dump);
      const auto d = read_dump(dir.path() / (std::string(s.dump) + ".json"));
      EXPECT_EQ(d["room"], s.room);
      EXPECT_EQ(d["state"]["tuto"], s.tuto);
    }
    const auto system = read_dump(dir.path() / "02_system.json");
    EXPECT_EQ(system["state"]["nick"], "Nova7");
    EXPECT_TRUE(system["dialogs_open"].empty());
    if (way.visits_pause) {
      // Paused in the goal lesson with the bodies on the move: nothing moves
      // between two dumps in the pause menu, and after CONTINUE the lesson goes on.
      const auto a = read_dump(dir.path() / "05a_paused.json");
      const auto b = read_dump(dir.path() / "05b_paused.json");
      EXPECT_EQ(a["room"], "rm_ingame");
      EXPECT_EQ(a["state"]["tuto"], 7);
      EXPECT_EQ(a["bodies"], b["bodies"]);
      EXPECT_EQ(a["state"], b["state"]);
      EXPECT_TRUE(std::any_of(a["bodies"].begin(), a["bodies"].end(), [](const nlohmann::json& v) {
        return std::hypot(v["vx"].get<double>(), v["vy"].get<double>()) > 1;
      }));
    }

    // The tutorial match pays like any other; the reward comes on top.
    const auto result = read_dump(dir.path() / "07_result.json");
    const std::int64_t reward = result["state"]["reward"].get<double>();
    EXPECT_GT(reward, 0);
    EXPECT_EQ(result["state"]["money"], reward);
    const auto end = read_dump(dir.path() / "10_end.json");
    EXPECT_EQ(end["state"]["tuto"], 13);
    EXPECT_EQ(end["state"]["money"], reward + 50);
    EXPECT_TRUE(has(end["messages"], "Tutorial Complete: 50 Meteor got it!"));
    EXPECT_TRUE(has(end["sounds"], "snd_coin"));
    EXPECT_TRUE(end["dialogs_open"].empty());

    // The next run finds the tutorial complete on disk.
    ASSERT_EQ(run_game(dir.path(), "--frames 300 --dump-state again.json"), 0);
    const auto again = read_dump(dir.path() / "again.json");
    EXPECT_EQ(again["room"], "rm_lobby");
    EXPECT_EQ(again["state"]["tuto"], 13);
    EXPECT_EQ(again["state"]["money"], reward + 50);
  }
}

}  // namespace
}  // namespace ok::test

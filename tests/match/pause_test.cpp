// The pause object on a real headless match: the button, the M and Back keys
// and focus loss, the menu's press-and-release buttons, the three questions
// with the win streak and flag saves, what stands still while paused, and the
// room bracket (watchdog, match music, pitch image).
#include "match/pause.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "ai/sys_ai.h"
#include "match/display.h"
#include "match/frameskip.h"
#include "match/touch_controls.h"
#include "match_fixture.h"
#include "platform/files.h"
#include "state/saves.h"

namespace ok::test {
namespace {

// Stand-ins for the run-long services the menu keeps running.
class Persistent : public Object {
 public:
  explicit Persistent(std::string_view n) : n_(n) { set_persistent(true); }
  std::string_view name() const override { return n_; }
  int steps = 0;
  void on_step() override { ++steps; }

 private:
  std::string_view n_;
};

int saved_wstreak() {
  auto bytes = files::read(kPlayerFile);
  if (!bytes || bytes->size() < 125) return -1;
  return (*bytes)[124];
}

int saved_state() {
  auto bytes = files::read(kStateFile);
  return bytes && !bytes->empty() ? (*bytes)[0] : -1;
}

class PauseTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    install_match_display();
    MatchHooks& hk = match_hooks();
    hk.create_controls = [](const ControlPositions& cp) {
      create_touch_controls(cp);
      create_pause_button(cp);
    };
    hk.create_ai = create_match_ai;
    for (const char* name : {"rm_lobby", "rm_planet"}) {
      RoomDef d;
      d.name = name;
      eng().add_room(d);
    }
  }
  Pause& pz() { return *pause_object(); }
  void press_key(Key k) {
    h().key_down(k);
    h().run(1);
    h().key_up(k);
    h().run(1);
  }
  void tap(double x, double y, int finger = 0) {
    h().touch_down(finger, x, y);
    h().run(1);
    h().touch_up(finger, x, y);
    h().run(1);
  }
  // Menu buttons on the 800 x 450 view.
  static constexpr double kXc = 400, kContinueY = 100, kRematchY = 225, kAbandonY = 350;
  static constexpr double kButtonX = 770, kButtonY = 29;

  void answer(bool yes) {
    InputEvent e;
    e.kind = yes ? InputEvent::Kind::AnswerYes : InputEvent::Kind::AnswerNo;
    eng().queue_input(e);
    h().run(1);
  }
  std::string open_question() const {
    for (const Dialog& d : h_const().engine().dialogs().open())
      if (d.kind == Dialog::Kind::Question) return d.text;
    return "";
  }
  HeadlessEngine& h_const() const { return const_cast<PauseTest*>(this)->h(); }
};

TEST_F(PauseTest, ButtonPausesWhenReleasedOnItselfAndSuspendsTheMatch) {
  auto& pers = eng().create<Persistent>(0, 0, "sys_pers");
  auto& tut = eng().create<Persistent>(0, 0, "sys_tutorial");
  start_play();
  // A press on the button that slides off does nothing.
  h().touch_down(0, kButtonX, kButtonY);
  h().run(1);
  h().touch_up(0, kButtonX - 100, kButtonY + 100);
  h().run(1);
  ASSERT_EQ(pz().pause, 0);

  // The player holds the joystick with another finger when pausing.
  h().touch_down(1, 99, 351 - 30);
  h().run(2);
  ASSERT_TRUE(eng().first<Joy>()->held());
  tap(kButtonX, kButtonY);
  ASSERT_EQ(pz().pause, 1);
  EXPECT_FALSE(eng().first<Joy>()->held());
  EXPECT_DOUBLE_EQ(eng().first<Joy>()->dis, 0);
  EXPECT_TRUE(world().paused());
  for (Object* o : eng().objects()) {
    const std::string_view n = o->name();
    const bool kept = n == "pause" || n == "sys_pitch" || n == "sys_pers" || n == "sys_tutorial";
    EXPECT_EQ(o->active(), kept) << n;
  }
  const int pers_steps = pers.steps, tut_steps = tut.steps;
  h().run(10);
  EXPECT_EQ(pers.steps, pers_steps + 10);
  EXPECT_EQ(tut.steps, tut_steps + 10);
  EXPECT_TRUE(match_paused());

  // CONTINUE wakes what the pause suspended, not an object that was resting anyway.
  auto& resting = eng().create<Persistent>(0, 0, "resting");
  resting.set_persistent(false);
  resting.set_active(false);
  tap(kXc, kContinueY);
  EXPECT_EQ(pz().pause, 0);
  EXPECT_FALSE(world().paused());
  for (Object* o : eng().objects()) EXPECT_EQ(o->active(), o != &resting) << o->name();
}

TEST_F(PauseTest, BackDuringTheGoalFadePausesButTheButtonDoesNot) {
  start_play();
  ball().set_timer(Ball::kGoalTimer, 1);
  h().run_until([&] { return ctrl().on == 1 && fgt(ctrl().alp, 0.1); }, 20);
  ASSERT_EQ(ctrl().enddo, SysIngame::Transition::kKickOff);
  tap(kButtonX, kButtonY);
  EXPECT_EQ(pz().pause, 0);
  h().key_down(Key::Backspace);
  h().run(1);
  EXPECT_EQ(pz().pause, 1);
  // The fade stands still under the menu.
  const double alp = ctrl().alp;
  h().run(30);
  EXPECT_DOUBLE_EQ(ctrl().alp, alp);
}

TEST_F(PauseTest, FocusLossPauses) {
  start_play();
  InputEvent e;
  e.kind = InputEvent::Kind::FocusLost;
  eng().queue_input(e);
  h().run(1);
  EXPECT_EQ(pz().pause, 1);
  // Losing focus again while paused asks nothing.
  eng().queue_input(e);
  h().run(1);
  EXPECT_EQ(pz().dialog1, 0);
}

TEST_F(PauseTest, BackTwiceAsksToQuitAndNoLeavesTheMenuOpen) {
  start_play();
  press_key(Key::Backspace);
  ASSERT_EQ(pz().pause, 1);
  press_key(Key::M);
  ASSERT_NE(pz().dialog1, 0);
  EXPECT_EQ(open_question(), "Are you sure you want to exit?");
  answer(false);
  EXPECT_EQ(pz().dialog1, 0);
  EXPECT_EQ(pz().pause, 1);
  EXPECT_FALSE(eng().quit_requested());
  EXPECT_EQ(gs().state, 1);
}

TEST_F(PauseTest, KoreanQuestionsAndLabels) {
  gs().language = "ko";
  start_play();
  press_key(Key::M);
  eng().gfx().set_recording(true);
  h().run_drawn();
  std::vector<std::string> texts;
  for (const DrawRecord& r : eng().gfx().records())
    if (r.kind == DrawRecord::Kind::Text) texts.push_back(r.name);
  for (const char* t : {"일시정지", "계속", "재경기", "포기"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
  tap(kXc, kRematchY);
  EXPECT_EQ(open_question(), "정말로 재경기를 진행하시겠습니까?");
}

TEST_F(PauseTest, MenuDrawsOverThePitchOnly) {
  start_play();
  press_key(Key::M);
  Gfx& g = eng().gfx();
  g.set_recording(true);
  h().run_drawn();
  const auto& rs = g.records();
  std::map<std::string, const DrawRecord*> texts;
  for (const DrawRecord& r : rs)
    if (r.kind == DrawRecord::Kind::Text) texts[r.name] = &r;
  ASSERT_TRUE(texts.count("GAME PAUSED"));
  EXPECT_DOUBLE_EQ(texts["GAME PAUSED"]->y, 10);
  EXPECT_EQ(texts["GAME PAUSED"]->color, kBlack);  // inverse of a white-UI pitch
  EXPECT_DOUBLE_EQ(texts["CONTINUE"]->y, kContinueY);
  EXPECT_DOUBLE_EQ(texts["REMATCH"]->y, kRematchY);
  EXPECT_DOUBLE_EQ(texts["ABANDON"]->y, kAbandonY);
  EXPECT_EQ(texts["ABANDON"]->color, kRed);
  // The suspended match draws nothing: no scoreboard clock, no bodies.
  EXPECT_FALSE(texts.count("00   :   00"));
  for (const DrawRecord& r : rs) EXPECT_NE(r.name, "spr_player");
  // Red labels on dark panels over the pale veil.
  const Rgb c = g.pixel(int(kXc) - 60, int(kRematchY));
  EXPECT_LT(c.r + c.g + c.b, 120);
  // Contrast as WCAG counts it, label against its panel and title against
  // the veil, on the bright pitch.
  auto lum = [](Rgb p) {
    auto lin = [](int v) {
      const double c = v / 255.0;
      return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(p.r) + 0.7152 * lin(p.g) + 0.0722 * lin(p.b);
  };
  // The strongest contrast inside a text's box against a pixel beside it.
  auto contrast = [&](const DrawRecord& t, Rgb bg) {
    double best = 1;
    for (int y = int(t.by1); y < int(t.by2); ++y)
      for (int x = int(t.bx1); x < int(t.bx2); ++x) {
        const double a = lum(g.pixel(x, y)), b = lum(bg);
        best = std::max(best, (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05));
      }
    return best;
  };
  for (const char* label : {"CONTINUE", "REMATCH", "ABANDON"}) {
    const DrawRecord& t = *texts[label];
    EXPECT_GE(contrast(t, g.pixel(int(kXc) - 70, int(t.y))), 4.5) << label;
  }
  const DrawRecord& title = *texts["GAME PAUSED"];
  EXPECT_GE(contrast(title, g.pixel(int(title.bx1) - 6, int(title.y) + 8)), 7.0);
  const auto dir = std::filesystem::path(OK_BINARY_DIR) / "screens";
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(g.save_png(dir / "match_paused_en.png"));
}

TEST_F(PauseTest, TouchesThatChangeButtonsOrUseAnotherFingerDoNothing) {
  start_play();
  press_key(Key::M);
  h().touch_down(0, kXc, kRematchY);
  h().run(1);
  EXPECT_EQ(pz().prs2, 1);
  h().touch_move(0, kXc, kAbandonY);
  h().touch_up(0, kXc, kAbandonY);
  h().run(1);
  EXPECT_EQ(pz().prs2, 0);
  EXPECT_EQ(pz().prs3, 0);
  EXPECT_EQ(pz().dialog2, 0);
  EXPECT_EQ(pz().dialog3, 0);
  EXPECT_FALSE(eng().dialogs().any_open());

  tap(kXc, kContinueY, 1);
  EXPECT_EQ(pz().pause, 1);
  // Edges of a button count.
  tap(kXc + 75, kContinueY + 25);
  EXPECT_EQ(pz().pause, 0);
}

TEST_F(PauseTest, EveryYesInARunningMatchClearsTheStreak) {
  enum How { kQuit, kRematch, kAbandon };
  for (How how : {kQuit, kRematch, kAbandon}) {
    SCOPED_TRACE(how);
    TearDown();
    SetUp();
    gs().wstreak = 5;
    ASSERT_EQ(storage_save(), SaveResult::kOk);
    start_play();
    const ObjId first = ctrl().id();
    ASSERT_EQ(saved_state(), 1);
    press_key(Key::M);
    if (how == kQuit) press_key(Key::Backspace);
    if (how == kRematch) tap(kXc, kRematchY);
    if (how == kAbandon) tap(kXc, kAbandonY);
    ASSERT_TRUE(eng().dialogs().any_open());
    answer(true);
    EXPECT_EQ(gs().wstreak, 0);
    EXPECT_EQ(saved_wstreak(), 0);
    if (how == kQuit) {
      EXPECT_TRUE(eng().quit_requested());
      EXPECT_EQ(saved_state(), 0);
    } else if (how == kRematch) {
      // A new match against the same opponent, which is running again.
      EXPECT_EQ(eng().room(), "rm_ingame");
      ASSERT_NE(match_controller(), nullptr);
      EXPECT_NE(ctrl().id(), first);
      EXPECT_EQ(pz().pause, 0);
      EXPECT_EQ(p2().kind, gs().planet);
      EXPECT_EQ(saved_state(), 1);
      EXPECT_NE(frameskip(), nullptr);
    } else {
      EXPECT_EQ(eng().room(), "rm_planet");
      EXPECT_EQ(saved_state(), 0);
    }
  }
}

TEST_F(PauseTest, TheStreakAndTheMatchFlagAreSavedTogether) {
  // A write failing at each point of the abandon: the flag is never cleared
  // on disk while the streak there still counts.
  for (int allowed = 0; allowed < 10; ++allowed) {
    SCOPED_TRACE(allowed);
    TearDown();
    SetUp();
    gs().wstreak = 7;
    ASSERT_EQ(storage_save(), SaveResult::kOk);
    start_play();
    press_key(Key::M);
    tap(kXc, kAbandonY);
    files::testing::fail_writes_after(allowed);
    answer(true);
    files::testing::reset();
    const std::pair saved{saved_wstreak(), saved_state()};
    if (saved == std::pair{0, 0}) return;  // the whole commit made it
    EXPECT_EQ(saved, (std::pair{7, 1}));
  }
  ADD_FAILURE() << "the abandon never saved";
}

TEST_F(PauseTest, YesOutsideARunningMatchKeepsTheStreak) {
  gs().wstreak = 4;
  ASSERT_EQ(storage_save(), SaveResult::kOk);
  start_play();
  gs().state = 0;  // e.g. the match already counted
  press_key(Key::M);
  tap(kXc, kAbandonY);
  answer(true);
  EXPECT_EQ(gs().wstreak, 4);
  EXPECT_EQ(saved_wstreak(), 4);
  EXPECT_EQ(saved_state(), 0);
}

TEST_F(PauseTest, OnlyTheLatestQuitQuestionCounts) {
  start_play();
  press_key(Key::M);
  Pause& p = pz();
  // Two quit questions (a script can open one behind another's back).
  p.dialog1 = eng().dialogs().question("Are you sure you want to exit?");
  const int older = p.dialog1;
  press_key(Key::M);  // modal: the game does not see it
  p.dialog1 = eng().dialogs().question("Are you sure you want to exit?");
  ASSERT_NE(p.dialog1, older);
  answer(true);  // answers the older one
  EXPECT_FALSE(eng().quit_requested());
  EXPECT_EQ(gs().state, 1);
}

TEST_F(PauseTest, WhilePausedClockGoalTimerAndAiTimersStandStill) {
  start_play();
  h().run(30);
  // Every timer of every match object, and the clock.
  auto snapshot = [&] {
    std::map<std::string, std::array<int, Object::kTimers>> t;
    for (Object* o : eng().objects())
      t[std::string(o->name()) + std::to_string(o->id())] = o->timer;
    return t;
  };
  ball().set_timer(Ball::kGoalTimer, 100);
  h().run(3);
  press_key(Key::M);
  const double second = gs().second;
  const auto timers = snapshot();
  const int ai_delay = eng().first<SysAi>()->timer[SysAi::kStartDelayTimer];
  const double bx = ball().x, p1x = p1().x;
  h().run(200);
  EXPECT_DOUBLE_EQ(gs().second, second);
  EXPECT_EQ(snapshot(), timers);
  EXPECT_DOUBLE_EQ(ball().x, bx);
  EXPECT_DOUBLE_EQ(p1().x, p1x);

  h().touch_down(0, kXc, kContinueY);
  h().run(1);
  h().touch_up(0, kXc, kContinueY);
  h().run(1);
  ASSERT_EQ(pz().pause, 0);
  h().run(5);
  EXPECT_LT(ball().timer[Ball::kGoalTimer], timers.at("ball" + std::to_string(ball().id()))[0]);
  EXPECT_LT(eng().first<SysAi>()->timer[SysAi::kStartDelayTimer], ai_delay);
  // The clock stays put under the goal timer; it runs once the goal pause is over.
  EXPECT_DOUBLE_EQ(gs().second, second);
  ball().timer[Ball::kGoalTimer] = -1;
  h().run(3);
  EXPECT_GT(gs().second, second);
}

TEST_F(PauseTest, RoomBracketStartsAndEndsTheWatchdog) {
  start();
  ASSERT_NE(frameskip(), nullptr);
  EXPECT_EQ(eng().count<SysFrameskip>(), 1);
  h().run(60);
  eng().audio().play("snd_bgm_match", 0, true);
  ASSERT_TRUE(eng().audio().playing("snd_bgm_match"));
  ASSERT_TRUE(eng().gfx().image_loaded(gs().bck_pitch));
  const ImageId pitch = gs().bck_pitch;
  eng().set_fps(SysFrameskip::fastfps);  // as if caught up in a late frame
  press_key(Key::M);
  tap(kXc, kAbandonY);
  answer(true);
  ASSERT_EQ(eng().room(), "rm_planet");
  EXPECT_EQ(frameskip(), nullptr);
  EXPECT_EQ(eng().fps(), 60);
  EXPECT_TRUE(eng().draw_enabled());
  EXPECT_FALSE(eng().audio().playing("snd_bgm_match"));
  EXPECT_FALSE(eng().gfx().image_loaded(pitch));
  EXPECT_EQ(gs().bck_pitch, kNoImage);
}

TEST_F(PauseTest, PausingDuringACatchUpFrameStillShowsTheMenu) {
  start_play();
  InputEvent stall;
  stall.kind = InputEvent::Kind::Stall;
  stall.ms = 200;
  eng().queue_input(stall);
  h().run(2);
  ASSERT_FALSE(eng().draw_enabled());
  h().key_down(Key::M);
  h().run(1);
  ASSERT_EQ(pz().pause, 1);
  EXPECT_TRUE(eng().draw_enabled());
  EXPECT_EQ(eng().fps(), 60);
}

}  // namespace
}  // namespace ok::test

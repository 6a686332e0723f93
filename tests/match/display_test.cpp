// The match display on a real headless match: what the world and overlay
// passes draw (read back as draw records and pixels), in both styles and
// both languages, with screenshots for a look by eye.
#include "match/display.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "match/hud.h"
#include "match/pause.h"
#include "match/touch_controls.h"
#include "match_fixture.h"

namespace ok::test {
namespace {

using Records = std::vector<DrawRecord>;

// The last drawing of a text (edged texts are drawn twice, the white one last).
const DrawRecord* find_text(const Records& rs, const std::string& text, bool overlay = false) {
  const DrawRecord* found = nullptr;
  for (const DrawRecord& r : rs)
    if (r.kind == DrawRecord::Kind::Text && r.name == text && r.overlay == overlay) found = &r;
  return found;
}

int count_kind(const Records& rs, DrawRecord::Kind k) {
  int n = 0;
  for (const DrawRecord& r : rs) n += r.kind == k;
  return n;
}

bool reddish(Rgb c) {
  return c.r > 180 && c.g < 90 && c.b < 90;
}

class DisplayTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    install_match_display();
    match_hooks().create_controls = [](const ControlPositions& cp) {
      create_touch_controls(cp);
      create_pause_button(cp);
    };
    eng().gfx().set_recording(true);
  }
  /// Runs one rasterised frame and returns what it drew.
  const Records& drawn() {
    h().run_drawn();
    return eng().gfx().records();
  }
  /// Plays until the Fancy board is fully down.
  void board_down() {
    start_play();
    if (gs().UIstyle != 1) return;
    h().run_until([&] { return feq(ctrl().UIy, 0); }, 60);
    ASSERT_DOUBLE_EQ(ctrl().UIy, 0);
  }
  /// Keeps a body somewhere for the rest of the test (placed after every step).
  void pin(ParPlayer& p, double x, double y, double sgage = 0) {
    StepProbe& pr = probe();
    pr.step = [&p, x, y, sgage] {
      p.place(x, y);
      p.freeze();
      p.sgage = sgage;
    };
  }
  std::filesystem::path shot(const std::string& name) {
    const auto dir = std::filesystem::path(OK_BINARY_DIR) / "screens";
    std::filesystem::create_directories(dir);
    const auto file = dir / name;
    EXPECT_TRUE(eng().gfx().save_png(file));
    return file;
  }
};

TEST_F(DisplayTest, FancyBoardHiddenAtStartThenDropsOnItsHangers) {
  start_play();
  // Frame 1 of play: the board starts from -146; during the fade it is hidden.
  gs().UIstyle = 1;
  ctrl().UIy = SysIngame::kBoardHidden;
  ctrl().timer[SysIngame::kScoreboardTimer] = -1;
  const Records& hidden = drawn();
  ASSERT_DOUBLE_EQ(ctrl().UIy, SysIngame::kBoardHidden);
  const double xc = 400;
  EXPECT_EQ(find_text(hidden, ctrl().tdraw1 + "|" + ctrl().tdraw2), nullptr);
  // The clock panel sits at the top of the screen, centred on y = 29.
  const DrawRecord* clock = find_text(hidden, "00   :   00");
  ASSERT_NE(clock, nullptr);
  EXPECT_DOUBLE_EQ(clock->x, xc + 27);
  EXPECT_DOUBLE_EQ(clock->y, 165 - 146);
  EXPECT_FALSE(reddish(eng().gfx().pixel(int(xc) - 82, 10)));

  // U starts the scoreboard timer; 19 frames later the board is fully down.
  h().key_down(Key::U);
  h().run(1);
  h().key_up(Key::U);
  EXPECT_EQ(ctrl().timer[SysIngame::kScoreboardTimer], 180);
  h().run(18);
  EXPECT_LT(ctrl().UIy, 0);
  h().run(1);
  EXPECT_DOUBLE_EQ(ctrl().UIy, 0);
  const Records& down = drawn();
  ASSERT_NE(find_text(down, ctrl().tdraw1 + "|" + ctrl().tdraw2), nullptr);
  EXPECT_DOUBLE_EQ(find_text(down, ctrl().tdraw1 + "|" + ctrl().tdraw2)->y, 40);
  EXPECT_DOUBLE_EQ(find_text(down, "0 : 0")->y, 67);
  EXPECT_DOUBLE_EQ(find_text(down, "1")->y, 165);
  EXPECT_TRUE(reddish(eng().gfx().pixel(int(xc) - 82, 10)));  // the left hanger
  EXPECT_TRUE(reddish(eng().gfx().pixel(int(xc) + 82, 10)));  // the right one
  EXPECT_TRUE(reddish(eng().gfx().pixel(int(xc), 73)));       // the rule under the names

  // A tap on the clock panel while the board shows does not restart the timer.
  const int left = ctrl().timer[SysIngame::kScoreboardTimer];
  h().touch_down(0, xc, 30);
  h().run(1);
  h().touch_up(0, xc, 30);
  EXPECT_EQ(ctrl().timer[SysIngame::kScoreboardTimer], left - 1);
}

TEST_F(DisplayTest, ScoreboardStringsPadByCharacters) {
  struct Case {
    const char* language;
    int me, opp, p1, p2;
    std::string names, score;
  };
  const Case cases[] = {
      {"en", 11, 12, 0, 0, "SCRATCH |GANYMEDE", "0 : 0"},
      {"en", 0, 1, 3, 7, "EARTH   |    MOON", "3 : 7"},
      {"en", 0, 1, 10, 12, "EARTH   |    MOON", "10:12"},
      {"ko", 11, 12, 10, 0, "스크래치    |    가니메데", "10: 0"},
      {"ko", 0, 1, 0, 0, "지구      |       달", "0 : 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names);
    TearDown();
    SetUp();
    gs().language = c.language;
    gs().meplanet = c.me;
    gs().inv[c.me] = 1;
    gs().planet = c.opp;
    board_down();
    gs().point1 = c.p1;
    gs().point2 = c.p2;
    ctrl().refresh_scores();
    const Records& rs = drawn();
    EXPECT_NE(find_text(rs, c.names), nullptr) << ctrl().tdraw1 << "|" << ctrl().tdraw2;
    EXPECT_NE(find_text(rs, c.score), nullptr) << ctrl().pdraw1 << ":" << ctrl().pdraw2;
  }
}

TEST_F(DisplayTest, ClockShowsTwentyInTheFirstFadeAndStopsAtNineteenFiftyNine) {
  for (int style : {1, 0}) {
    SCOPED_TRACE(style);
    TearDown();
    SetUp();
    gs().UIstyle = style;
    start_play();
    gs().minute = 19;
    gs().second = 58;
    h().run_until([&] { return ctrl().on == 1; }, 400);
    h().run(10);  // well into the fade-out
    const Records& q1 = drawn();
    EXPECT_NE(find_text(q1, style == 1 ? "20   :   00" : "20m 0s (1)#EARTH 0 : 0 MOON"), nullptr);

    h().run_until([&] { return gs().quarter == 2 && fzero(ctrl().alp); }, 200);
    gs().minute = 39;
    gs().second = 57;
    ctrl().refresh_minute();
    h().run_until([&] { return ctrl().enddo == SysIngame::Transition::kMatchEnd; }, 400);
    const Records& q2 = drawn();
    // After the change of ends player1 carries the opponent's planet.
    EXPECT_NE(find_text(q2, style == 1 ? "19   :   59" : "19m 59s (2)#MOON 0 : 0 EARTH"), nullptr);
    EXPECT_DOUBLE_EQ(gs().second, 59);
  }
}

TEST_F(DisplayTest, ArrowAtExactlyTwentyFourPixelsBeyondTheEdge) {
  gs().UIstyle = 0;
  start_play();
  const View& v = eng().view();
  ASSERT_DOUBLE_EQ(v.x, 650);
  ASSERT_DOUBLE_EQ(v.y, 400);
  struct Case {
    double sx, sy;
    bool arrow;
    double tip_x, tip_y;
  };
  const Case cases[] = {
      {-24, 200, true, 0, 200},     // exactly 24 px left: outside
      {-23, 200, false, 0, 0},      // 23 px: inside, the tag is drawn partly off screen
      {-60, -60, true, 0, 0},       // left and above at once: the left arrow, top-left corner
      {300, -24, true, 300, 0},     // above
      {824, 100, true, 800, 100},   // right
      {500, 474, true, 500, 450},   // below
      {823.5, 473.5, false, 0, 0},  // inside, just
  };
  ParPlayer& body = p2();
  double px = 0, py = 0;
  pin(body, 0, 0);
  probe().step = [&] {
    body.place(px, py);
    body.freeze();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sx << "," << c.sy);
    px = v.x + c.sx;
    py = v.y + c.sy;
    const Records& rs = drawn();
    const DrawRecord* tri = nullptr;
    for (const DrawRecord& r : rs)
      if (r.kind == DrawRecord::Kind::Triangle) tri = &r;
    const DrawRecord* tag = find_text(rs, body.ndraw);
    ASSERT_NE(tag, nullptr);
    if (c.arrow) {
      ASSERT_NE(tri, nullptr);
      EXPECT_DOUBLE_EQ(tri->x, c.tip_x);
      EXPECT_DOUBLE_EQ(tri->y, c.tip_y);
      EXPECT_EQ(tri->color, body.titlecol);
      EXPECT_DOUBLE_EQ(tri->alpha, 0.75);
    } else {
      EXPECT_EQ(tri, nullptr);
      // Centred above the body, its bottom 5 px above the body's top edge.
      EXPECT_NEAR(tag->x, c.sx, 1e-3);
      EXPECT_NEAR(tag->y, c.sy - 29, 1e-3);
    }
  }
  // Without navigator arrows an outside body shows nothing at all.
  gs().navi = 0;
  px = v.x - 100;
  py = v.y + 100;
  const Records& none = drawn();
  EXPECT_EQ(count_kind(none, DrawRecord::Kind::Triangle), 0);
  EXPECT_EQ(find_text(none, body.ndraw), nullptr);
}

TEST_F(DisplayTest, EdgeSideTable) {
  struct Case {
    double sx, sy;
    EdgeSide side;
  };
  const Case cases[] = {
      {400, 225, EdgeSide::Inside}, {-24, 225, EdgeSide::Left},   {-23.9, 225, EdgeSide::Inside},
      {824, 225, EdgeSide::Right},  {823, 225, EdgeSide::Inside}, {400, -24, EdgeSide::Above},
      {400, 474, EdgeSide::Below},  {-30, -30, EdgeSide::Left},   {900, 500, EdgeSide::Right},
      {400, 473, EdgeSide::Inside},
  };
  for (const Case& c : cases)
    EXPECT_EQ(edge_side(c.sx, c.sy, 800, 450), c.side) << c.sx << "," << c.sy;
}

TEST_F(DisplayTest, ShotGaugeFillsAThirdWithTheFirstSixtyPoints) {
  gs().UIstyle = 0;
  start_play();
  struct Case {
    double gauge, end;
  };
  const Case cases[] = {{30, -37 + 12.21}, {60, -37 + 24.42}, {80, -37 + 24.42 + 24.79}, {100, 37}};
  double gauge = 0;
  ParPlayer& me = p1();
  pin(me, 750, 625);
  probe().step = [&] { me.sgage = gauge; };
  for (const Case& c : cases) {
    gauge = c.gauge;
    const Records& rs = drawn();
    // Frame, inside, bar: the bar is the last rounded rectangle below the body.
    const DrawRecord* bar = nullptr;
    for (const DrawRecord& r : rs)
      if (r.kind == DrawRecord::Kind::RoundRect && feq(r.y, 225 + 37.5)) bar = &r;
    ASSERT_NE(bar, nullptr);
    EXPECT_NEAR(bar->x, 100 - 37, 1e-3);
    EXPECT_NEAR(bar->x2, 100 + c.end, 1e-3) << c.gauge;
    EXPECT_EQ(bar->color, (Rgb{128, 0, 0}));  // maroon on a white-UI pitch
    EXPECT_DOUBLE_EQ(bar->alpha, 0.38);
  }
  gauge = 0;
  const Records& empty = drawn();
  for (const DrawRecord& r : empty)
    EXPECT_FALSE(r.kind == DrawRecord::Kind::RoundRect && feq(r.y, 262.5));
}

TEST_F(DisplayTest, MinimapMarksBodiesBallAndGoals) {
  gs().UIstyle = 0;
  start_play();
  const Records& rs = drawn();
  std::vector<const DrawRecord*> dots;
  for (const DrawRecord& r : rs)
    if (r.kind == DrawRecord::Kind::Circle) dots.push_back(&r);
  ASSERT_GE(dots.size(), 3u);
  // Player1 is the player's in the first quarter: red; the opponent blue; the ball black.
  EXPECT_NEAR(dots[0]->x, 10 + 750 / 20.0, 1e-3);
  EXPECT_NEAR(dots[0]->y, 9 + 625 / 20.0, 1e-3);
  EXPECT_EQ(dots[0]->color, kRed);
  EXPECT_NEAR(dots[1]->x, 10 + 1350 / 20.0, 1e-3);
  EXPECT_EQ(dots[1]->color, (Rgb{0, 0, 255}));
  EXPECT_NEAR(dots[2]->x, 10 + 1050 / 20.0, 1e-3);
  EXPECT_EQ(dots[2]->color, kBlack);
  int marks = 0;
  for (const DrawRecord& r : rs)
    if (r.kind == DrawRecord::Kind::Line && (feq(r.x, 10) || feq(r.x, 115)) && feq(r.x, r.x2)) {
      ++marks;
      EXPECT_NEAR(r.y2 - r.y, 10, 1e-3);  // a 200 px goal at 1/20
      EXPECT_NEAR((r.y + r.y2) / 2, 9 + 31.25, 1e-3);
    }
  EXPECT_EQ(marks, 2);
  gs().mmvs = 0;
  const Records& off = drawn();
  EXPECT_EQ(count_kind(off, DrawRecord::Kind::Circle), 0);
}

TEST_F(DisplayTest, CameraStaysInsideTheRoom) {
  start_play();
  StepProbe& pr = probe();
  pr.step = [&] {
    ball().place(70, 70);
    ball().freeze();
  };
  h().run(600);
  const View& v = eng().view();
  EXPECT_DOUBLE_EQ(v.x, 0);
  EXPECT_DOUBLE_EQ(v.y, 0);
  // The ball is off-centre, in the screen's top-left corner.
  EXPECT_NEAR(ball().x - v.x, 70, 1e-3);
  EXPECT_NEAR(ctrl().x, 70, 1);
}

TEST_F(DisplayTest, GoalBannerDuringTheGoalTimerAndItsFade) {
  gs().UIstyle = 0;
  start_play();
  EXPECT_EQ(find_text(drawn(), "GOAL!!!"), nullptr);
  ball().set_timer(Ball::kGoalTimer, 5);
  const Records& during = drawn();
  const DrawRecord* banner = find_text(during, "GOAL!!!");
  ASSERT_NE(banner, nullptr);
  EXPECT_DOUBLE_EQ(banner->y, 450 - 12);
  EXPECT_EQ(banner->color, (Rgb{128, 0, 0}));
  h().run_until([&] { return !ball().goal_timer_running(); }, 10);
  ASSERT_EQ(ctrl().on, 1);
  EXPECT_NE(find_text(drawn(), "GOAL!!!"), nullptr);  // the fade-out toward the kick-off
}

TEST_F(DisplayTest, VeilAndBannersInTheOverlay) {
  EXPECT_EQ(quarter_end_text(1, false), "1st Quarter End");
  EXPECT_EQ(quarter_end_text(2, false), "2nd Quarter End");
  EXPECT_EQ(quarter_end_text(3, false), "3rd Quarter End");
  EXPECT_EQ(quarter_end_text(4, false), "4th Quarter End");
  EXPECT_EQ(quarter_end_text(1, true), "1번째 쿼터 종료");

  gs().planet = kSun;
  start();
  h().run(30);
  const Records& open = drawn();
  shot("match_warning_en.png");
  const DrawRecord* warn = find_text(open, "WARNING", true);
  ASSERT_NE(warn, nullptr);
  EXPECT_NEAR(warn->alpha, std::min(1.0, ctrl().alp), 1e-9);
  EXPECT_DOUBLE_EQ(warn->x, 400);
  EXPECT_DOUBLE_EQ(warn->y, 225);
  h().run(29);
  EXPECT_EQ(find_text(drawn(), "WARNING", true), nullptr);  // play: no veil, no banner
  ASSERT_TRUE(fzero(ctrl().alp));

  // The end of the first quarter: "1st" before and after the quarter turns.
  gs().minute = 19;
  gs().second = 59;
  h().run_until([&] { return ctrl().on == 1; }, 10);
  h().run(20);
  const Records& before = drawn();
  shot("match_quarter_end_en.png");
  ASSERT_NE(find_text(before, "1st Quarter End", true), nullptr);
  EXPECT_NEAR(find_text(before, "1st Quarter End", true)->alpha, std::min(1.0, ctrl().alp), 1e-9);
  h().run_until([&] { return gs().quarter == 2; }, 60);
  h().run(5);
  ASSERT_EQ(ctrl().on, 0);
  EXPECT_NE(find_text(drawn(), "1st Quarter End", true), nullptr);
}

TEST_F(DisplayTest, KoreanBannersUseTheKoreanFont) {
  gs().language = "ko";
  gs().planet = kSun;
  start();
  const Records& rs = drawn();
  ASSERT_NE(find_text(rs, "경고", true), nullptr);
  // The Korean font draws Hangul: some of the banner's pixels are maroon-ish.
  bool ink = false;
  for (int x = 370; x < 430 && !ink; ++x)
    for (int y = 205; y < 245 && !ink; ++y) ink = eng().gfx().pixel(x, y).r > 60;
  EXPECT_TRUE(ink);
}

TEST_F(DisplayTest, Screenshots) {
  struct Case {
    const char* file;
    const char* language;
    int style;
  };
  const Case cases[] = {
      {"match_fancy_en.png", "en", 1},
      {"match_classic_en.png", "en", 0},
      {"match_fancy_ko.png", "ko", 1},
      {"match_classic_ko.png", "ko", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TearDown();
    SetUp();
    gs().language = c.language;
    gs().UIstyle = c.style;
    gs().meplanet = 6;
    gs().inv[6] = 1;
    gs().planet = 3;
    board_down();
    gs().point1 = 2;
    gs().point2 = 1;
    ctrl().refresh_scores();
    // The player's planet in view with a charging gauge, the opponent off to the right.
    pin(p1(), 900, 700, 75);
    pin(p2(), 1700, 560);
    h().run(5);
    drawn();
    shot(c.file);
    Gfx& g = eng().gfx();
    // The minimap's panel is light over the pitch, the player's dot red.
    EXPECT_GT(g.pixel(60, 70).r, 150);
    EXPECT_TRUE(reddish(g.pixel(10 + 45, 9 + 35)));
    if (c.style == 1) {
      EXPECT_TRUE(reddish(g.pixel(318, 10)));  // a hanger of the board
    }
  }
}

}  // namespace
}  // namespace ok::test

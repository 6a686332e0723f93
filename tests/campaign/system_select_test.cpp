// The system screen: the flight to the solar system and its selection, the
// mastery, JOIN and both lock messages, the arrows, Back in two stages, the
// wheel, the pinch and its threshold, dragging and its bounds.
#include "campaign/system_select.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/fnv1a.h"
#include "shell/screen_fixture.h"

namespace ok::test {
namespace {

class SystemTest : public ScreenTest {
 protected:
  using ScreenTest::ScreenTest;
  SysSystem& sys() {
    SysSystem* s = e().first<SysSystem>();
    EXPECT_NE(s, nullptr);
    return *s;
  }
  void enter(int diff = 0) {
    gs().diff = diff;
    plr(gs());
    e().start("rm_system");
    h.run(1);
  }
  /// Screen position of a world point through the current view.
  double sx(double wx) { return (wx - e().view().x) * e().view().port_w / e().view().w; }
  double sy(double wy) { return (wy - e().view().y) * e().view().port_h / e().view().h; }
  /// Presses on the solar system and counts the frames until it is selected
  /// and until the flight ends.
  void fly_in(int* selected_after = nullptr, int* landed_after = nullptr) {
    const Box hs = sys().hot_spot(1);
    h.touch_down(0, sx(hs.cx), sy(hs.cy));
    h.run(1);
    EXPECT_EQ(sys().selmove, 1);
    const double ux = sx(hs.cx), uy = sy(hs.cy);
    h.touch_up(0, ux, uy);
    int n = 1;
    int sel = 0;
    while (sys().selmove == 1 && n < 400) {
      h.run(1);
      ++n;
      if (!sel && gs().system == 1) sel = n;
    }
    if (selected_after) *selected_after = sel;
    if (landed_after) *landed_after = n;
    h.run(1);  // the selection follows the landing
  }
  /// A new profile with the anti-aliasing option at `aa`, on the screen (again)
  /// and flown in on the solar system.
  void fly_in_afresh(double aa) {
    new_profile();
    gs().aa = aa;
    if (e().room().empty()) {
      enter();
    } else {
      e().goto_room("rm_system");
      h.run(1);
    }
    fly_in();
  }
  bool veiled() {
    for (const DrawRecord& r : drawn(DrawRecord::Kind::Sprite, "spr_lock"))
      if (r.overlay) return true;
    return false;
  }
  void tap_join() {
    const Box j = sys().join_box();
    tap(j.cx, j.cy);
  }
  static void clear_easy_stages() {
    for (int p = 0; p < kStages; ++p) gs().lvlck[0][p] = 3;
  }
};

TEST_F(SystemTest, EasyNewProfileFliesInShowsMasteryAndJoins) {
  new_profile();
  enter();
  EXPECT_EQ(gs().system, 0);
  EXPECT_DOUBLE_EQ(sys().zoom_ratio, 1.1);
  EXPECT_NEAR(e().view().x, -40, 1e-9);
  EXPECT_NEAR(e().view().y, -22.5, 1e-9);
  EXPECT_EQ(text_colour("JOIN"), kGrey);
  EXPECT_TRUE(text_drawn("EASY"));
  EXPECT_FALSE(text_drawn("(MASTERY - 0%)"));

  int selected = 0, landed = 0;
  fly_in(&selected, &landed);
  EXPECT_GE(selected, 40);
  EXPECT_LE(selected, 50);
  EXPECT_GE(landed, 130);
  EXPECT_LE(landed, 140);
  EXPECT_EQ(gs().system, 1);
  EXPECT_TRUE(text_drawn("(MASTERY - 0%)"));
  EXPECT_TRUE(text_drawn("Main Boss - 'Sun'#Stage - 10#Bonus Stage - 1"));
  EXPECT_EQ(text_colour("JOIN"), kRed);
  EXPECT_FALSE(veiled());
  // One system: at it both arrows are grey.
  for (const DrawRecord& r : drawn(DrawRecord::Kind::Sprite, "spr_move")) EXPECT_EQ(r.color, kGrey);

  tap_join();
  EXPECT_EQ(e().room(), "rm_planet");
  EXPECT_EQ(gs().system, 1);
}

TEST_F(SystemTest, MasteryCountsClearedLevels) {
  new_profile();
  gs().lvlck[0][0] = 2;  // one cleared level: 3 %
  enter();
  fly_in();
  EXPECT_EQ(sys().mastery1, 1);
  EXPECT_TRUE(text_drawn("(MASTERY - 3%)"));
}

TEST_F(SystemTest, HardNewProfileIsVeiledAndExplainsTheLock) {
  new_profile();
  enter(1);
  EXPECT_TRUE(text_drawn("HARD"));
  EXPECT_EQ(sys().syslck, 0);
  key(Key::Right);
  EXPECT_EQ(sys().selwhat, 1);
  while (sys().selmove == 1) h.run(1);
  h.run(1);
  ASSERT_EQ(gs().system, 1);
  EXPECT_TRUE(veiled());
  EXPECT_EQ(text_colour("JOIN"), kGrey);
  tap_join();
  EXPECT_EQ(e().room(), "rm_system");
  EXPECT_EQ(open_dialogs(), std::vector<std::string>{std::string(kSystemTexts.join_easy.en)});
  EXPECT_EQ(sys().press[0], 0);
  EXPECT_EQ(sys().selmove, 0);
}

TEST_F(SystemTest, HardOpensOnceTheEasyStagesAreOpenThrough) {
  new_profile();
  clear_easy_stages();
  enter(1);
  EXPECT_EQ(sys().syslck, 1);
  fly_in();
  EXPECT_FALSE(veiled());
  EXPECT_EQ(text_colour("JOIN"), kRed);
  tap_join();
  EXPECT_EQ(e().room(), "rm_planet");
}

TEST_F(SystemTest, JoinWithNothingSelectedOnlyStopsTheFlight) {
  new_profile();
  enter();
  key(Key::Left);
  ASSERT_EQ(sys().selmove, 1);
  tap_join();
  EXPECT_EQ(sys().selmove, 0);
  EXPECT_EQ(e().room(), "rm_system");
  EXPECT_TRUE(e().dialogs().open().empty());
}

TEST_F(SystemTest, BackFirstLeavesTheSystemThenTheScreen) {
  new_profile();
  save_profile();
  enter();
  fly_in();
  ASSERT_EQ(gs().system, 1);
  key(Key::Backspace);
  EXPECT_EQ(e().room(), "rm_system");
  EXPECT_EQ(gs().system, 0);
  EXPECT_EQ(sys().selwhat, 0);
  EXPECT_DOUBLE_EQ(sys().zoom_ratio, 1.1);
  EXPECT_NEAR(sys().view_cx(), W() / 2, 1e-9);
  EXPECT_NEAR(sys().view_cy(), H() / 2, 1e-9);
  h.run(3);
  EXPECT_EQ(gs().system, 0);
  key(Key::Backspace);
  EXPECT_EQ(e().room(), "rm_lobby");
}

TEST_F(SystemTest, BackDuringTheFlightAlsoStaysFirst) {
  new_profile();
  enter();
  key(Key::Right);
  h.run(20);
  ASSERT_LT(sys().zoom_ratio, 1.1);
  key(Key::Backspace);
  EXPECT_EQ(e().room(), "rm_system");
  EXPECT_EQ(sys().selmove, 0);
}

TEST_F(SystemTest, WheelZoomsInStepsWithinItsLimits) {
  new_profile();
  enter();
  key(Key::Right);  // a flight, which the wheel stops
  auto wheel = [&](bool up) {
    InputEvent ev;
    ev.kind = up ? InputEvent::Kind::WheelUp : InputEvent::Kind::WheelDown;
    e().queue_input(ev);
    h.run(1);
  };
  wheel(true);
  EXPECT_EQ(sys().selmove, 0);
  const double after_one = sys().zoom_ratio;
  for (int i = 0; i < 15; ++i) wheel(true);
  EXPECT_NEAR(sys().zoom_ratio, 0.1, 1e-9);
  h.run(1);
  EXPECT_NEAR(e().view().w, 0.1 * W(), 1e-9);
  for (int i = 0; i < 15; ++i) wheel(false);
  EXPECT_NEAR(sys().zoom_ratio, 1.1, 1e-9);
  EXPECT_LT(after_one, 1.1);
}

TEST_F(SystemTest, SlowPinchDoesNotZoomAFastOneDoes) {
  new_profile();
  enter();
  // 1920 device pixels across 800 screen pixels: the threshold is 20 device
  // pixels (8.3 screen pixels) of change per frame.
  struct Case {
    double step;  // screen pixels each finger moves per frame, outward
    bool zooms;
  };
  const Case cases[] = {{3, false}, {4, false}, {6, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    const double before = sys().zoom_ratio;
    h.touch_down(0, 300, 225);
    h.touch_down(1, 500, 225);
    h.run(1);
    for (int i = 1; i <= 10; ++i) {
      h.touch_move(0, 300 - c.step * i, 225);
      h.touch_move(1, 500 + c.step * i, 225);
      h.run(1);
    }
    if (c.zooms)
      EXPECT_LT(sys().zoom_ratio, before - 0.05);
    else
      EXPECT_DOUBLE_EQ(sys().zoom_ratio, before);
    h.touch_up(0, 300 - c.step * 10, 225);
    h.touch_up(1, 500 + c.step * 10, 225);
    h.run(1);
  }
  // Pinching the fingers together zooms back out, up to the limit.
  const double closer = sys().zoom_ratio;
  h.touch_down(0, 100, 225);
  h.touch_down(1, 700, 225);
  h.run(1);
  for (int i = 1; i <= 20; ++i) {
    h.touch_move(0, 100 + 14 * i, 225);
    h.touch_move(1, 700 - 14 * i, 225);
    h.run(1);
  }
  EXPECT_GT(sys().zoom_ratio, closer);
  EXPECT_LE(sys().zoom_ratio, 1.1);
}

TEST_F(SystemTest, DragPansTheCloseViewWithinItsBoundsAndDeselects) {
  new_profile();
  enter();
  fly_in();
  ASSERT_EQ(gs().system, 1);
  const double x_before = e().view().x;
  // Drag the map to the left: the camera moves right.
  h.touch_down(0, 400, 225);
  h.run(1);
  for (int i = 1; i <= 10; ++i) {
    h.touch_move(0, 400 - 30 * i, 225);
    h.run(1);
  }
  EXPECT_GT(e().view().x, x_before);
  EXPECT_EQ(gs().system, 0);  // off centre: no longer selected
  h.touch_up(0, 100, 225);
  h.run(1);
  // Far beyond the map: held at its edge plus the margin.
  for (int drag = 0; drag < 20; ++drag) {
    h.touch_down(0, 700, 225);
    h.run(1);
    for (int i = 1; i <= 10; ++i) {
      h.touch_move(0, 700 - 60 * i, 225);
      h.run(1);
    }
    h.touch_up(0, 100, 225);
    h.run(1);
  }
  const View& v = e().view();
  const double margin = 15 * v.w / 330;
  EXPECT_LE(v.x, W() / 2 + 150 + margin - v.w + 1e-9);
  EXPECT_NEAR(v.x, W() / 2 + 150 + margin - v.w, 1e-9);
  // A quick flick leaves a fling of at most 10 pixels per frame, fading by a tenth.
  h.touch_down(0, 400, 225);
  h.run(1);
  h.touch_move(0, 420, 225);
  h.run(1);
  h.touch_up(0, 440, 225);
  h.run(1);
  const double fling = sys().racc;
  EXPECT_GT(fling, 0);
  EXPECT_LE(fling, 10);
  h.run(1);
  EXPECT_NEAR(sys().racc, fling * 0.9, 1e-9);
}

TEST_F(SystemTest, FullyZoomedOutTheMapStaysCentred) {
  new_profile();
  enter();
  h.touch_down(0, 400, 225);
  h.run(1);
  for (int i = 1; i <= 10; ++i) {
    h.touch_move(0, 400 + 20 * i, 225 + 10 * i);
    h.run(1);
  }
  EXPECT_NEAR(e().view().x, -40, 1e-9);
  EXPECT_NEAR(e().view().y, -22.5, 1e-9);
}

TEST_F(SystemTest, ArrowsAndTopLinesSitOnDarkPlatesOverTheArt) {
  new_profile();
  gs().money = 1234567;
  gs().smoney = 65535;
  enter();
  fly_in();  // close in, the Sun and the rings reach under the overlay
  const std::vector<DrawRecord>& recs = e().gfx().records();
  // Index of the first record of `kind` named `name` in the overlay pass.
  auto find = [&](DrawRecord::Kind kind, std::string_view name, std::size_t from = 0) {
    for (std::size_t i = from; i < recs.size(); ++i)
      if (recs[i].overlay && recs[i].kind == kind && recs[i].name == name) return i;
    return recs.size();
  };
  // Whether a dark plate drawn before record `before` covers the box.
  auto plated = [&](std::size_t before, double x1, double y1, double x2, double y2) {
    for (std::size_t i = 0; i < before && i < recs.size(); ++i) {
      const DrawRecord& p = recs[i];
      if (p.overlay && p.kind == DrawRecord::Kind::RoundRect && !p.outline && p.color == kBlack &&
          p.alpha >= 0.5 && p.x <= x1 && p.y <= y1 && p.x2 >= x2 && p.y2 >= y2)
        return true;
    }
    return false;
  };
  std::size_t arrow = find(DrawRecord::Kind::Sprite, "spr_move");
  for (const Box& b : {sys().left_box(), sys().right_box()}) {
    SCOPED_TRACE(b.cx);
    ASSERT_LT(arrow, recs.size());
    EXPECT_TRUE(plated(arrow, b.cx - b.w / 2, b.cy - b.h / 2, b.cx + b.w / 2, b.cy + b.h / 2));
    arrow = find(DrawRecord::Kind::Sprite, "spr_move", arrow + 1);
  }
  for (const char* text : {"1,234,567 METEOR  |  65,535 SUPER MONEY", "EASY"}) {
    SCOPED_TRACE(text);
    const std::size_t i = find(DrawRecord::Kind::Text, text);
    ASSERT_LT(i, recs.size());
    EXPECT_TRUE(plated(i, recs[i].bx1, recs[i].by1, recs[i].bx2, recs[i].by2));
  }
}

TEST_F(SystemTest, AntiAliasingLevelsDrawTheMapVisiblyDifferently) {
  // The same close view of the solar system at Low, Medium and High.
  struct Shot {
    double aa;
    std::vector<Rgb> px;
    long hard_steps = 0;
  };
  std::vector<Shot> shots{{0, {}}, {0.5, {}}, {1, {}}};
  // Every pixel of the frame as the window shows it.
  const int w = e().gfx().output_width(), hgt = e().gfx().output_height();
  for (Shot& s : shots) {
    SCOPED_TRACE(s.aa);
    fly_in_afresh(s.aa);
    h.run_drawn();
    for (int y = 0; y < hgt; ++y)
      for (int x = 0; x < w; ++x) s.px.push_back(e().gfx().output_pixel(x, y));
  }
  auto apart = [](Rgb p, Rgb q, int by) {
    return std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > by;
  };
  auto differing = [&](const Shot& a, const Shot& b) {
    long n = 0;
    for (std::size_t i = 0; i < a.px.size(); ++i) n += apart(a.px[i], b.px[i], 24);
    return n;
  };
  const long low_medium = differing(shots[0], shots[1]);
  const long medium_high = differing(shots[1], shots[2]);
  // The shapes' edges: where smoothing changed Low's picture, a pixel around.
  // (The stars behind are pictures, filtered the same at every level.)
  std::vector<char> edges(shots[0].px.size(), 0);
  for (int y = 1; y + 1 < hgt; ++y)
    for (int x = 1; x + 1 < w; ++x)
      if (apart(shots[0].px[y * w + x], shots[1].px[y * w + x], 24))
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) edges[(y + dy) * w + x + dx] = 1;
  // Neighbours there that jump by more than a quarter of the range: stair steps.
  for (Shot& s : shots)
    for (int y = 0; y + 1 < hgt; ++y)
      for (int x = 0; x + 1 < w; ++x) {
        if (!edges[y * w + x]) continue;
        const Rgb c = s.px[y * w + x];
        s.hard_steps += apart(c, s.px[y * w + x + 1], 192) + apart(c, s.px[(y + 1) * w + x], 192);
      }
  std::printf("differing pixels: low/medium %ld, medium/high %ld; hard steps %ld, %ld, %ld\n",
              low_medium, medium_high, shots[0].hard_steps, shots[1].hard_steps,
              shots[2].hard_steps);
  EXPECT_GT(low_medium, 3000);
  EXPECT_GT(medium_high, 500);
  // Each level smooths the orbits' and planets' edges further.
  EXPECT_LT(shots[1].hard_steps, shots[0].hard_steps * 8 / 10);
  EXPECT_LT(shots[2].hard_steps, shots[1].hard_steps);
}

// A smaller window, so a few dozen frames drawn for real stay quick.
class SystemSmallTest : public SystemTest {
 protected:
  SystemSmallTest() : SystemTest(1280, 720) {}
};

TEST_F(SystemSmallTest, KeptMapLayerShowsWhatADrawnOneWould) {
  // At High the map's layer is kept between frames. Each frame must still be
  // what drawing it afresh gives: at rest while the stars drift, through a
  // zoom, a drag, and a flight to another selection.
  struct Run {
    std::vector<std::uint64_t> frames;
    long drawn_at_rest = 0, drawn = 0;
  };
  auto play = [&](bool keep) {
    Run r;
    fly_in_afresh(1);
    gs().movebck = 0;  // both runs' stars from the same place
    Gfx& g = e().gfx();
    g.set_keep_layers(keep);
    // Every fourth pixel of every fourth row: a stale layer differs across many.
    auto shot = [&] {
      h.run_drawn();
      Fnv1a f;
      for (int y = 0; y < g.output_height(); y += 4)
        for (int x = 0; x < g.output_width(); x += 4) {
          const Rgb p = g.output_pixel(x, y);
          f.add(p.r), f.add(p.g), f.add(p.b);
        }
      r.frames.push_back(f.value());
    };
    const long start = g.layers_drawn();
    for (int i = 0; i < 8; ++i) shot();
    r.drawn_at_rest = g.layers_drawn() - start;
    gs().movebck += 1;  // the stars a pixel and more on
    shot();
    InputEvent wheel;
    wheel.kind = InputEvent::Kind::WheelDown;
    e().queue_input(wheel);
    for (int i = 0; i < 3; ++i) shot();
    h.touch_down(0, 400, 225);
    shot();
    h.touch_move(0, 340, 240);
    shot();
    h.touch_up(0, 340, 240);
    for (int i = 0; i < 3; ++i) shot();
    key(Key::Left);
    for (int i = 0; i < 4; ++i) shot();
    r.drawn = g.layers_drawn() - start;
    g.set_keep_layers(true);
    return r;
  };
  const Run fresh = play(false), kept = play(true);
  ASSERT_EQ(kept.frames.size(), fresh.frames.size());
  for (std::size_t i = 0; i < kept.frames.size(); ++i)
    EXPECT_EQ(kept.frames[i], fresh.frames[i]) << "frame " << i;
  std::printf("layers drawn: fresh %ld (%ld at rest), kept %ld (%ld at rest) of %zu frames\n",
              fresh.drawn, fresh.drawn_at_rest, kept.drawn, kept.drawn_at_rest, kept.frames.size());
  EXPECT_EQ(fresh.drawn, static_cast<long>(fresh.frames.size()));
  // At rest (the stars drift a twenty-fifth of a pixel a frame here) it is
  // drawn once, and again at most once when they step.
  EXPECT_LE(kept.drawn_at_rest, 2);
  // The stars' jump, the zoom and the drag: drawn again on those frames.
  EXPECT_GE(kept.drawn - kept.drawn_at_rest, 5);
}

TEST(MapLayer, FactorFollowsTheOption) {
  struct Case {
    double aa;
    int factor;
  };
  for (const Case c : {Case{0, 1}, Case{0.5, 1}, Case{0.9985, 1}, Case{0.9995, 2}, Case{1, 2}})
    EXPECT_EQ(map_layer_factor(c.aa), c.factor) << c.aa;
}

TEST_F(SystemTest, KoreanTexts) {
  new_profile();
  gs().language = "ko";
  enter(1);
  EXPECT_TRUE(text_drawn("어려움"));
  EXPECT_TRUE(text_drawn("입장"));
  EXPECT_TRUE(text_drawn("태양계"));
  fly_in();
  EXPECT_TRUE(text_drawn("(정복도 - 0%)"));
  EXPECT_TRUE(text_drawn("설명"));
  tap_join();
  ASSERT_EQ(e().dialogs().open().size(), 1u);
  EXPECT_EQ(e().dialogs().open().front().text, kSystemTexts.join_easy.ko);
  EXPECT_TRUE(e().dialogs().open().front().korean);
}

}  // namespace
}  // namespace ok::test

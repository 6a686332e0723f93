// A supersampled layer in a software-rendered window: while what it draws
// changes frame after frame it is drawn at factor 1 (feathered edges only),
// and on the first frame it rests it is drawn finely again, as headless
// drawing shows it on every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/gfx.h"

namespace ok {
namespace {

constexpr int kW = 640, kH = 360;

// Smooth shapes whose edges show the layer's factor: a disc, a ring and a
// slanted outline, moved by `dx`. Returns the factor the drawing landed in.
int draw_frame(Gfx& g, int factor, double dx) {
  int seen = 0;
  g.begin_frame(kBlack);
  g.begin_overlay_pass();
  g.set_smoothing(true);
  g.draw_layer(factor, [&] {
    seen = g.layer_factor();
    g.set_color(Rgb{40, 90, 200});
    g.draw_circle(200 + dx, 180, 97.3);
    g.set_color(kWhite);
    g.draw_circle(420 + dx, 170, 61.7, true);
    g.draw_path({{50 + dx, 320}, {600 + dx, 40}, {620 + dx, 300}}, 2.5, true);
  });
  g.end_frame();
  return seen;
}

// Output pixels whose colour differs by more than 2 in some channel.
long differing(const Gfx& a, const Gfx& b) {
  long n = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const Rgb p = a.output_pixel(x, y), q = b.output_pixel(x, y);
      n += std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)}) > 2;
    }
  return n;
}

TEST(ProgressiveLayer, AMovingViewDrawsAtFactorOneAndTheRestingOneFinely) {
  GfxConfig cfg;
  cfg.width = kW, cfg.height = kH;
  Gfx fine, plain, win;  // headless High, headless factor 1, the window
  std::string err;
  ASSERT_TRUE(fine.init(cfg, &err)) << err;
  ASSERT_TRUE(plain.init(cfg, &err)) << err;
  cfg.headless = false;
  cfg.renderer = RendererPref::Software;
  cfg.window.w = kW, cfg.window.h = kH;
  ASSERT_TRUE(win.init(cfg, &err)) << err;
  ASSERT_EQ(win.renderer().driver, "software");
  win.set_keep_frames(true);
  ASSERT_EQ(win.output_width(), kW);
  ASSERT_EQ(win.output_height(), kH);

  // A single change (the stars' step) is still drawn finely; only a second
  // changed frame in a row counts as moving.
  struct Step {
    double dx;
    int factor;  // what the window draws in: 2 finely, 1 straight, 0 the kept layer shown
  } steps[] = {{0, 2}, {0, 0}, {10, 2}, {20, 1}, {35, 1}, {35, 2}, {35, 0}, {50, 2}, {50, 0}};
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE("step " + std::to_string(i++) + " at " + std::to_string(s.dx));
    const long drawn = win.layers_drawn();
    const int seen = draw_frame(win, 2, s.dx);
    EXPECT_EQ(win.layers_drawn() - drawn, s.factor == 2 ? 1 : 0);
    if (s.factor != 0) {
      EXPECT_EQ(seen, s.factor);
    }
    draw_frame(fine, 2, s.dx);
    draw_frame(plain, 1, s.dx);
    // The two references differ along every edge, so matching one of them decides.
    ASSERT_GT(differing(fine, plain), 500);
    EXPECT_EQ(differing(win, s.factor == 1 ? plain : fine), 0);
  }

  // Headless keeps drawing finely on every changed frame.
  const long drawn = fine.layers_drawn();
  for (double dx : {60, 70, 80}) EXPECT_EQ(draw_frame(fine, 2, dx), 2);
  EXPECT_EQ(fine.layers_drawn() - drawn, 3);
  win.shutdown();
  plain.shutdown();
  fine.shutdown();
}

}  // namespace
}  // namespace ok

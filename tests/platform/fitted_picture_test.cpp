// A picture larger than the window, drawn in a software-rendered window,
// comes from a copy scaled to the window once; each frame must still show
// what the headless renderer shows when it scales the picture itself, for
// any view position (partly off the picture too) and after the window's
// scale changes.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/gfx.h"
#include "support/temp_dir.h"

namespace ok {
namespace {

constexpr int kPicW = 1600, kPicH = 1000;

// Soft gradients under hard stripes and 10-pixel squares: a copy that lands
// one output pixel off, is cut short or is stretched differently shows.
void write_picture(const std::filesystem::path& file) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kPicW, kPicH, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(s, nullptr);
  for (int y = 0; y < kPicH; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < kPicW; ++x) {
      Uint8 r = Uint8(x * 255 / kPicW), g = Uint8(y * 255 / kPicH), b = 90;
      if ((x / 10 + y / 10) % 2) b = 200;
      if (x % 97 < 3 || y % 61 < 2) r = g = b = 255;
      row[x] = SDL_MapRGBA(s->format, r, g, b, 255);
    }
  }
  ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
}

void draw(Gfx& g, ImageId img, double x, double y, double w, double h) {
  View v;
  v.x = x, v.y = y, v.w = w, v.h = h;
  v.port_w = int(w), v.port_h = int(h);
  g.begin_frame(kBlack);
  g.begin_world_pass(v);
  g.draw_image(img, 0, 0, 1);
  g.end_frame();
}

TEST(FittedPicture, AWindowShowsWhatTheHeadlessRendererScales) {
  test::TempDir dir;
  write_picture(dir.path() / "bck_big.orbk");
  GfxConfig cfg;
  cfg.asset_dir = dir.path();
  cfg.width = 720, cfg.height = 450;
  Gfx ref;
  std::string err;
  ASSERT_TRUE(ref.init(cfg, &err)) << err;
  ref.set_output_size(1280, 720);
  cfg.headless = false;
  cfg.renderer = RendererPref::Software;
  Gfx win;
  ASSERT_TRUE(win.init(cfg, &err)) << err;
  win.set_keep_frames(true);
  ASSERT_EQ(win.output_width(), 1280);
  ASSERT_EQ(win.output_height(), 720);
  const ImageId a = ref.load_image("bck_big.orbk"), b = win.load_image("bck_big.orbk");
  ASSERT_NE(a, kNoImage);
  ASSERT_NE(b, kNoImage);

  // Where the picture's corner lands on a whole output pixel both agree but
  // for rounding; elsewhere edges may move by under a pixel.
  struct Case {
    int area_w, area_h;  // 1.6 or 2 output pixels per pixel
    double x, y;
    bool whole;  // the picture's corner lands on a whole output pixel
  } cases[] = {
      {720, 450, 0, 0, true},         {720, 450, 123.125, 77.5, true}, {720, 450, -30, -20, true},
      {720, 450, 895, 560, true},     {640, 360, 400.5, 300.5, true},  {640, 360, -100, 700, true},
      {720, 450, 123.4, 77.7, false}, {720, 450, 12.3, 600.11, false},
  };
  for (const auto& c : cases) {
    for (Gfx* g : {&ref, &win}) g->resize(c.area_w, c.area_h);
    draw(ref, a, c.x, c.y, c.area_w, c.area_h);
    draw(win, b, c.x, c.y, c.area_w, c.area_h);
    long far = 0, sum = 0;
    int worst = 0;
    for (int y = 0; y < 720; ++y)
      for (int x = 0; x < 1280; ++x) {
        const Rgb p = ref.output_pixel(x, y), q = win.output_pixel(x, y);
        const int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
        sum += d;
        far += d > 64;
        worst = std::max(worst, d);
      }
    const double n = 1280.0 * 720;
    const std::string at =
        std::to_string(c.area_w) + " at " + std::to_string(c.x) + ", " + std::to_string(c.y);
    if (c.whole) {
      // A copy one output pixel off moves every hard edge by more than this.
      EXPECT_EQ(far, 0) << at << ", worst " << worst;
      EXPECT_LT(sum / n, 3.0) << at;
    } else {
      EXPECT_LT(far / n, 0.03) << at;
      EXPECT_LT(sum / n, 12.0) << at;
    }
  }
  ref.shutdown();
  win.shutdown();
}

}  // namespace
}  // namespace ok

// A picture larger than the window, drawn in a software-rendered window,
// comes from a copy scaled to the window once; each frame must still show
// what the headless renderer shows when it scales the picture itself, for
// any view position (partly off the picture too) and after the window's
// scale changes.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

struct Diff {
  int worst = 0;
  double mean = 0, far = 0;  // far: the share of pixels off by more than 64
};

Diff compare(const Gfx& ref, const Gfx& win) {
  Diff r;
  long far = 0, sum = 0;
  for (int y = 0; y < 720; ++y)
    for (int x = 0; x < 1280; ++x) {
      const Rgb p = ref.output_pixel(x, y), q = win.output_pixel(x, y);
      const int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
      sum += d;
      far += d > 64;
      r.worst = std::max(r.worst, d);
    }
  const double n = 1280.0 * 720;
  r.mean = sum / n;
  r.far = far / n;
  return r;
}

// A headless Gfx drawing at 1280 x 720 and a software window of that size,
// both showing a 720 x 450 area.
struct Pair {
  Gfx ref, win;
  explicit Pair(const std::filesystem::path& assets) {
    GfxConfig cfg;
    cfg.asset_dir = assets;
    cfg.width = 720, cfg.height = 450;
    std::string err;
    EXPECT_TRUE(ref.init(cfg, &err)) << err;
    ref.set_output_size(1280, 720);
    cfg.headless = false;
    cfg.renderer = RendererPref::Software;
    EXPECT_TRUE(win.init(cfg, &err)) << err;
    win.set_keep_frames(true);
    EXPECT_EQ(win.output_width(), 1280);
    EXPECT_EQ(win.output_height(), 720);
  }
  ~Pair() {
    ref.shutdown();
    win.shutdown();
  }
};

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
  Pair two(dir.path());
  Gfx &ref = two.ref, &win = two.win;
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
    const Diff d = compare(ref, win);
    const std::string at =
        std::to_string(c.area_w) + " at " + std::to_string(c.x) + ", " + std::to_string(c.y);
    if (c.whole) {
      // A copy one output pixel off moves every hard edge by more than this.
      EXPECT_EQ(d.far, 0) << at << ", worst " << d.worst;
      EXPECT_LT(d.mean, 3.0) << at;
    } else {
      EXPECT_LT(d.far, 0.03) << at;
      EXPECT_LT(d.mean, 12.0) << at;
    }
  }
}

// Sprites a window draws at the same size frame after frame come from pieces
// scaled once; every frame, the first and the later ones, looks as the
// headless renderer draws it, whatever the tint, opacity, frame or part.
TEST(FittedPicture, SpritesDrawnAgainLookTheSame) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "img");
  {
    // Two 40 x 30 frames: a soft disc with a hard bar, fading at its rim.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 80, 30, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 80; ++x) {
        const double dx = x % 40 - 19.5, dy = y - 14.5, r = std::sqrt(dx * dx + dy * dy);
        const Uint8 a = r > 14 ? 0 : r > 11 ? Uint8((14 - r) * 85) : 255;
        const bool bar = (x % 40) / 4 == (x < 40 ? 4 : 6);
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] = SDL_MapRGBA(
            s->format, bar ? 255 : Uint8(x * 3), bar ? 255 : Uint8(y * 8), x < 40 ? 60 : 220, a);
      }
    ASSERT_EQ(IMG_SavePNG(s, (dir.path() / "img" / "spr_disc.png").c_str()), 0);
    SDL_FreeSurface(s);
    std::ofstream(dir.path() / "img" / "sprites.ini") << "[spr_disc]\nframes=2\n";
  }
  Pair two(dir.path());
  for (int frame = 0; frame < 4; ++frame) {
    for (Gfx* g : {&two.ref, &two.win}) {
      const int spr = g->sprite("spr_disc");
      g->begin_frame(Rgb{20, 40, 90});
      g->begin_overlay_pass();
      g->draw_sprite(spr, 0, 10, 10, 1, 1, 0, kWhite, 1);
      g->draw_sprite(spr, 1, 100.3, 50.6, 3.5, 2.25, 0, Rgb{255, 200, 120}, 0.6);
      g->draw_sprite(spr, 0, 300, 200, 7, 7, 0, kWhite, 1);
      g->draw_sprite_part(spr, 1, 5, 5, 30, 20, 500, 40, Rgb{120, 255, 255}, 1);
      g->draw_sprite_tiled(spr, 0, 0, 380, kWhite, 0.8);
      g->end_frame();
    }
    const Diff d = compare(two.ref, two.win);
    EXPECT_EQ(d.far, 0) << "frame " << frame << ", worst " << d.worst;
    EXPECT_LT(d.mean, 0.5) << "frame " << frame;
  }
}

}  // namespace
}  // namespace ok

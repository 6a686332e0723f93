// Cost of one drawn frame at 800 x 450 on the software renderer: the pitch
// picture through the view, 200 sprites and 20 texts; and the same frame
// with rasterising off (headless runs of thousands of frames).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/gfx.h"

namespace {

namespace fs = std::filesystem;
using namespace ok;

// Art made on the spot, so the benchmark needs no generated assets: a
// 4-frame 32 x 32 sprite strip and a 2100 x 1250 pitch picture.
const fs::path& asset_dir() {
  // The static initialiser draws the art once, on the first call. Scene's constructor makes that
  // call, so the cost falls before the timed loops.
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("ok_bench_gfx_" + std::to_string(::getpid()));
    fs::create_directories(d / "img");
    Gfx maker;
    GfxConfig cfg;
    cfg.width = 128;
    cfg.height = 32;
    cfg.asset_dir = d;
    if (!maker.init(cfg, nullptr)) return d;
    maker.begin_frame(kBlack);
    maker.begin_overlay_pass();
    // Centres fall at x = 16, 48, 80 and 112; radius 15 keeps each circle inside its own 32-pixel
    // cell.
    for (int f = 0; f < 4; ++f) {
      maker.set_color({static_cast<std::uint8_t>(60 * f), 200, 255});
      maker.draw_circle(f * 32 + 16, 16, 15);
    }
    maker.end_frame();
    maker.save_png(d / "img" / "spr_bench.png");
    maker.resize(2100, 1250);
    maker.begin_frame({20, 90, 40});
    maker.begin_overlay_pass();
    maker.set_color(kWhite);
    for (int x = 0; x < 2100; x += 150) maker.draw_line(x, 0, x, 1250, 3);
    maker.end_frame();
    // Goes in the folder's root, not img, under the name Scene passes to load_image.
    maker.save_png(d / "bck_bench.orbk");
    std::ofstream(d / "img" / "sprites.ini") << "[spr_bench]\nframes=4\nxorig=16\nyorig=16\n";
    return d;
  }();
  // Built after dir and so destroyed before it, which keeps the path valid while the destructor
  // reads it. The error_code overload reports filesystem errors without throwing.
  static const struct Cleanup {
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } cleanup;
  return dir;
}

struct Scene {
  Gfx g;
  int spr = -1;
  ImageId pitch = kNoImage;
  View view;

  explicit Scene(bool raster) {
    GfxConfig cfg;
    cfg.width = 800;
    cfg.height = 450;
    cfg.asset_dir = asset_dir();
    g.init(cfg, nullptr);
    g.set_rasterize(raster);
    spr = g.sprite("spr_bench");
    pitch = g.load_image("bck_bench.orbk");
    // The view spans x 640 to 1440 and y 400 to 850, wholly inside the 2100 x 1250 pitch, so the
    // picture fills the frame.
    view.x = 640, view.y = 400, view.w = 800, view.h = 450;
  }

  void frame(long long n, bool rotate) {
    g.begin_frame(kBlack);
    g.begin_world_pass(view);
    g.draw_image(pitch, 0, 0);
    for (int i = 0; i < 200; ++i) {
      // The modulo keeps sprite origins inside the view while n moves them one pixel right per
      // frame. For i = 30, n = 0: 1110 % 800 = 310 gives x = 950, and 1590 % 450 = 240 gives y =
      // 640.
      const double x = view.x + (i * 37 + n) % 800, y = view.y + (i * 53) % 450;
      g.draw_sprite(spr, i, x, y, rotate ? 1.5 : 1, rotate ? 1.5 : 1,
                    rotate ? (i * 7 + n) % 360 : 0);
    }
    g.begin_overlay_pass();
    g.set_color(kWhite);
    g.set_halign(HAlign::Center);
    // Just two strings, each with its own font, recur every frame, unlike in BM_FrameUncachedText.
    for (int i = 0; i < 20; ++i) {
      g.set_font(i % 2 ? FontId::Def : FontId::Score);
      g.draw_text(400, 20 * i, i % 2 ? "EARTH|MOON" : "12:34", 0.25, 0.25);
    }
    g.end_frame();
  }
};

void BM_FrameSprites(benchmark::State& state) {
  Scene s(true);
  long long n = 0;
  for (auto _ : state) s.frame(n++, false);
}
BENCHMARK(BM_FrameSprites)->Unit(benchmark::kMillisecond);

void BM_FrameRotatedSprites(benchmark::State& state) {
  Scene s(true);
  long long n = 0;
  for (auto _ : state) s.frame(n++, true);
}
BENCHMARK(BM_FrameRotatedSprites)->Unit(benchmark::kMillisecond);

// A new text every frame (a counting score): rendering a line is the slow part.
void BM_FrameUncachedText(benchmark::State& state) {
  Scene s(true);
  long long n = 0;
  for (auto _ : state) {
    s.g.begin_frame(kBlack);
    s.g.begin_overlay_pass();
    // n advances per text, not per frame: the first frame draws 0 to 19, the next 20 to 39, so no
    // string repeats.
    for (int i = 0; i < 20; ++i) s.g.draw_text(400, 20 * i, std::to_string(n++), 0.25, 0.25);
    s.g.end_frame();
  }
}
BENCHMARK(BM_FrameUncachedText)->Unit(benchmark::kMillisecond);

// Draws the same scene as BM_FrameRotatedSprites, so the gap between the two is the cost of
// rasterising.
void BM_FrameNotRasterised(benchmark::State& state) {
  Scene s(false);
  long long n = 0;
  for (auto _ : state) s.frame(n++, true);
}
BENCHMARK(BM_FrameNotRasterised)->Unit(benchmark::kMicrosecond);

void BM_SavePng(benchmark::State& state) {
  Scene s(true);
  // One frame is drawn before timing starts, so the loop measures saving alone. Each pass rewrites
  // the same file in the art folder, which Cleanup removes.
  s.frame(0, false);
  const fs::path out = asset_dir() / "shot.png";
  for (auto _ : state) s.g.save_png(out);
}
BENCHMARK(BM_SavePng)->Unit(benchmark::kMillisecond);

}  // namespace

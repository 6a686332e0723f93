// Text on a large output: a small Korean caption drawn at the window's
// resolution must match an ideal rendering of it (the same face at eight
// times the size, averaged down to the output's pixels), and screenshots
// come out at the output's own size.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/gfx.h"

namespace ok {
namespace {

namespace fs = std::filesystem;

// The options screen's captions, at its caption scale. Each is compared on
// its own: hinting rounds advances, so a long line drifts by a pixel or two.
constexpr const char* kCaptions[] = {"낮음", "중간", "높음", "끄기", "켜기"};
constexpr double kCaptionScale = 0.125;

struct FontEntry {
  std::string file;
  int size = 0;
};

// The Korean face and base size the game's fonts.ini names.
FontEntry korean_font() {
  std::ifstream in(fs::path(OK_ASSET_DIR) / "fonts.ini");
  FontEntry f;
  bool in_section = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] == '[') in_section = line == "[fnt_korean]";
    if (!in_section) continue;
    if (line.rfind("file=", 0) == 0) f.file = line.substr(5);
    if (line.rfind("size=", 0) == 0) f.size = std::stoi(line.substr(5));
  }
  return f;
}

/// Ink coverage 0..1 per pixel, row by row.
struct Coverage {
  int w = 0, h = 0;
  std::vector<double> v;
  double at(int x, int y) const {
    return x < 0 || y < 0 || x >= w || y >= h ? 0 : v[std::size_t(y) * w + x];
  }
};

// A text rendered by the font library at `k` times `px` pixels high,
// averaged over k x k blocks starting `ox`, `oy` fine pixels in: what an
// ideal rasteriser gives at `px`, at a phase of 1/k pixel.
class Ideal {
 public:
  Ideal(const FontEntry& f, const char* text, double px, int k) : k_(k) {
    // Sizes in quarter points at 18 dpi: a quarter pixel each.
    TTF_Font* font = TTF_OpenFontDPI(f.file.c_str(), int(std::lround(px * k * 4)), 18, 18);
    if (!font) return;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
    TTF_CloseFont(font);
    if (!s) return;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!argb) return;
    fine_.w = argb->w;
    fine_.h = argb->h;
    for (int y = 0; y < argb->h; ++y)
      for (int x = 0; x < argb->w; ++x) {
        Uint32 p = 0;
        std::memcpy(&p, static_cast<const Uint8*>(argb->pixels) + y * argb->pitch + x * 4, 4);
        fine_.v.push_back(double(p >> 24) / 255.0);
      }
    SDL_FreeSurface(argb);
  }
  bool ok() const { return !fine_.v.empty(); }
  Coverage at_phase(int ox, int oy) const {
    Coverage c;
    c.w = (fine_.w + ox + k_ - 1) / k_;
    c.h = (fine_.h + oy + k_ - 1) / k_;
    c.v.assign(std::size_t(c.w) * c.h, 0);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        double sum = 0;
        for (int j = 0; j < k_; ++j)
          for (int i = 0; i < k_; ++i) sum += fine_.at(x * k_ + i - ox, y * k_ + j - oy);
        c.v[std::size_t(y) * c.w + x] = sum / (k_ * k_);
      }
    return c;
  }
  int k() const { return k_; }

 private:
  int k_;
  Coverage fine_;
};

// How far the drawn ink strays from the ideal: the smallest sum of
// differences over placements near (x0, y0) and phases, and the ideal's ink.
// Lost or broken strokes and blur all raise it.
struct Stray {
  double diff = 0, ink = 0;
};
Stray stray(const Coverage& drawn, const Ideal& ideal, int x0, int y0) {
  Stray best{std::numeric_limits<double>::infinity(), 1};
  for (int oy = 0; oy < ideal.k(); oy += 2)
    for (int ox = 0; ox < ideal.k(); ox += 2) {
      const Coverage ref = ideal.at_phase(ox, oy);
      double ink = 0;
      for (double v : ref.v) ink += v;
      for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
          double diff = 0;
          // Over the ideal's box and a margin, so stray ink around it counts.
          for (int y = -2; y < ref.h + 2; ++y)
            for (int x = -2; x < ref.w + 2; ++x)
              diff += std::fabs(drawn.at(x0 + dx + x, y0 + dy + y) - ref.at(x, y));
          if (diff / ink < best.diff / best.ink) best = {diff, ink};
        }
    }
  return best;
}

struct Output {
  int w, h;    // the W x H area
  int ow, oh;  // the output it is drawn on
};

class TextResolution : public ::testing::TestWithParam<Output> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    dir_ = fs::temp_directory_path() / ("ok_text_res_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    g_.shutdown();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
  Gfx g_;
};

// Draws the captions on a W x H area shown on an ow x oh output and returns
// the frame's ink, read pixel by pixel from the output.
Coverage draw_captions(Gfx& g, const Output& o) {
  GfxConfig cfg;
  cfg.width = o.w;
  cfg.height = o.h;
  cfg.asset_dir = OK_ASSET_DIR;
  std::string err;
  if (!g.init(cfg, &err)) ADD_FAILURE() << err;
  g.set_output_size(o.ow, o.oh);
  g.set_recording(true);
  g.begin_frame(kBlack);
  g.begin_overlay_pass();
  g.set_font(FontId::Korean);
  g.set_color(kWhite);
  for (int i = 0; i < 5; ++i)
    g.draw_text(40, 40 + 20 * i, kCaptions[i], kCaptionScale, kCaptionScale);
  g.end_frame();
  Coverage c;
  c.w = g.output_width();
  c.h = g.output_height();
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) c.v.push_back(g.output_pixel(x, y).r / 255.0);
  return c;
}

// The stray ink of the captions `records` placed, in `drawn` as seen on an
// ow x oh window showing the W x H area.
double caption_stray(const Coverage& drawn, const std::vector<DrawRecord>& records,
                     const Output& o) {
  const FontEntry font = korean_font();
  const double scale = std::min(double(o.ow) / o.w, double(o.oh) / o.h);
  const double px = font.size * kCaptionScale * scale;
  const double off_x = (o.ow - o.w * scale) / 2, off_y = (o.oh - o.h * scale) / 2;
  Stray all;
  for (int i = 0; i < 5; ++i) {
    const Ideal ideal(font, kCaptions[i], px, 8);
    if (!ideal.ok()) ADD_FAILURE() << "cannot render with " << font.file;
    const DrawRecord& r = records.at(i);
    const Stray s = stray(drawn, ideal, int(std::lround(off_x + r.bx1 * scale)),
                          int(std::lround(off_y + r.by1 * scale)));
    all.diff += s.diff;
    all.ink += s.ink;
  }
  std::printf("%dx%d on %dx%d: captions %.2f px high, stray ink %.3f\n", o.w, o.h, o.ow, o.oh, px,
              all.diff / all.ink);
  return all.diff / all.ink;
}

TEST_P(TextResolution, SmallKoreanCaptionsMatchAnIdealRenderingInTheScreenshot) {
  const Output o = GetParam();
  ASSERT_FALSE(korean_font().file.empty()) << "fonts.ini names no Korean font";
  const Coverage drawn = draw_captions(g_, o);
  ASSERT_EQ(drawn.w, o.ow);
  ASSERT_EQ(drawn.h, o.oh);
  // The screenshot has every pixel of the output.
  ASSERT_TRUE(g_.save_png(dir_ / "caption.png"));
  unsigned char head[24] = {};
  std::ifstream(dir_ / "caption.png", std::ios::binary).read(reinterpret_cast<char*>(head), 24);
  auto be32 = [&](int at) {
    return (unsigned(head[at]) << 24) | (unsigned(head[at + 1]) << 16) |
           (unsigned(head[at + 2]) << 8) | unsigned(head[at + 3]);
  };
  EXPECT_EQ(be32(16), unsigned(o.ow));
  EXPECT_EQ(be32(20), unsigned(o.oh));
  EXPECT_LT(caption_stray(drawn, g_.records(), o), 0.35);
}

INSTANTIATE_TEST_SUITE_P(Windows, TextResolution,
                         ::testing::Values(Output{800, 450, 1920, 1080},
                                           Output{975, 450, 2340, 1080},
                                           Output{720, 450, 1280, 800},
                                           Output{600, 450, 1600, 1200}),
                         [](const ::testing::TestParamInfo<Output>& i) {
                           return std::to_string(i.param.ow) + "x" + std::to_string(i.param.oh);
                         });

// What the window showed when frames were drawn at the design size and
// stretched: the measure tells the two apart by far.
TEST_F(TextResolution, CaptionsDrawnSmallAndStretchedStrayFarMore) {
  const Output window{800, 450, 1920, 1080};
  const Coverage sharp = draw_captions(g_, window);
  const double direct = caption_stray(sharp, g_.records(), window);
  Gfx small;
  const Coverage design = draw_captions(small, {800, 450, 800, 450});
  // Stretched 2.4 times with linear filtering, as a window scales a frame.
  Coverage stretched;
  stretched.w = window.ow;
  stretched.h = window.oh;
  const double k = double(design.w) / window.ow;
  for (int y = 0; y < stretched.h; ++y)
    for (int x = 0; x < stretched.w; ++x) {
      const double sx = (x + 0.5) * k - 0.5, sy = (y + 0.5) * k - 0.5;
      const int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
      const double fx = sx - x0, fy = sy - y0;
      stretched.v.push_back((design.at(x0, y0) * (1 - fx) + design.at(x0 + 1, y0) * fx) * (1 - fy) +
                            (design.at(x0, y0 + 1) * (1 - fx) + design.at(x0 + 1, y0 + 1) * fx) *
                                fy);
    }
  const double blurred = caption_stray(stretched, small.records(), window);
  EXPECT_GT(blurred, 2 * direct);
}

}  // namespace
}  // namespace ok

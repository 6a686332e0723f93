// Gfx on the headless software renderer: pixel coverage of primitives, the
// view mapping, sprite placement, stand-ins, text, run-time images,
// recording and screenshots.
#include "platform/gfx.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace ok {
namespace {

namespace fs = std::filesystem;

constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kMagenta{255, 0, 255};

// Fixture with one renderer and one private asset directory per test. A test normally writes its
// PNGs and manifest first, then calls start(), then draws between frame() and g_.end_frame(), and
// reads pixels or records after that.
class GfxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and a random number keep test processes that run side by side out of each
    // other's files. Sprite PNGs and the manifest go into img, while the pictures for load_image
    // lie directly in dir_.
    dir_ = fs::temp_directory_path() /
           ("ok_gfx_" + std::to_string(::getpid()) + "_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_ / "img");
  }
  void TearDown() override {
    // The renderer is shut down before its asset directory disappears. The error_code overload of
    // remove_all keeps a failed clean-up from throwing out of TearDown.
    g_.shutdown();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Brings up g_ on dir_. The default 200 x 120 is the size many probe coordinates and lit_pixels
  // ranges count on, so changing it means checking those tests too. Recording is on because
  // several tests read g_.records().
  void start(int w = 200, int h = 120) {
    GfxConfig cfg;
    cfg.headless = true;
    cfg.width = w;
    cfg.height = h;
    cfg.asset_dir = dir_;
    std::string err;
    ASSERT_TRUE(g_.init(cfg, &err)) << err;
    g_.set_texture_filtering(false);  // exact pixels at scaled edges
    g_.set_recording(true);
  }

  // Writes a PNG of w x h drawn by `paint` (with a second, throw-away Gfx).
  template <class F>
  void make_png(const fs::path& file, int w, int h, F paint) {
    // A separate instance leaves g_ untouched, so the picture can have its own size and be made
    // before start(). The picture size is the frame size, and the overlay pass makes the
    // coordinates given to `paint` plain picture pixels. Whatever `paint` leaves uncovered is
    // black.
    Gfx maker;
    GfxConfig cfg;
    cfg.width = w;
    cfg.height = h;
    cfg.asset_dir = dir_;
    ASSERT_TRUE(maker.init(cfg, nullptr));
    maker.begin_frame(kBlack);
    maker.begin_overlay_pass();
    paint(maker);
    maker.end_frame();
    ASSERT_TRUE(maker.save_png(file));
  }

  // Replaces the whole manifest, so a test that adds a sprite has to repeat the entries it still
  // needs. The temporary stream closes at the end of the statement, which puts the text on disk
  // before anything reads it.
  void write_manifest(const std::string& text) {
    std::ofstream(dir_ / "img" / "sprites.ini") << text;
  }

  // A strip of two 8 x 4 frames: frame 0 red on its left half, green on the
  // right; frame 1 blue. Origin (2, 1).
  void make_test_sprite() {
    // draw_rect includes both corners, so 0 to 3 is four pixels wide. The 16-pixel strip divided
    // by frames=2 gives the frame width of 8. The manifest also names spr_sized, for which no PNG
    // is written, so that its size can come from nowhere but the manifest.
    make_png(dir_ / "img" / "spr_test.png", 16, 4, [](Gfx& m) {
      m.set_color(kRed);
      m.draw_rect(0, 0, 3, 3);
      m.set_color(kGreen);
      m.draw_rect(4, 0, 7, 3);
      m.set_color(kBlue);
      m.draw_rect(8, 0, 15, 3);
    });
    write_manifest(
        "[spr_test]\nframes=2\nxorig=2\nyorig=1\n\n[spr_sized]\nframes=3\nwidth=20\nheight=10\n");
  }

  // Opens a black frame in screen coordinates. The caller draws and must then call g_.end_frame()
  // before it looks at pixels.
  void frame() {
    g_.begin_frame(kBlack);
    g_.begin_overlay_pass();
  }

  // Counts pixels that differ from black in a half-open box: x1 and y1 are excluded, unlike the
  // corners of draw_rect. The count means "ink" only for frames cleared to black.
  int lit_pixels(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (g_.pixel(x, y) != kBlack) ++n;
    return n;
  }

  fs::path dir_;
  Gfx g_;
};

// One expected pixel. An unlit probe must be exactly black, not just different from the drawing
// colour, so a faint blended edge fails as well.
struct Probe {
  int x, y;
  bool lit;
};

void expect_probes(const Gfx& g, const std::vector<Probe>& probes, Rgb on) {
  for (const auto& p : probes)
    EXPECT_EQ(g.pixel(p.x, p.y), p.lit ? on : kBlack) << "pixel " << p.x << "," << p.y;
}

TEST_F(GfxTest, RectanglesCoverTheirEdgePixels) {
  start();
  frame();
  g_.set_color(kWhite);
  // Both corners belong to the rectangle: columns 10 to 20 and rows 10 to 15, or 11 x 6 pixels.
  // The probes sit on the last covered pixel and on the first one beyond it.
  g_.draw_rect(10, 10, 20, 15);
  // The outline runs over columns 40 to 50 and rows 30 to 40. The black probe at (41, 31),
  // diagonally inside the corner, shows that it is one pixel thick.
  g_.draw_rect(50, 30, 40, 40, true);  // corners given in any order
  g_.end_frame();
  expect_probes(g_,
                {{10, 10, true},
                 {20, 15, true},
                 {9, 10, false},
                 {21, 12, false},
                 {15, 16, false},
                 {15, 9, false},
                 {40, 30, true},
                 {50, 40, true},
                 {45, 30, true},
                 {40, 35, true},
                 {50, 35, true},
                 {45, 35, false},
                 {41, 31, false},
                 {51, 35, false},
                 {45, 41, false}},
                kWhite);
}

TEST_F(GfxTest, TranslucentOutlineAndCircleBlendEvenly) {
  start();
  frame();
  g_.set_color(kWhite);
  // Half-transparent white over black gives a grey, and a pixel covered twice would come out
  // brighter. Comparing pixels with one reference therefore exposes overlapping strokes or
  // triangles without fixing the exact grey.
  g_.set_alpha(0.5);
  g_.draw_rect(10, 10, 30, 30, true);
  g_.draw_circle(100, 60, 25);
  g_.end_frame();
  const Rgb edge = g_.pixel(20, 10);
  EXPECT_NE(edge, kBlack);
  EXPECT_NE(edge, kWhite);
  // Corners are covered once, like the rest of the outline.
  for (auto [x, y] : {std::pair{10, 10}, {30, 10}, {10, 30}, {30, 30}, {10, 20}, {30, 20}})
    EXPECT_EQ(g_.pixel(x, y), edge) << x << "," << y;
  // The fan of triangles leaves no seams or double-blended spokes.
  const Rgb inside = g_.pixel(100, 60);
  EXPECT_NEAR(inside.r, edge.r, 1);  // triangles and fills round the blend differently
  for (int y = 40; y <= 80; ++y) {
    for (int x = 80; x <= 120; ++x) {
      // Radius 22 against the drawn 25 keeps the check clear of the rim, where the straight sides
      // of the polygon cut inside the true circle.
      if ((x - 100) * (x - 100) + (y - 60) * (y - 60) <= 22 * 22) {
        ASSERT_EQ(g_.pixel(x, y), inside) << x << "," << y;
      }
    }
  }
}

TEST_F(GfxTest, FilledCircleExtent) {
  start();
  frame();
  // The number of sides is fixed here because the probes near the rim depend on the polygon's
  // shape. The corner probe (84, 44) is 16 pixels off the centre both ways, a distance of about
  // 22.6, so it lies outside radius 20.
  g_.set_circle_precision(24);
  g_.draw_circle(100, 60, 20);
  g_.end_frame();
  // The polygon spans [80, 120) horizontally and [40, 80) vertically.
  expect_probes(g_,
                {{100, 60, true},
                 {81, 60, true},
                 {118, 60, true},
                 {100, 41, true},
                 {100, 78, true},
                 {78, 60, false},
                 {121, 60, false},
                 {100, 38, false},
                 {100, 81, false},
                 {84, 44, false}},  // outside the curve near the corner of the bounding box
                kWhite);
}

TEST_F(GfxTest, RoundRectFillMatchesRectangleCoverage) {
  start();
  frame();
  // As with draw_rect, the right and bottom coordinates are covered: column 120 is lit and 121 is
  // not. No colour is set, so this also relies on white being the drawing colour after init.
  g_.draw_roundrect(80, 20, 120, 60);
  g_.end_frame();
  expect_probes(g_,
                {{80, 40, true},
                 {120, 40, true},
                 {100, 20, true},
                 {100, 60, true},
                 {79, 40, false},
                 {121, 40, false},
                 {100, 61, false},
                 {80, 20, false},  // the corner is rounded off
                 {120, 60, false}},
                kWhite);
}

TEST_F(GfxTest, LinesRunThroughPixelCentres) {
  start();
  frame();
  g_.draw_line(10, 50, 60, 50);
  // A width of 5 is centred on the row: 80 - 2 to 80 + 2, so rows 78 and 82 are lit and 77 and 83
  // stay black. The thin line above includes both of its end pixels.
  g_.draw_line(10, 80, 60, 80, 5);
  g_.end_frame();
  expect_probes(g_,
                {{10, 50, true},
                 {35, 50, true},
                 {60, 50, true},
                 {35, 49, false},
                 {35, 51, false},
                 {35, 78, true},
                 {35, 82, true},
                 {35, 77, false},
                 {35, 83, false}},
                kWhite);
}

TEST_F(GfxTest, WorldPassMapsThroughTheView) {
  start(200, 120);
  View v;
  // View and port have the same size, so the mapping is a plain shift: room x 110 - 100 = 10 and
  // room y 60 - 50 = 10. The records hold these screen coordinates, not the room coordinates
  // passed in.
  v.x = 100, v.y = 50, v.w = 200, v.h = 120, v.port_w = 200, v.port_h = 120;
  g_.begin_frame(kBlack);
  g_.begin_world_pass(v);
  g_.draw_rect(110, 60, 119, 69);
  g_.end_frame();
  expect_probes(g_, {{10, 10, true}, {19, 19, true}, {9, 10, false}, {20, 19, false}}, kWhite);
  ASSERT_EQ(g_.records().size(), 1u);
  EXPECT_DOUBLE_EQ(g_.records()[0].x, 10);
  EXPECT_DOUBLE_EQ(g_.records()[0].y, 10);
  EXPECT_FALSE(g_.records()[0].overlay);

  // Half the room size in the same port: everything twice as large.
  v.w = 100, v.h = 60;
  // The scale is now 200 / 100 = 2. Room x 110 maps to 20, and the covered room pixel 119 ends at
  // (120 - 100) * 2 = 40, so column 39 is the last one lit. The recorded x2 is the mapped corner
  // itself, (119 - 100) * 2 = 38.
  g_.begin_frame(kBlack);
  g_.begin_world_pass(v);
  g_.draw_rect(110, 60, 119, 69);
  g_.begin_overlay_pass();
  g_.draw_rect(0, 0, 1, 1);
  g_.end_frame();
  expect_probes(g_,
                {{20, 20, true},
                 {39, 39, true},
                 {19, 25, false},
                 {40, 39, false},
                 {1, 1, true},
                 {2, 2, false}},
                kWhite);
  // Two records, not three: begin_frame dropped the one from the previous frame. The overlay
  // rectangle went in at screen coordinates although a scaled world pass came before it in the
  // same frame.
  ASSERT_EQ(g_.records().size(), 2u);
  EXPECT_DOUBLE_EQ(g_.records()[0].x, 20);
  EXPECT_DOUBLE_EQ(g_.records()[0].x2, 38);
  EXPECT_TRUE(g_.records()[1].overlay);

  // Zoomed out to less than a pixel per room pixel: a one-pixel outline
  // still shows on every side.
  v.w = 400, v.h = 240;
  g_.begin_frame(kBlack);
  g_.begin_world_pass(v);
  // At scale 0.5 each side spans (161 - 121) / 2 = 20 pixel steps. A closed one-pixel outline of
  // 21 x 21 pixels has 4 * 20 = 80 pixels, so a side that vanished or doubled would change the
  // count.
  g_.draw_rect(121, 61, 161, 101, true);
  g_.end_frame();
  EXPECT_EQ(lit_pixels(0, 0, 200, 120), 4 * 20);
}

TEST_F(GfxTest, SpriteOriginScaleFlipAndFrames) {
  make_test_sprite();
  start();
  const int spr = g_.sprite("spr_test");
  ASSERT_EQ(g_.sprite("spr_test"), spr);
  const SpriteInfo& inf = g_.sprite_info(spr);
  EXPECT_FALSE(inf.stand_in);
  EXPECT_EQ(inf.frames, 2);
  EXPECT_EQ(inf.w, 8);
  EXPECT_EQ(inf.h, 4);
  EXPECT_EQ(inf.xorig, 2);
  EXPECT_EQ(inf.yorig, 1);

  struct Case {
    const char* what;
    int frame;
    double xs, ys;
    std::vector<std::pair<Probe, Rgb>> probes;
  };
  // The origin lands on (50, 50) and scales with the sprite. Plain: the left edge is 50 - 2 = 48
  // and the top 50 - 1 = 49. Scaled by 2: 50 - 4 = 46 and 50 - 2 = 48. A negative scale mirrors
  // about the origin, so the flipped sprite covers columns 44 to 51 and the upside-down one rows
  // 47 to 50. Frame 3 of a two-frame sprite wraps to 3 mod 2 = 1, the blue one.
  const std::vector<Case> cases = {
      {"plain",
       0,
       1,
       1,
       {{{48, 49, true}, kRed},
        {{51, 52, true}, kRed},
        {{52, 49, true}, kGreen},
        {{55, 52, true}, kGreen},
        {{47, 49, false}, kBlack},
        {{56, 50, false}, kBlack},
        {{50, 48, false}, kBlack},
        {{50, 53, false}, kBlack}}},
      {"scaled",
       0,
       2,
       2,
       {{{46, 48, true}, kRed},
        {{53, 55, true}, kRed},
        {{54, 48, true}, kGreen},
        {{61, 55, true}, kGreen},
        {{45, 50, false}, kBlack},
        {{62, 50, false}, kBlack},
        {{50, 56, false}, kBlack}}},
      {"flipped",
       0,
       -1,
       1,
       {{{44, 49, true}, kGreen},
        {{47, 49, true}, kGreen},
        {{48, 49, true}, kRed},
        {{51, 49, true}, kRed},
        {{43, 49, false}, kBlack},
        {{52, 49, false}, kBlack}}},
      {"upside down",
       0,
       1,
       -1,
       {{{48, 48, true}, kRed},
        {{48, 47, true}, kRed},
        {{48, 51, false}, kBlack},
        {{48, 46, false}, kBlack}}},
      {"second frame, wrapped", 3, 1, 1, {{{48, 49, true}, kBlue}, {{55, 52, true}, kBlue}}},
  };
  for (const auto& c : cases) {
    frame();
    g_.draw_sprite(spr, c.frame, 50, 50, c.xs, c.ys);
    g_.end_frame();
    for (const auto& [p, col] : c.probes)
      EXPECT_EQ(g_.pixel(p.x, p.y), col) << c.what << " at " << p.x << "," << p.y;
  }

  // Turned 90 degrees counter-clockwise about its origin: the green half points up.
  frame();
  // The turn maps an offset (dx, dy) from the origin to (dy, -dx) on a screen whose y grows
  // downwards. Green, at dx 2 to 6, ends up in rows 44 to 47, and red in rows 48 to 51. The sprite
  // is then 4 wide, from column 49 to 52, which leaves (54, 50) black.
  g_.draw_sprite(spr, 0, 50, 50, 1, 1, 90);
  g_.end_frame();
  EXPECT_EQ(g_.pixel(50, 46), kGreen);
  EXPECT_EQ(g_.pixel(51, 51), kRed);
  EXPECT_EQ(g_.pixel(54, 50), kBlack);

  ASSERT_EQ(g_.records().size(), 1u);
  EXPECT_EQ(g_.records()[0].name, "spr_test");
  EXPECT_DOUBLE_EQ(g_.records()[0].angle, 90);
}

TEST_F(GfxTest, SpritePartAndTiles) {
  make_test_sprite();
  start(100, 60);
  const int spr = g_.sprite("spr_test");
  frame();
  // The green right half of frame 0, at 1:1, origin ignored.
  g_.draw_sprite_part(spr, 0, 4, 0, 4, 4, 10, 10);
  // A piece reaching past the frame is cut at the frame's edge.
  g_.draw_sprite_part(spr, 0, 6, 2, 10, 10, 30, 30);
  g_.end_frame();
  expect_probes(g_, {{10, 10, true}, {13, 13, true}, {14, 10, false}, {9, 10, false}}, kGreen);
  // The piece asked for 10 x 10 pixels from (6, 2), but the 8 x 4 frame has just 2 x 2 left there.
  // The rest must not come from the blue neighbour frame in the strip, nor stretch the piece to
  // the requested size.
  expect_probes(g_, {{30, 30, true}, {31, 31, true}, {32, 30, false}, {30, 32, false}}, kGreen);

  View v;
  // The view offset (3, 1) is not a multiple of the 8 x 4 tile, so the first tiles begin left of
  // and above the screen. Full coverage shows that the tiling starts early enough and reaches the
  // far corner.
  v.x = 3, v.y = 1, v.w = 100, v.h = 60, v.port_w = 100, v.port_h = 60;
  g_.begin_frame(kBlack);
  g_.begin_world_pass(v);
  g_.draw_sprite_tiled(spr, 1, 0, 0);
  g_.end_frame();
  EXPECT_EQ(lit_pixels(0, 0, 100, 60), 100 * 60);
  EXPECT_EQ(g_.pixel(99, 59), kBlue);
}

// A frame laid from a 30 x 30 sprite's corners and sides, as the menus draw
// their boxes: at a fractional height the side pieces still meet the corners.
TEST_F(GfxTest, FramedBoxOfFractionalSizeHasNoSeamInItsBorder) {
  // A green border two pixels thick around a black middle. On the black frame a gap in the border
  // and the sprite's own middle look alike, so the probes must stay on the border lines.
  make_png(dir_ / "img" / "spr_frame.png", 30, 30, [](Gfx& m) {
    m.set_color(kGreen);
    m.draw_rect(0, 0, 29, 29);
    m.set_color(kBlack);
    m.draw_rect(2, 2, 27, 27);
  });
  write_manifest("[spr_frame]\n");
  start(100, 80);
  const int spr = g_.sprite("spr_frame");
  for (const double h : {34.0, 34.5, 35.25}) {
    SCOPED_TRACE(h);
    const double x1 = 10, y1 = 10.5, w = 28.5, x2 = x1 + w, y2 = y1 + h;
    frame();
    g_.draw_sprite_part(spr, 0, 0, 0, 10, 10, x1, y1);
    g_.draw_sprite_part(spr, 0, 20, 0, 10, 10, x2 - 10, y1);
    g_.draw_sprite_part(spr, 0, 0, 20, 10, 10, x1, y2 - 10);
    g_.draw_sprite_part(spr, 0, 20, 20, 10, 10, x2 - 10, y2 - 10);
    // The side piece has to fill exactly the space between the corners. For h = 34.5 it starts at
    // 10.5 + 10 = 20.5 and is 14.5 high, ending at 35, which is y2 - 10. Both the source size and
    // the position are fractional here.
    g_.draw_sprite_part(spr, 0, 0, 10, 5, h - 20, x1, y1 + 10);
    g_.draw_sprite_part(spr, 0, 25, 10, 5, h - 20, x2 - 5, y1 + 10);
    g_.draw_sprite_part(spr, 0, 10, 0, w - 20, 5, x1 + 10, y1);
    g_.draw_sprite_part(spr, 0, 10, 25, w - 20, 5, x1 + 10, y2 - 5);
    g_.end_frame();
    // Every pixel of the border lines inside the box is lit.
    for (int y = 11; y < static_cast<int>(y2) - 1; ++y) {
      EXPECT_EQ(g_.pixel(10, y), kGreen) << "left side, row " << y;
      EXPECT_EQ(g_.pixel(static_cast<int>(x2) - 1, y), kGreen) << "right side, row " << y;
    }
    // The top border covers 10.5 to 12.5, so row 11 is the row wholly inside it. Likewise, with x2
    // = 38.5 the right border covers 36.5 to 38.5, and int(x2) - 1 = 37 is its fully covered
    // column. Half-covered pixels are left out because their result depends on rounding.
    for (int x = 10; x < static_cast<int>(x2) - 1; ++x) {
      EXPECT_EQ(g_.pixel(x, 11), kGreen) << "top, column " << x;
      EXPECT_EQ(g_.pixel(x, static_cast<int>(y2) - 1), kGreen) << "bottom, column " << x;
    }
  }
}

TEST_F(GfxTest, MissingOrBrokenSpriteGetsOneReportAndAStandIn) {
  make_test_sprite();
  // The file exists but can't be decoded. With spr_nowhere, which has neither entry nor PNG, and
  // spr_sized, which has an entry but no PNG, this gives three different ways to fail.
  std::ofstream(dir_ / "img" / "spr_broken.png") << "not a png at all";
  write_manifest(
      "[spr_test]\nframes=2\nxorig=2\nyorig=1\n[spr_sized]\nframes=3\nwidth=20\nheight=10\n"
      "[spr_broken]\nframes=1\n");
  start();
  const int a = g_.sprite("spr_nowhere");
  EXPECT_EQ(g_.sprite("spr_nowhere"), a);
  EXPECT_TRUE(g_.sprite_info(a).stand_in);
  EXPECT_EQ(g_.sprite_info(a).w, 32);
  const int sized = g_.sprite("spr_sized");
  EXPECT_TRUE(g_.sprite_info(sized).stand_in);
  EXPECT_EQ(g_.sprite_info(sized).w, 20);
  EXPECT_EQ(g_.sprite_info(sized).h, 10);
  EXPECT_EQ(g_.sprite_info(sized).frames, 3);
  const int broken = g_.sprite("spr_broken");
  EXPECT_TRUE(g_.sprite_info(broken).stand_in);
  EXPECT_FALSE(g_.sprite_info(g_.sprite("spr_test")).stand_in);
  EXPECT_EQ(g_.asset_failures(),
            (std::vector<std::string>{"spr_nowhere", "spr_sized", "spr_broken"}));

  frame();
  g_.draw_sprite(a, 0, 0, 0);
  g_.draw_sprite(sized, 2, 100, 50);  // any frame of a stand-in draws
  g_.draw_sprite(-1, 0, 0, 0);        // an unknown id draws nothing and does not crash
  g_.end_frame();
  EXPECT_EQ(g_.pixel(0, 0), kMagenta);
  EXPECT_EQ(g_.pixel(100, 50), kMagenta);
  EXPECT_EQ(g_.asset_failures().size(), 3u);
}

TEST_F(GfxTest, TextInBothFonts) {
  start(400, 200);
  for (FontId f : {FontId::Def, FontId::Korean, FontId::Score}) {
    for (const char* s : {"GOAL", "\xea\xb3\xa8"}) {  // "골"
      g_.set_font(f);
      frame();
      g_.draw_text(10, 10, s, 0.5, 0.5);
      g_.end_frame();
      EXPECT_GT(lit_pixels(0, 0, 400, 200), 20) << s << " in font " << int(f);
      EXPECT_GT(g_.text_width(s), 0);
    }
  }
  // The Korean font has real Hangul glyphs: two different syllables look
  // different, where a font without them draws the same missing-glyph box.
  auto ink = [&](FontId f, const char* s) {
    g_.set_font(f);
    frame();
    g_.draw_text(10, 10, s);
    g_.end_frame();
    std::vector<Rgb> px;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 400; ++x) px.push_back(g_.pixel(x, y));
    return px;
  };
  EXPECT_NE(ink(FontId::Korean, "\xea\xb3\xa8"), ink(FontId::Korean, "\xea\xb3\xb0"));  // 골, 곰
  // The Score font is the counterpart: it draws both syllables the same.
  EXPECT_EQ(ink(FontId::Score, "\xea\xb3\xa8"), ink(FontId::Score, "\xea\xb3\xb0"));
}

TEST_F(GfxTest, HashBreaksLinesAndAlignmentPlacesThem) {
  start(400, 300);
  g_.set_font(FontId::Def);
  const double one = g_.text_height("GOAL");
  ASSERT_GT(one, 0);
  // '#' starts a new line, and height grows by whole lines. The width of a text is that of its
  // widest line, so "GO#GOAL" measures the same as "GOAL".
  EXPECT_DOUBLE_EQ(g_.text_height("GOAL#GOAL"), 2 * one);
  EXPECT_DOUBLE_EQ(g_.text_height("GOAL", 0.5), one / 2);
  EXPECT_DOUBLE_EQ(g_.text_width("GO#GOAL"), g_.text_width("GOAL"));
  EXPECT_NEAR(g_.text_width("GOAL", 0.25), g_.text_width("GOAL") / 4, 1e-9);

  // Two lines reach below one line's height.
  frame();
  g_.draw_text(0, 0, "GOAL#GOAL");
  g_.end_frame();
  EXPECT_GT(lit_pixels(0, int(one), 400, int(2 * one)), 20);
  frame();
  g_.draw_text(0, 0, "GOAL");
  g_.end_frame();
  EXPECT_EQ(lit_pixels(0, int(one), 400, 300), 0);

  // Right and bottom aligned: all ink up and left of the anchor, tinted.
  g_.set_halign(HAlign::Right);
  g_.set_valign(VAlign::Bottom);
  g_.set_color(kRed);
  frame();
  g_.draw_text(300, 200, "GOAL");
  g_.end_frame();
  EXPECT_GT(lit_pixels(0, 0, 300, 200), 20);
  // The anchor is (300, 200). The forbidden areas begin one pixel later, at column 301 and row
  // 201, so ink touching the anchor's own column or row is tolerated.
  EXPECT_EQ(lit_pixels(301, 0, 400, 300) + lit_pixels(0, 201, 400, 300), 0);
  bool all_red = true;
  // Glyph edges may blend to darker reds, so the test asks for zero green and blue and not for
  // exactly kRed.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x)
      if (const Rgb p = g_.pixel(x, y); p != kBlack && (p.g != 0 || p.b != 0)) all_red = false;
  EXPECT_TRUE(all_red);

  // Centred both ways: ink on both sides of the anchor.
  g_.set_halign(HAlign::Center);
  g_.set_valign(VAlign::Middle);
  frame();
  g_.draw_text(200, 150, "GOAL");
  g_.end_frame();
  EXPECT_GT(lit_pixels(0, 0, 200, 300), 20);
  EXPECT_GT(lit_pixels(200, 0, 400, 300), 20);
  EXPECT_GT(lit_pixels(0, 0, 400, 150), 20);
  EXPECT_GT(lit_pixels(0, 150, 400, 300), 20);
}

TEST_F(GfxTest, RunTimeImagesLoadDrawAndFree) {
  // PNG bytes under another extension, the way the pitch pictures ship.
  make_png(dir_ / "bck_test.orbk", 400, 300, [](Gfx& m) {
    m.set_color(kRed);
    m.draw_rect(0, 0, 199, 299);
    m.set_color(kBlue);
    m.draw_rect(200, 0, 399, 299);
  });
  start(200, 120);
  EXPECT_EQ(g_.load_image("no_such.orbk"), kNoImage);
  EXPECT_EQ(g_.asset_failures(), std::vector<std::string>{"no_such.orbk"});
  const ImageId img = g_.load_image("bck_test.orbk");
  ASSERT_NE(img, kNoImage);
  EXPECT_TRUE(g_.image_loaded(img));
  EXPECT_EQ(g_.image_width(img), 400);
  EXPECT_EQ(g_.image_height(img), 300);

  View v;
  // The colours meet at room x 200, which maps to 200 - 150 = 50 here and to (200 - 150) * 2 = 100
  // once the view is half as large. The last red and first blue columns are probed on both sides
  // of that line.
  v.x = 150, v.y = 50, v.w = 200, v.h = 120, v.port_w = 200, v.port_h = 120;
  g_.begin_frame(kBlack);
  g_.begin_world_pass(v);
  g_.draw_image(img, 0, 0);
  g_.end_frame();
  expect_probes(g_, {{0, 0, true}, {49, 119, true}}, kRed);
  expect_probes(g_, {{50, 0, true}, {199, 119, true}}, kBlue);

  v.w = 100, v.h = 60;  // zoomed in twice
  g_.begin_frame(kBlack);
  g_.begin_world_pass(v);
  g_.draw_image(img, 0, 0);
  g_.end_frame();
  expect_probes(g_, {{99, 60, true}}, kRed);
  expect_probes(g_, {{100, 60, true}, {199, 119, true}}, kBlue);

  // Loading the same file again gives a handle of its own, so freeing the first must not affect
  // it. A freed handle reports width 0 and can still be passed to draw_image.
  const ImageId second = g_.load_image("bck_test.orbk");
  EXPECT_NE(second, img);
  g_.free_image(img);
  EXPECT_FALSE(g_.image_loaded(img));
  EXPECT_EQ(g_.image_width(img), 0);
  EXPECT_TRUE(g_.image_loaded(second));
  frame();
  g_.draw_image(img, 0, 0);  // a freed handle draws nothing
  g_.end_frame();
  EXPECT_EQ(lit_pixels(0, 0, 200, 120), 0);
}

TEST_F(GfxTest, TheLastDecodedPictureIsKeptForTheRun) {
  auto halves = [this](const char* file, Rgb left) {
    make_png(dir_ / file, 400, 300, [left](Gfx& m) {
      m.set_color(left);
      m.draw_rect(0, 0, 199, 299);
      m.set_color(kBlue);
      m.draw_rect(200, 0, 399, 299);
    });
  };
  halves("bck_a.orbk", kRed);
  halves("bck_b.orbk", kWhite);
  start(400, 300);
  auto left_half_is = [this](ImageId img, Rgb c) {
    frame();
    g_.draw_image(img, 0, 0);
    g_.end_frame();
    expect_probes(g_, {{10, 10, true}, {199, 299, true}}, c);
    expect_probes(g_, {{200, 0, true}}, kBlue);
  };
  const ImageId first = g_.load_image("bck_a.orbk");
  ASSERT_NE(first, kNoImage);
  // A rematch frees the picture and loads it again: the file is not read a
  // second time, and the new handle draws the same pixels.
  g_.free_image(first);
  // With the file gone, the next load can succeed only from the picture kept in memory.
  std::filesystem::remove(dir_ / "bck_a.orbk");
  const ImageId again = g_.load_image("bck_a.orbk");
  ASSERT_NE(again, kNoImage);
  EXPECT_NE(again, first);
  left_half_is(again, kRed);
  // Two handles on the kept picture: freeing one leaves the other whole.
  const ImageId twin = g_.load_image("bck_a.orbk");
  g_.free_image(again);
  left_half_is(twin, kRed);
  // Another picture takes the place of the kept one.
  const ImageId other = g_.load_image("bck_b.orbk");
  left_half_is(other, kWhite);
  // The twin handle still draws its own pixels after bck_b has become the kept picture; being
  // replaced there doesn't take the picture from handles still in use.
  left_half_is(twin, kRed);
  g_.free_image(twin);
  // By now bck_a is neither the kept picture nor held by a handle, and its file was removed, so
  // loading it has to fail.
  EXPECT_EQ(g_.load_image("bck_a.orbk"), kNoImage);
}

TEST_F(GfxTest, RasterizeOffRecordsButDrawsNothing) {
  make_test_sprite();
  start();
  frame();
  // This finished black frame is what pixel() goes on reading once rasterising is off. The next
  // frame asks for a white clear, so if anything were still rasterised, lit_pixels would not be 0.
  g_.end_frame();
  g_.set_rasterize(false);
  EXPECT_FALSE(g_.rasterize());
  g_.begin_frame(kWhite);
  g_.begin_overlay_pass();
  g_.draw_rect(0, 0, 50, 50);
  g_.draw_sprite(g_.sprite("spr_test"), 0, 60, 60);
  g_.draw_text(10, 10, "GOAL");
  g_.draw_circle(100, 60, 10);
  g_.end_frame();
  EXPECT_EQ(lit_pixels(0, 0, 200, 120), 0);
  // One record per draw call, in call order. A text record carries the string itself as its name.
  ASSERT_EQ(g_.records().size(), 4u);
  EXPECT_EQ(g_.records()[0].kind, DrawRecord::Kind::Rect);
  EXPECT_EQ(g_.records()[1].kind, DrawRecord::Kind::Sprite);
  EXPECT_EQ(g_.records()[2].kind, DrawRecord::Kind::Text);
  EXPECT_EQ(g_.records()[2].name, "GOAL");
  EXPECT_EQ(g_.records()[3].kind, DrawRecord::Kind::Circle);
  // The list stays readable until the next frame begins.
  g_.begin_frame();
  EXPECT_TRUE(g_.records().empty());
}

// A run that rasterises nothing reads only the size from a PNG's header; the
// pixels are decoded when something is first drawn, and a file that breaks
// then is reported once and drawn as a stand-in (a sprite) or as nothing.
TEST_F(GfxTest, PicturesLoadedWhileNothingIsRasterisedDecodeWhenFirstDrawn) {
  make_test_sprite();
  make_png(dir_ / "bck_test.orbk", 400, 300, [](Gfx& m) {
    m.set_color(kRed);
    m.draw_rect(0, 0, 399, 299);
  });
  // Whole header, cut body: its size reads, its pixels do not.
  std::string bytes;
  {
    std::ifstream in(dir_ / "img" / "spr_test.png", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(bytes.size(), 40u);
  // A PNG starts with an 8-byte signature and a 25-byte header chunk holding the size, 33 bytes
  // together. Cutting at 40 keeps the size, 16 x 4, and loses the pixel data.
  std::ofstream(dir_ / "img" / "spr_cut.png", std::ios::binary) << bytes.substr(0, 40);
  std::ofstream(dir_ / "bck_cut.orbk", std::ios::binary) << bytes.substr(0, 40);
  write_manifest("[spr_test]\nframes=2\nxorig=2\nyorig=1\n[spr_cut]\nframes=2\n");
  start();
  g_.set_rasterize(false);
  const int spr = g_.sprite("spr_test"), cut = g_.sprite("spr_cut");
  const ImageId img = g_.load_image("bck_test.orbk"), bad = g_.load_image("bck_cut.orbk");
  for (int id : {spr, cut}) {
    EXPECT_EQ(g_.sprite_info(id).frames, 2);
    EXPECT_EQ(g_.sprite_info(id).w, 8);
    EXPECT_EQ(g_.sprite_info(id).h, 4);
    EXPECT_FALSE(g_.sprite_info(id).stand_in);
  }
  ASSERT_NE(img, kNoImage);
  ASSERT_NE(bad, kNoImage);
  EXPECT_EQ(g_.image_width(img), 400);
  EXPECT_EQ(g_.image_height(bad), 4);
  // The cut files count as good so far: their sizes were readable, and nothing has asked for their
  // pixels.
  EXPECT_TRUE(g_.asset_failures().empty());

  g_.set_rasterize(true);
  // The second pass repeats the same draws to show that the result is stable and that a broken
  // file isn't reported again.
  for (int pass = 0; pass < 2; ++pass) {
    frame();
    g_.draw_image(img, 0, 60);
    g_.draw_image(bad, 150, 0);
    g_.draw_sprite(spr, 0, 10, 10);
    g_.draw_sprite(cut, 1, 50, 10);
    g_.end_frame();
    expect_probes(g_, {{8, 9, true}, {11, 12, true}}, kRed);
    expect_probes(g_, {{12, 9, true}, {15, 12, true}}, kGreen);
    EXPECT_EQ(g_.pixel(50, 10), kMagenta);
    expect_probes(g_, {{0, 60, true}, {199, 119, true}}, kRed);
    EXPECT_EQ(lit_pixels(150, 0, 154, 4), 0);
  }
  EXPECT_TRUE(g_.sprite_info(cut).stand_in);
  // The order is that of the first draw, not of loading: the image was drawn before the sprite.
  // Images are reported by file name and sprites by sprite name.
  EXPECT_EQ(g_.asset_failures(), (std::vector<std::string>{"bck_cut.orbk", "spr_cut"}));
}

TEST_F(GfxTest, SavePngWritesTheLastFrame) {
  start(64, 32);
  frame();
  g_.set_color(kGreen);
  g_.draw_rect(0, 0, 31, 31);
  g_.end_frame();
  ASSERT_TRUE(g_.save_png(dir_ / "shot.png"));
  EXPECT_FALSE(fs::exists(dir_ / "shot.png.tmp"));
  char sig[8] = {};
  std::ifstream(dir_ / "shot.png", std::ios::binary).read(sig, 8);
  // Byte 0 of the PNG signature is not a letter; bytes 1 to 3 spell "PNG".
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");

  // The screenshot was saved into the asset directory, so it can be loaded back by its bare name
  // to check size and pixels.
  const ImageId back = g_.load_image("shot.png");
  ASSERT_NE(back, kNoImage);
  EXPECT_EQ(g_.image_width(back), 64);
  EXPECT_EQ(g_.image_height(back), 32);
  frame();
  g_.draw_image(back, 0, 0);
  g_.end_frame();
  EXPECT_EQ(g_.pixel(10, 10), kGreen);
  EXPECT_EQ(g_.pixel(40, 10), kBlack);
  EXPECT_FALSE(g_.save_png(dir_ / "no_such_dir" / "shot.png"));
}

TEST_F(GfxTest, ResizeKeepsSpritesAndImagesDrawable) {
  make_test_sprite();
  start(200, 120);
  const int spr = g_.sprite("spr_test");
  frame();
  g_.draw_sprite(spr, 1, 10, 10);
  g_.end_frame();
  // The sprite id obtained before the resize must stay valid; the test doesn't look the sprite up
  // again.
  g_.resize(100, 50);
  EXPECT_EQ(g_.width(), 100);
  EXPECT_EQ(g_.height(), 50);
  frame();
  g_.draw_sprite(spr, 1, 10, 10);
  // A rectangle whose corners coincide is a single pixel, here the last one of the new 100 x 50
  // frame.
  g_.draw_rect(99, 49, 99, 49);
  g_.end_frame();
  EXPECT_EQ(g_.pixel(10, 10), kBlue);
  EXPECT_EQ(g_.pixel(99, 49), kWhite);
  // After the flush, sprite and font both have to become drawable again without a new lookup or
  // init.
  g_.flush_texture_cache();
  frame();
  g_.draw_sprite(spr, 1, 10, 10);
  g_.draw_text(40, 20, "GOAL", 0.25, 0.25);  // clear of the sprite
  g_.end_frame();
  EXPECT_EQ(g_.pixel(10, 10), kBlue);
}

}  // namespace
}  // namespace ok

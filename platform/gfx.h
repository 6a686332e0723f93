// Drawing: sprites by frame, run-time images, primitives and text in the
// game's fonts, through the room's view (world pass) or in screen
// coordinates (overlay pass). One SDL renderer backs it: a window on the
// desktop, an offscreen software surface headless.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/renderer_choice.h"
#include "platform/types.h"
#include "platform/view.h"
#include "platform/window_state.h"

namespace ok {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };
enum class FontId { Def, Korean, Score };

struct SpriteInfo {
  int frames = 1;
  int w = 32, h = 32;  ///< size of one frame
  int xorig = 0, yorig = 0;
  bool stand_in = false;  ///< the file was missing or broken; a visible stand-in is drawn
};

struct GfxConfig {
  bool headless = true;
  int width = 800, height = 450;  ///< the visible area W x H, also the drawing surface
  std::filesystem::path asset_dir;
  std::string title = "Orbitkick";
  /// Desktop window as last left; a position off every display is centred instead.
  WindowGeometry window;
  /// Which renderer draws the window (headless always draws in software).
  RendererPref renderer = RendererPref::Auto;
};

/// One drawn element, kept when recording is on, so tests can check what a frame drew.
struct DrawRecord {
  enum class Kind { Sprite, Image, Text, Rect, RoundRect, Circle, Line, Triangle };
  Kind kind = Kind::Sprite;
  std::string name;  ///< sprite name, or the text
  int frame = 0;
  double x = 0, y = 0, x2 = 0, y2 = 0;  ///< position (screen pixels); x2/y2 the far corner or end
  double xscale = 1, yscale = 1, angle = 0;
  Rgb color = kWhite;
  double alpha = 1;
  bool overlay = false;  ///< drawn in the overlay pass
  bool outline = false;
  /// Text: the box its lines cover on the screen (left, top, right, bottom),
  /// from the font's line widths and height, alignment included.
  double bx1 = 0, by1 = 0, bx2 = 0, by2 = 0;
};

class Gfx {
 public:
  Gfx();
  ~Gfx();
  Gfx(const Gfx&) = delete;
  Gfx& operator=(const Gfx&) = delete;

  /// Opens the window or the offscreen surface. False with `error` set on failure.
  bool init(const GfxConfig& cfg, std::string* error);
  void shutdown();
  bool headless() const;
  int width() const;
  int height() const;
  /// Changes the drawing surface to W x H (start-up's view scaling).
  void resize(int w, int h);
  /// Headless: rasterise frames at w x h physical pixels, the W x H area
  /// scaled onto them as the desktop scales it into a full-screen window of
  /// that size, so screenshots and pixels are what a player sees. Zero or
  /// W x H itself draws 1:1. The desktop's output is its window.
  void set_output_size(int w, int h);
  /// Size in pixels of the frames drawn (the window, or the headless output).
  int output_width() const;
  int output_height() const;

  // --- sprites, by name, loaded on first use from the asset folder ---
  /// Id of a sprite; a missing or broken file is reported once and gets a stand-in.
  int sprite(std::string_view name);
  /// Stays valid for the whole run, whatever loads later.
  const SpriteInfo& sprite_info(int spr) const;
  void draw_sprite(int spr, int frame, double x, double y, double xscale = 1, double yscale = 1,
                   double angle_deg = 0, Rgb tint = kWhite, double alpha = 1);
  /// Copies the piece (left, top, w, h) of a frame at 1:1 scale to (x, y).
  void draw_sprite_part(int spr, int frame, double left, double top, double w, double h, double x,
                        double y, Rgb tint = kWhite, double alpha = 1);
  /// Fills the whole visible area with a sprite tiled from the offset (ox, oy).
  void draw_sprite_tiled(int spr, int frame, double ox, double oy, Rgb tint = kWhite,
                         double alpha = 1);
  /// Names of assets that failed to load, each reported once.
  const std::vector<std::string>& asset_failures() const;

  // --- images loaded at run time (the pitch picture) ---
  /// Loads a PNG (any extension) from the asset folder; kNoImage on failure.
  ImageId load_image(const std::string& file);
  void free_image(ImageId img);
  bool image_loaded(ImageId img) const;
  int image_width(ImageId img) const;
  int image_height(ImageId img) const;
  void draw_image(ImageId img, double x, double y, double alpha = 1);
  void draw_image_scaled(ImageId img, double x, double y, double xscale, double yscale,
                         double alpha = 1);

  // --- drawing state ---
  void set_color(Rgb c);
  Rgb color() const;
  void set_alpha(double a);
  double alpha() const;
  void set_circle_precision(int segments);
  int circle_precision() const;
  /// Anti-aliasing of vector-drawn shapes (filled circles get a soft edge);
  /// pictures are always filtered.
  void set_smoothing(bool on);
  /// Linear filtering of scaled pictures (on by default; pixel-exact tests turn it off).
  void set_texture_filtering(bool on);
  void flush_texture_cache();

  // --- primitives, in the current colour and opacity; rectangles include their edge pixels ---
  void draw_rect(double x1, double y1, double x2, double y2, bool outline = false);
  void draw_roundrect(double x1, double y1, double x2, double y2, bool outline = false);
  void draw_circle(double x, double y, double r, bool outline = false);
  void draw_line(double x1, double y1, double x2, double y2, double width = 1);
  void draw_triangle(double x1, double y1, double x2, double y2, double x3, double y3,
                     bool outline = false);
  /// One colour stop of a radial fill: at `t` of the radius (0 centre, 1 rim).
  struct RadialStop {
    double t;
    Rgb color;
    double alpha;
  };
  /// A disc of radius r filled from its stops, colours blended smoothly in
  /// between; the centre stop sits (fx, fy) off the centre, as a light would
  /// put a sphere's bright spot. With smoothing on, the rim fades out over a pixel.
  void draw_radial(double x, double y, double r, const std::vector<RadialStop>& stops,
                   double fx = 0, double fy = 0);
  /// A line `width` units wide (at least a pixel) through exact points, with
  /// no half-pixel snapping: the outlines of vector shapes.
  void draw_path(const std::vector<std::pair<double, double>>& pts, double width,
                 bool closed = false);

  // --- supersampled layer ---
  /// Draws what follows, until end_layer(), into an offscreen copy of the
  /// frame `factor` (2 or 4) times finer, then shrinks it onto the frame by
  /// averaging each block of pixels: anti-aliasing for the shapes drawn in
  /// it. The layer starts black and replaces what is under it, so it is for
  /// a pass drawn whole (a background first). Factor 1 draws straight to the frame.
  void begin_layer(int factor);
  void end_layer();
  /// begin_layer(factor), `draw`, end_layer(), except that when `draw` makes
  /// exactly the drawing calls that made the last such layer, onto the same
  /// output, that layer is shown again and nothing is rasterised: a still map
  /// costs a copy. `draw` runs once more to find out, so it must only draw
  /// (it starts from the same colour, alpha and transform both times).
  /// In a software-rendered window, a layer that changed on this frame and
  /// the one before (a moving view) is drawn at factor 1 instead, and finely
  /// again on the first frame it stays the same.
  void draw_layer(int factor, const std::function<void()>& draw);
  /// Off, draw_layer() always draws (how much the kept layer saves is measured so).
  void set_keep_layers(bool on);
  /// How many supersampled layers have been rasterised (not shown again).
  long layers_drawn() const;
  /// The factor of the layer being drawn, 1 when none is.
  int layer_factor() const;

  // --- text; "#" breaks the line ---
  void set_font(FontId f);
  FontId font() const;
  void set_halign(HAlign h);
  void set_valign(VAlign v);
  void draw_text(double x, double y, std::string_view text, double xscale = 1, double yscale = 1,
                 double angle_deg = 0);
  double text_width(std::string_view text, double scale = 1);
  double text_height(std::string_view text, double scale = 1);

  // --- passes; the engine calls these ---
  void begin_frame(Rgb clear = kBlack);
  void begin_world_pass(const View& view);
  void begin_overlay_pass();
  void end_frame();  ///< presents the frame (desktop) or keeps it for screenshots (headless)
  /// When off, draw calls only record and compute; nothing is rasterised (fast headless runs).
  void set_rasterize(bool on);
  bool rasterize() const;

  /// PNG of the last finished frame, at the output's resolution.
  bool save_png(const std::filesystem::path& file);
  /// Colour of the last finished frame under the centre of pixel (x, y) of
  /// the W x H area (tests).
  Rgb pixel(int x, int y) const;
  /// Colour of pixel (x, y) of the last finished frame at the output's
  /// resolution (tests).
  Rgb output_pixel(int x, int y) const;
  /// Desktop: read every finished frame back before presenting it, so that
  /// save_png and pixel see it (one read-back per frame). Headless frames are
  /// always kept.
  void set_keep_frames(bool on);
  /// Shows the last frame again with `over` drawn on it in the overlay pass,
  /// without running the game (a paused replay). Headless, the surface still
  /// holds that frame; a window needs set_keep_frames() on to have one.
  void redraw_over(const std::function<void()>& over);
  /// True once init() succeeded and until shutdown().
  bool ready() const;
  /// Gives the window (or headless surface) and the loaded pictures to
  /// `to`, which lets go of its own first; this one is left shut down. A
  /// replay started over keeps its window this way.
  void hand_over(Gfx& to);

  void set_recording(bool on);
  /// What the current (or, after end_frame, the last) frame drew.
  const std::vector<DrawRecord>& records() const;

  /// Window events: the desktop backend letterboxes the W x H area into the window.
  void toggle_fullscreen();
  /// The window's size, position and full-screen switch now (the config's
  /// headless), to keep for the next run.
  WindowGeometry window_geometry() const;
  /// Size in physical pixels of the display the window is on; false headless
  /// or when the platform cannot tell.
  bool display_size(int& w, int& h) const;
  /// The renderer drawing now and why it was chosen ("software" headless).
  const RendererChoice& renderer() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ok

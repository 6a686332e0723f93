// Private state of Gfx, shared by its source files: the SDL renderer and
// target, the loaded sprites, images and fonts, the text cache and the
// drawing state. Only platform/gfx*.cpp include it.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <cmath>
#include <deque>
#include <list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/detail/gfx_ini.h"
#include "platform/gfx.h"
#include "platform/renderer_choice.h"

namespace ok::detail {

/// Lets a map keyed by std::string be searched with a string_view, without
/// building a string per lookup (sprites are looked up by name every frame).
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct GfxSprite {
  std::string name;
  SpriteInfo info;
  SDL_Surface* surf = nullptr;  ///< kept, so the texture can be rebuilt after a flush or resize
  SDL_Texture* tex = nullptr;
  /// Loaded while nothing was rasterised: only the PNG's size was read, the
  /// pixels are decoded from here when it is first drawn.
  std::filesystem::path pending;
};

struct GfxImage {
  std::string file;
  int w = 0, h = 0;
  SDL_Surface* surf = nullptr;
  /// As for sprites: decoded from here when first drawn.
  std::filesystem::path pending;
  SDL_Texture* tex = nullptr;
  bool opaque = false;  ///< every pixel has full alpha: copied without blending
  /// In a software-rendered window: the picture scaled once by `fit_k`
  /// output pixels per pixel, with `fit_linear` filtering.
  SDL_Texture* fit = nullptr;
  double fit_k = 0;
  bool fit_linear = true;
};

struct GfxFont {
  TTF_Font* font = nullptr;  ///< at the base size: measures every text
  bool tried = false;
  int skip = 0;                ///< line height in pixels at the base size
  std::filesystem::path file;  ///< the file `font` came from
  /// The same face at the size a line lands on the output, so text is drawn
  /// from glyphs made at that size rather than shrunk from the base size.
  TTF_Font* sized = nullptr;
  int sized_q = 0;  ///< its size in quarter pixels
};

struct TextTex {
  SDL_Texture* tex = nullptr;
  int w = 0, h = 0;
  int base_w = 0, base_h = 0;  ///< the line's size at the font's base size
  std::list<std::string>::iterator lru;
};

/// Maps room coordinates (world pass) or screen coordinates (overlay) onto
/// the drawing surface.
struct Xform {
  double ox = 0, oy = 0, sx = 1, sy = 1;
  bool overlay = true;
  double x(double v) const { return (v - ox) * sx; }
  double y(double v) const { return (v - oy) * sy; }
};

/// Index of the first pixel whose centre lies at or after `v`: a span [a, b)
/// covers the pixels edge(a) .. edge(b) - 1.
inline int edge(double v) {
  return static_cast<int>(std::ceil(v - 0.5 - 1e-6));
}

inline Uint8 alpha8(double a) {
  if (!(a > 0)) return 0;
  if (a >= 1) return 255;
  return static_cast<Uint8>(std::lround(a * 255));
}

/// The W x H area's rectangle in output pixels (inside the letterbox bars).
inline SDL_FRect area_on_output(SDL_Renderer* ren) {
  SDL_Rect vp;
  SDL_RenderGetViewport(ren, &vp);
  float sx = 1, sy = 1;
  SDL_RenderGetScale(ren, &sx, &sy);
  return {vp.x * sx, vp.y * sy, vp.w * sx, vp.h * sy};
}

}  // namespace ok::detail

namespace ok {

struct Gfx::Impl {
  GfxConfig cfg;
  bool up = false;
  bool video = false, ttf = false;
  SDL_Window* win = nullptr;
  SDL_Renderer* ren = nullptr;
  RendererChoice chosen;          ///< what draws the window, and why
  bool soft_window = false;       ///< that is SDL's software renderer
  SDL_Surface* target = nullptr;  ///< headless drawing surface
  SDL_Surface* kept = nullptr;    ///< desktop: the last frame read back
  bool keep_frames = false;
  int w = 800, h = 450;
  int out_w = 0, out_h = 0;        ///< headless output asked for; 0 draws 1:1
  SDL_FRect area{0, 0, 800, 450};  ///< the W x H area in the last frame's pixels

  detail::Xform xf;
  Rgb col = kWhite;
  double alpha = 1;
  int circle_segments = 24;
  bool smooth = false;
  bool filter = true;  ///< linear filtering of pictures
  FontId font = FontId::Def;
  HAlign halign = HAlign::Left;
  VAlign valign = VAlign::Top;
  bool raster = true;
  bool recording = false;
  // supersampled layer: the fine copy, the half-way copy of a 4x layer, and
  // the factor being drawn (1 none)
  SDL_Texture* layer = nullptr;
  SDL_Texture* layer_half = nullptr;
  int layer_w = 0, layer_h = 0, layer_f = 1;
  bool layer_on = false;
  // The bytes of every drawing call that made the layer draw_layer() last
  // drew, which it still holds: the same calls show it again.
  std::vector<unsigned char> layer_key, probe_bytes;
  bool layer_kept = false;
  bool keep_layers = true;
  // A software-rendered window draws a layer that changes frame after frame
  // at factor 1 and the fine one once it rests: the bytes of the last frame's
  // layer, and whether it had changed from the frame before.
  std::vector<unsigned char> last_probe;
  bool last_changed = false;
  long layers_drawn = 0;
  bool probing = false;  ///< drawing calls add their bytes to probe_bytes instead
  std::vector<DrawRecord> records;

  // sprites
  bool manifest_read = false;
  detail::IniSections manifest;
  // A deque, so a SpriteInfo reference stays valid while more sprites load.
  std::deque<detail::GfxSprite> sprites;
  std::unordered_map<std::string, int, detail::NameHash, std::equal_to<>> sprite_ids;
  std::vector<std::string> failures;
  std::set<std::string> reported;

  // run-time images
  std::map<ImageId, detail::GfxImage> images;
  ImageId next_image = 1;
  /// The last picture decoded, kept for the run: a rematch loads the same
  /// pitch again, and decoding 2100 x 1250 pixels is most of a match start.
  /// Images share it through the surface's reference count.
  detail::GfxImage decoded;

  // text
  bool fonts_read = false;
  std::array<detail::GfxFont, 3> fonts{};
  std::array<std::filesystem::path, 3> font_files{};
  std::array<int, 3> font_sizes{{48, 48, 48}};
  std::unordered_map<std::string, detail::TextTex> text_cache;
  std::list<std::string> text_lru;
  static constexpr std::size_t kTextCacheCap = 256;

  // gfx.cpp
  /// The headless surface at the output size, W x H scaled onto it.
  bool make_target(std::string* error);
  /// make_target again after a size change, reporting a failure.
  void remake_target();

  // gfx_renderer.cpp: the window's renderer as cfg.renderer asks (sets ren and chosen).
  bool make_window_renderer(std::string* error);
  void destroy_textures();
  void report(const std::string& name);
  void record(DrawRecord r) {
    if (recording) records.push_back(std::move(r));
  }
  DrawRecord rec(DrawRecord::Kind kind) const;
  /// Records a shape from (x1, y1) to (x2, y2), given in pass coordinates.
  void record_shape(DrawRecord::Kind kind, double x1, double y1, double x2, double y2,
                    bool outline);
  /// A record of a sprite frame in a tint and opacity of its own.
  DrawRecord sprite_rec(const detail::GfxSprite& s, int frame, Rgb tint, double opacity) const;
  void use_draw_colour();
  /// Output pixels per screen unit: the window's or headless output's scale,
  /// or a supersampled layer's.
  double out_scale() const;
  /// A pixel of the finished frame in screen units (in a supersampled layer,
  /// `layer_f` of the layer's): how far smoothed edges fade out.
  double frame_px() const;
  /// The span [x1, x2) x [y1, y2) of the pass, its edges on whole output
  /// pixels (so neighbours meet with no gap or overlap), as the renderer
  /// takes it; empty when it covers no pixel, unless `at_least_1`.
  SDL_FRect out_rect(double x1, double y1, double x2, double y2, bool at_least_1 = false) const;
  void fill_px(double x1, double y1, double x2, double y2);
  void line_px(double x1, double y1, double x2, double y2, double width);
  void polygon_fill(const std::vector<SDL_FPoint>& pts, SDL_FPoint centre);
  void polyline(const std::vector<SDL_FPoint>& pts, bool closed);
  SDL_Texture* texture_of(SDL_Surface* surf, SDL_Texture*& tex);
  /// Destroys a texture; a kept layer that may have drawn it is dropped.
  void destroy_texture(SDL_Texture*& tex);
  /// Points the renderer at the layer `factor` times finer than the output
  /// (made or remade at that size), without clearing it; false when it cannot.
  bool aim_at_layer(int factor);
  /// The finished layer, shrunk onto the frame (the renderer is back on it).
  void show_layer(int factor);
  // The renderer's drawing calls, each added to probe_bytes while probing.
  void probe(const void* p, std::size_t n);
  void probe_texture(SDL_Texture* tex);
  void render_geometry(const SDL_Vertex* v, int n, const int* idx, int ni);
  void render_copy(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst);
  void render_copy_ex(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst, double ang,
                      SDL_FPoint centre, SDL_RendererFlip flip);
  void render_fill(const SDL_FRect& r);
  void render_lines(const SDL_Point* p, int n);
  void apply_scale_mode(SDL_Texture* tex) const;

  // gfx_fitted.cpp
  /// Whether `im`, drawn at `k` output pixels per pixel, is drawn from a copy
  /// scaled once (a large picture in a window of the software renderer).
  bool fits_in_window(const detail::GfxImage& im, double k) const;
  /// The copy of `im` scaled by `k`, made on first use or when `k` or the
  /// filtering changed; null when it cannot be made.
  SDL_Texture* fitted_texture(detail::GfxImage& im, double k);
  /// Draws the visible part of `im` from that copy with its corner at
  /// (dx, dy) of the pass; false when the copy cannot be made.
  bool draw_fitted(detail::GfxImage& im, double dx, double dy, double k, double alpha);
  /// In a software-rendered window: the piece `src` of a sprite's surface
  /// scaled once to the output size of `dst`, made on the second frame it is
  /// drawn at that size (a size seen once may be a moment of an animation);
  /// null to scale it as it is drawn.
  SDL_Texture* fitted_piece(SDL_Surface* surf, SDL_Texture* tex, const SDL_Rect& src,
                            const SDL_FRect& dst, SDL_Rect& piece);
  /// Lets go of pieces no frame has drawn for a while.
  void age_fitted_pieces();
  void drop_fitted_pieces();
  struct FitPiece {
    SDL_Texture* tex = nullptr;
    long long last = -1;  ///< the frame that last drew it
    std::size_t bytes = 0;
  };
  /// Sprite texture, piece, output size and filtering -> its scaled copy.
  std::map<std::tuple<SDL_Texture*, int, int, int, int, int, int, bool>, FitPiece> fit_pieces;
  std::size_t fit_piece_bytes = 0;
  long long frame_no = 0;

  // gfx_output.cpp
  /// The last finished frame: the headless surface, or the desktop's read-back.
  SDL_Surface* frame() const;
  /// Where the centre of pixel (x, y) of the W x H area lies in frame().
  SDL_Point frame_point(int x, int y) const;

  // gfx_sprites.cpp
  detail::GfxSprite* sprite_at(int id);
  /// The pixels to draw, decoded now if loading only read the size; a file
  /// that then fails is reported and the sprite becomes a stand-in.
  SDL_Surface* sprite_surface(detail::GfxSprite& s);
  /// The same for an image; null (drawn as nothing) when it fails.
  SDL_Surface* image_surface(detail::GfxImage& im);
  /// Lets go of an image's textures (its scaled copy too) and pixels.
  void release_image(detail::GfxImage& im);
  void read_manifest();
  /// Copies the frame piece src to the screen rectangle (x, y, w, h).
  /// A sprite's copy passes its surface, so a window can keep the piece scaled.
  void copy(SDL_Texture* tex, const SDL_Rect& src, double x, double y, double w, double h, Rgb tint,
            double alpha, SDL_Surface* sprite_surf = nullptr);

  // gfx_text.cpp
  detail::GfxFont* font_for(FontId id);
  void read_fonts();
  /// The line rendered white at `quarter_px` / 4 pixels high (0: the base size).
  const detail::TextTex* text_texture(FontId id, const std::string& line, int quarter_px);
  void drop_text_cache();
  void close_fonts();
};

}  // namespace ok

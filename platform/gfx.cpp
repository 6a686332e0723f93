// Gfx set-up, passes, drawing state, primitives and frame read-back.
#include "platform/gfx.h"

#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "platform/detail/gfx_impl.h"

namespace ok {
using detail::alpha8;
using detail::edge;

// ---------------------------------------------------------------- Impl helpers

bool Gfx::Impl::make_target(std::string* error) {
  // The old renderer must be gone by now, since it draws into this surface; remake_target() sees
  // to that order.
  if (target) SDL_FreeSurface(target);
  // An output size of zero or less falls back to the drawing area's own size, and then no scaling
  // is set up below.
  const int ow = out_w > 0 ? out_w : w, oh = out_h > 0 ? out_h : h;
  target = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!target) {
    if (error) *error = std::string("cannot create the drawing surface: ") + SDL_GetError();
    return false;
  }
  ren = SDL_CreateSoftwareRenderer(target);
  if (!ren) {
    if (error) *error = std::string("cannot create the software renderer: ") + SDL_GetError();
    return false;
  }
  chosen = {"software", "headless: an offscreen surface"};
  // Scaled and letterboxed as the desktop scales the area into its window.
  if (ow != w || oh != h) SDL_RenderSetLogicalSize(ren, w, h);
  // Measured after the logical size is set, because the letterbox depends on it.
  area = detail::area_on_output(ren);
  SDL_SetRenderDrawBlendMode(ren, SDL_BLENDMODE_BLEND);
  return true;
}

// Only textures go; the surfaces of sprites and images stay, so texture_of() can build the
// textures again. The layer's size is zeroed along with it, and aim_at_layer() then makes a new
// one.
void Gfx::Impl::destroy_textures() {
  for (auto& s : sprites)
    if (s.tex) {
      destroy_texture(s.tex);
      s.tex = nullptr;
    }
  for (auto& [id, img] : images)
    for (SDL_Texture** t : {&img.tex, &img.fit})
      if (*t) destroy_texture(*t);
  drop_text_cache();
  drop_fitted_pieces();
  for (SDL_Texture** t : {&layer, &layer_half})
    if (*t) destroy_texture(*t);
  layer_w = layer_h = 0;
}

// The kept layer's key holds texture addresses. A later texture could be given the address of this
// one and make an outdated key match, so the kept layer is given up here.
void Gfx::Impl::destroy_texture(SDL_Texture*& tex) {
  SDL_DestroyTexture(tex);
  tex = nullptr;
  layer_kept = false;
}

// While draw_layer() probes, the render_ functions append what they would draw to this buffer
// instead of drawing it. Equal bytes then stand for an equal picture.
void Gfx::Impl::probe(const void* p, std::size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  probe_bytes.insert(probe_bytes.end(), b, b + n);
}

// Tint, opacity, blend and scale mode live in the texture and not in the call, so they are read
// back and added. Otherwise the same texture in another tint would pass for unchanged.
void Gfx::Impl::probe_texture(SDL_Texture* tex) {
  probe(&tex, sizeof tex);
  if (!tex) return;
  Uint8 m[4] = {};
  SDL_GetTextureColorMod(tex, &m[0], &m[1], &m[2]);
  SDL_GetTextureAlphaMod(tex, &m[3]);
  SDL_BlendMode bm{};
  SDL_GetTextureBlendMode(tex, &bm);
  SDL_ScaleMode sm{};
  SDL_GetTextureScaleMode(tex, &sm);
  const int modes[2] = {static_cast<int>(bm), static_cast<int>(sm)};
  probe(m, sizeof m);
  probe(modes, sizeof modes);
}

// Each kind of call starts its bytes with a number of its own, here 1, followed by its counts, so
// that two different series of calls do not run together into the same bytes. A missing index list
// is written as -1.
void Gfx::Impl::render_geometry(const SDL_Vertex* v, int n, const int* idx, int ni) {
  if (!probing) {
    SDL_RenderGeometry(ren, nullptr, v, n, idx, ni);
    return;
  }
  SDL_BlendMode bm{};
  SDL_GetRenderDrawBlendMode(ren, &bm);
  const int head[4] = {1, static_cast<int>(bm), n, idx ? ni : -1};
  probe(head, sizeof head);
  probe(v, sizeof *v * static_cast<std::size_t>(n));
  if (idx) probe(idx, sizeof *idx * static_cast<std::size_t>(ni));
}

void Gfx::Impl::render_copy(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst) {
  if (!probing) {
    SDL_RenderCopyF(ren, tex, src, &dst);
    return;
  }
  // The second number tells whether a source rectangle follows, which keeps a whole-texture copy
  // apart from a partial one.
  const int head[2] = {2, src ? 1 : 0};
  probe(head, sizeof head);
  probe_texture(tex);
  if (src) probe(src, sizeof *src);
  probe(&dst, sizeof dst);
}

void Gfx::Impl::render_copy_ex(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst,
                               double ang, SDL_FPoint centre, SDL_RendererFlip flip) {
  if (!probing) {
    SDL_RenderCopyExF(ren, tex, src, &dst, ang, &centre, flip);
    return;
  }
  const int head[3] = {3, src ? 1 : 0, static_cast<int>(flip)};
  probe(head, sizeof head);
  probe_texture(tex);
  if (src) probe(src, sizeof *src);
  probe(&dst, sizeof dst);
  probe(&ang, sizeof ang);
  probe(&centre, sizeof centre);
}

// The colour and blend mode were set on the renderer beforehand, so a probe has to ask for them;
// the rectangle alone would not show a change of colour.
void Gfx::Impl::render_fill(const SDL_FRect& r) {
  if (!probing) {
    SDL_RenderFillRectF(ren, &r);
    return;
  }
  Uint8 c[4] = {};
  SDL_GetRenderDrawColor(ren, &c[0], &c[1], &c[2], &c[3]);
  SDL_BlendMode bm{};
  SDL_GetRenderDrawBlendMode(ren, &bm);
  const int head[2] = {4, static_cast<int>(bm)};
  probe(head, sizeof head);
  probe(c, sizeof c);
  probe(&r, sizeof r);
}

void Gfx::Impl::render_lines(const SDL_Point* p, int n) {
  if (!probing) {
    SDL_RenderDrawLines(ren, p, n);
    return;
  }
  Uint8 c[4] = {};
  SDL_GetRenderDrawColor(ren, &c[0], &c[1], &c[2], &c[3]);
  SDL_BlendMode bm{};
  SDL_GetRenderDrawBlendMode(ren, &bm);
  const int head[3] = {5, static_cast<int>(bm), n};
  probe(head, sizeof head);
  probe(c, sizeof c);
  probe(p, sizeof *p * static_cast<std::size_t>(n));
}

// A name is reported once, however often its asset is asked for: insert() says whether it was new.
void Gfx::Impl::report(const std::string& name) {
  if (!reported.insert(name).second) return;
  failures.push_back(name);
  std::fprintf(stderr, "orbitkick: asset %s missing or corrupt, drawing a stand-in\n",
               name.c_str());
}

DrawRecord Gfx::Impl::rec(DrawRecord::Kind kind) const {
  DrawRecord r;
  r.kind = kind;
  r.color = col;
  r.alpha = alpha;
  r.overlay = xf.overlay;
  return r;
}

// Coordinates are stored after the pass's transform, so records of both passes share screen units.
// A triangle keeps only its first two corners here.
void Gfx::Impl::record_shape(DrawRecord::Kind kind, double x1, double y1, double x2, double y2,
                             bool outline) {
  if (!recording) return;
  DrawRecord r = rec(kind);
  r.x = xf.x(x1), r.y = xf.y(y1), r.x2 = xf.x(x2), r.y2 = xf.y(y2);
  r.outline = outline;
  records.push_back(std::move(r));
}

// The given tint and opacity replace the current drawing colour and alpha that rec() filled in.
// The position is left to the caller.
DrawRecord Gfx::Impl::sprite_rec(const detail::GfxSprite& s, int frame, Rgb tint,
                                 double opacity) const {
  DrawRecord r = rec(DrawRecord::Kind::Sprite);
  r.name = s.name;
  r.frame = frame;
  r.color = tint;
  r.alpha = opacity;
  return r;
}

void Gfx::Impl::use_draw_colour() {
  const Uint8 a = alpha8(alpha);
  SDL_SetRenderDrawColor(ren, col.r, col.g, col.b, a);
  // Opaque fills skip the blend arithmetic (much cheaper in the software renderer).
  SDL_SetRenderDrawBlendMode(ren, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

// How many output pixels one screen unit covers, by the larger of the two axes. Callers divide by
// it, so it never reaches zero; without a renderer it is 1.
double Gfx::Impl::out_scale() const {
  float sx = 1, sy = 1;
  if (ren) SDL_RenderGetScale(ren, &sx, &sy);
  return std::max(1e-6, double(std::max(sx, sy)));
}

// One pixel of the finished frame, in screen units, also while a finer layer is the target. With 2
// output pixels per unit and a layer of factor 4 the scale is 8, and 4 / 8 gives 0.5, the same as
// 1 / 2 without the layer.
double Gfx::Impl::frame_px() const {
  return layer_f / out_scale();
}

// Rounds the edges and not the size, so two rectangles that share an edge share its pixel too and
// leave neither gap nor overlap. Edges on pixels 2 and 6 at scale 2 return x 1.0625 and width
// 2.0625; the renderer scales these to 2.125 and 4.125 and cuts them to 2 and 4.
SDL_FRect Gfx::Impl::out_rect(double x1, double y1, double x2, double y2, bool at_least_1) const {
  float sx = 1, sy = 1;
  SDL_RenderGetScale(ren, &sx, &sy);
  const int ix1 = edge(x1 * sx), iy1 = edge(y1 * sy);
  int ix2 = edge(x2 * sx), iy2 = edge(y2 * sy);
  if (at_least_1) {
    ix2 = std::max(ix1 + 1, ix2);
    iy2 = std::max(iy1 + 1, iy2);
  }
  // A rectangle that rounds to nothing comes back empty, unless the caller asked for at least one
  // pixel.
  if (ix2 <= ix1 || iy2 <= iy1) return {0, 0, 0, 0};
  // The renderer scales and then cuts to whole pixels: an eighth of a pixel
  // in keeps float error from moving an edge back by one.
  auto at = [](int e, float s) { return float((e + (e < 0 ? -0.125 : 0.125)) / s); };
  return {at(ix1, sx), at(iy1, sy), float((ix2 - ix1 + 0.125) / sx),
          float((iy2 - iy1 + 0.125) / sy)};
}

// Takes its corners in either order, so a mirrored transform still fills. Only a rectangle of
// exactly no width or height is dropped.
void Gfx::Impl::fill_px(double x1, double y1, double x2, double y2) {
  if (x1 == x2 || y1 == y2) return;
  // A thin rectangle in a zoomed-out view still shows as one pixel.
  const SDL_FRect r =
      out_rect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), true);
  render_fill(r);
}

// A fan of triangles round the centre, so every point of the outline must be in straight sight of
// it. Four points give 0 1 2, 0 2 3, 0 3 4 and 0 4 1, where the modulo closes the last one.
void Gfx::Impl::polygon_fill(const std::vector<SDL_FPoint>& pts, SDL_FPoint centre) {
  if (pts.size() < 3) return;
  const Uint8 a = alpha8(alpha);
  const SDL_Color c{col.r, col.g, col.b, a};
  std::vector<SDL_Vertex> v;
  v.reserve(pts.size() + 1);
  v.push_back({centre, c, {0, 0}});
  for (const auto& p : pts) v.push_back({p, c, {0, 0}});
  std::vector<int> idx;
  idx.reserve(pts.size() * 3);
  const int n = static_cast<int>(pts.size());
  for (int i = 0; i < n; ++i) {
    idx.push_back(0);
    idx.push_back(1 + i);
    idx.push_back(1 + (i + 1) % n);
  }
  SDL_SetRenderDrawBlendMode(ren, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  render_geometry(v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

// Coordinates are floored and not cast, since a cast would pull -0.5 to pixel 0 instead of -1. A
// closed line repeats its first point at the end.
void Gfx::Impl::polyline(const std::vector<SDL_FPoint>& pts, bool closed) {
  if (pts.size() < 2) return;
  std::vector<SDL_Point> p;
  p.reserve(pts.size() + 1);
  for (const auto& q : pts)
    p.push_back({static_cast<int>(std::floor(q.x)), static_cast<int>(std::floor(q.y))});
  if (closed) p.push_back(p.front());
  use_draw_colour();
  render_lines(p.data(), static_cast<int>(p.size()));
}

// Screen-space line through pixel centres; thick lines become a quad.
void Gfx::Impl::line_px(double x1, double y1, double x2, double y2, double width) {
  // The margin above 1 keeps a line of width 1 thin when scaling adds a small float error.
  if (width <= 1.01) {
    use_draw_colour();
    const SDL_Point p[2] = {{static_cast<int>(std::floor(x1)), static_cast<int>(std::floor(y1))},
                            {static_cast<int>(std::floor(x2)), static_cast<int>(std::floor(y2))}};
    render_lines(p, 2);
    return;
  }
  const double dx = x2 - x1, dy = y2 - y1;
  const double len = std::hypot(dx, dy);
  // A thick line without length has no direction to widen across, so it draws nothing.
  if (len <= 0) return;
  // Half the width at right angles to the line. From (0, 0) to (10, 0) at width 4 this is (0, 2),
  // and the quad reaches from y -2 to y 2.
  const double nx = -dy / len * width / 2, ny = dx / len * width / 2;
  const Uint8 a = alpha8(alpha);
  const SDL_Color c{col.r, col.g, col.b, a};
  auto fp = [](double x, double y) { return SDL_FPoint{float(x), float(y)}; };
  const SDL_Vertex v[4] = {{fp(x1 + nx, y1 + ny), c, {0, 0}},
                           {fp(x2 + nx, y2 + ny), c, {0, 0}},
                           {fp(x2 - nx, y2 - ny), c, {0, 0}},
                           {fp(x1 - nx, y1 - ny), c, {0, 0}}};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_SetRenderDrawBlendMode(ren, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  render_geometry(v, 4, idx, 6);
}

// Builds the texture on its first use and then returns the stored one. After a failure tex stays
// null, so the next call tries again.
SDL_Texture* Gfx::Impl::texture_of(SDL_Surface* surf, SDL_Texture*& tex) {
  if (tex || !surf || !ren) return tex;
  tex = SDL_CreateTextureFromSurface(ren, surf);
  if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  return tex;
}

void Gfx::Impl::apply_scale_mode(SDL_Texture* tex) const {
  // Pictures are filtered unless told otherwise: planets are drawn far below
  // their size. The smoothing switch is about vector shapes (see draw_circle).
  SDL_SetTextureScaleMode(tex, filter ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

// ---------------------------------------------------------------- life cycle

namespace {

// Part of a window at (x, y) of size w x h lies on a connected display, so a
// position kept from a monitor since unplugged does not hide the window.
bool on_some_display(int x, int y, int w, int h) {
  const SDL_Rect win{x, y, w, h};
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect d, both;
    // A sliver does not count: a window 1920 wide at x -1900 shows only 20 columns on a display
    // that starts at 0 and is turned down.
    if (SDL_GetDisplayBounds(i, &d) == 0 && SDL_IntersectRect(&win, &d, &both) && both.w >= 64 &&
        both.h >= 64)
      return true;
  }
  return false;
}

}  // namespace

Gfx::Gfx() : impl_(std::make_unique<Impl>()) {}
Gfx::~Gfx() {
  shutdown();
}

bool Gfx::init(const GfxConfig& cfg, std::string* error) {
  // Starting from an empty state lets init be called again with another configuration. Later
  // failures undo through the same shutdown().
  shutdown();
  auto& I = *impl_;
  I.cfg = cfg;
  I.w = std::max(1, cfg.width);
  I.h = std::max(1, cfg.height);
  // This has to be in the environment before SDL starts video. A driver the user has already
  // chosen stays.
  if (cfg.headless && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  I.video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  // Headless drawing goes to a surface in memory, so it carries on without video; a window cannot.
  if (!I.video && !cfg.headless) {
    if (error) *error = std::string("cannot start video: ") + SDL_GetError();
    return false;
  }
  IMG_Init(IMG_INIT_PNG);
  I.ttf = TTF_Init() == 0;
  if (!I.ttf) std::fprintf(stderr, "orbitkick: fonts unavailable: %s\n", TTF_GetError());

  if (cfg.headless) {
    if (!I.make_target(error)) {
      shutdown();
      return false;
    }
  } else {
    const WindowGeometry& wg = cfg.window;
    int wx = SDL_WINDOWPOS_CENTERED, wy = SDL_WINDOWPOS_CENTERED;
    // The kept position is used only when both coordinates are known and enough of the window
    // would show; otherwise it is centred.
    if (wg.x && wg.y && on_some_display(*wg.x, *wg.y, wg.w, wg.h)) {
      wx = *wg.x;
      wy = *wg.y;
    }
    I.win = SDL_CreateWindow(
        cfg.title.c_str(), wx, wy, std::max(1, wg.w), std::max(1, wg.h),
        SDL_WINDOW_RESIZABLE | (wg.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (!I.win) {
      if (error) *error = std::string("cannot open the window: ") + SDL_GetError();
      shutdown();
      return false;
    }
    if (SDL_Surface* icon = IMG_Load((cfg.asset_dir / "icon.png").c_str())) {
      SDL_SetWindowIcon(I.win, icon);
      SDL_FreeSurface(icon);
    }
    if (!I.make_window_renderer(error)) {
      shutdown();
      return false;
    }
    SDL_RendererInfo info{};
    // draw_layer() reads this flag to use coarser drawing while the view moves in a
    // software-rendered window.
    I.soft_window = SDL_GetRendererInfo(I.ren, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    SDL_RenderSetLogicalSize(I.ren, I.w, I.h);
    SDL_SetRenderDrawBlendMode(I.ren, SDL_BLENDMODE_BLEND);
  }
  I.xf = {};
  I.up = true;
  return true;
}

// The order matters: textures go before their renderer, the renderer before the window or surface
// it draws to, and fonts before the font library. Handles are cleared as they go, so a second
// call, such as the destructor's, frees nothing twice.
void Gfx::shutdown() {
  auto& I = *impl_;
  I.destroy_textures();
  I.close_fonts();
  for (auto& s : I.sprites)
    if (s.surf) SDL_FreeSurface(s.surf);
  I.sprites.clear();
  I.sprite_ids.clear();
  for (auto& [id, img] : I.images) I.release_image(img);
  I.images.clear();
  if (I.decoded.surf) SDL_FreeSurface(I.decoded.surf);
  I.decoded = {};
  if (I.ren) SDL_DestroyRenderer(I.ren);
  I.ren = nullptr;
  if (I.win) SDL_DestroyWindow(I.win);
  I.win = nullptr;
  if (I.target) SDL_FreeSurface(I.target);
  I.target = nullptr;
  if (I.kept) SDL_FreeSurface(I.kept);
  I.kept = nullptr;
  if (I.ttf) TTF_Quit();
  I.ttf = false;
  if (I.video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  I.video = false;
  I.manifest_read = false;
  I.manifest.clear();
  I.fonts_read = false;
  I.up = false;
}

bool Gfx::headless() const {
  return !impl_->win;
}
int Gfx::width() const {
  return impl_->w;
}
int Gfx::height() const {
  return impl_->h;
}

// In a window only the logical size changes and SDL scales the new area into it. The headless
// surface has the size built in and must be made again, which also discards its picture.
void Gfx::resize(int w, int h) {
  auto& I = *impl_;
  w = std::max(1, w);
  h = std::max(1, h);
  if (w == I.w && h == I.h) return;
  I.w = w;
  I.h = h;
  if (!I.up) return;
  if (I.win) {
    SDL_RenderSetLogicalSize(I.ren, w, h);
    return;
  }
  I.remake_target();
}

void Gfx::Impl::remake_target() {
  // The software renderer is bound to its surface: textures go with it and
  // are rebuilt from the kept surfaces on their next use.
  destroy_textures();
  // The renderer goes before make_target() frees its surface. If no new one can be made ren stays
  // null, and the drawing calls then only record.
  if (ren) SDL_DestroyRenderer(ren);
  ren = nullptr;
  std::string err;
  if (!make_target(&err)) std::fprintf(stderr, "orbitkick: %s\n", err.c_str());
}

// ---------------------------------------------------------------- state

void Gfx::set_color(Rgb c) {
  impl_->col = c;
}
Rgb Gfx::color() const {
  return impl_->col;
}
void Gfx::set_alpha(double a) {
  impl_->alpha = std::clamp(a, 0.0, 1.0);
}
double Gfx::alpha() const {
  return impl_->alpha;
}
void Gfx::set_circle_precision(int segments) {
  // Fewer than 3 sides would enclose nothing.
  impl_->circle_segments = std::clamp(segments, 3, 256);
}
int Gfx::circle_precision() const {
  return impl_->circle_segments;
}
void Gfx::set_texture_filtering(bool on) {
  impl_->filter = on;
}

// Vector shapes read the flag at each draw, while SDL reads the hint when a texture is created, so
// existing textures do not change with it.
void Gfx::set_smoothing(bool on) {
  impl_->smooth = on;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, on ? "linear" : "nearest");
}
void Gfx::flush_texture_cache() {
  impl_->destroy_textures();
}
// When off, shapes are still recorded but not drawn; draw_layer() uses this to make records
// without touching the picture.
void Gfx::set_rasterize(bool on) {
  impl_->raster = on;
}
bool Gfx::rasterize() const {
  return impl_->raster;
}
void Gfx::set_recording(bool on) {
  impl_->recording = on;
}
const std::vector<DrawRecord>& Gfx::records() const {
  return impl_->records;
}
void Gfx::set_keep_frames(bool on) {
  impl_->keep_frames = on;
}

// In a window the last frame is put back from the kept copy, or black if there is none, before
// over() draws on it. The headless surface still holds its last frame and is drawn on directly.
void Gfx::redraw_over(const std::function<void()>& over) {
  auto& I = *impl_;
  if (!I.raster || !I.ren) return;
  if (I.win) {
    SDL_SetRenderDrawBlendMode(I.ren, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(I.ren, 0, 0, 0, 255);
    SDL_RenderClear(I.ren);
    if (SDL_Texture* tex = I.kept ? SDL_CreateTextureFromSurface(I.ren, I.kept) : nullptr) {
      SDL_RenderCopy(I.ren, tex, nullptr, nullptr);
      SDL_DestroyTexture(tex);
    }
  }
  I.xf = {};
  over();
  if (I.win)
    SDL_RenderPresent(I.ren);
  else
    SDL_RenderFlush(I.ren);
}

bool Gfx::ready() const {
  return impl_->up;
}

void Gfx::hand_over(Gfx& to) {
  // After the swap below this object holds what "to" held, so that is emptied first. The renderer,
  // window and sprites then belong to "to", and this object is left shut down.
  to.shutdown();
  // Sprites and the decoded picture stay (their textures belong to the
  // renderer, which goes along); run-time images belong to the game that
  // loaded them, so the next one numbers its own from 1 again.
  auto& I = *impl_;
  for (auto& [id, img] : I.images) I.release_image(img);
  I.images.clear();
  I.next_image = 1;
  std::swap(impl_, to.impl_);
}

// ---------------------------------------------------------------- passes

void Gfx::begin_frame(Rgb clear) {
  auto& I = *impl_;
  // Records, transform and frame count start afresh even when nothing is rasterized.
  I.records.clear();
  I.xf = {};
  ++I.frame_no;
  I.age_fitted_pieces();
  if (!I.raster || !I.ren) return;
  // Without blending, the clear colour replaces the old frame outright.
  SDL_SetRenderDrawBlendMode(I.ren, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(I.ren, clear.r, clear.g, clear.b, 255);
  SDL_RenderClear(I.ren);
}

// Scales by port over view: a view 320 wide shown in a port 640 wide gives 2. A disabled view, or
// one without size, keeps the default transform but still counts as the world pass in the records.
void Gfx::begin_world_pass(const View& view) {
  auto& I = *impl_;
  I.xf = {};
  I.xf.overlay = false;
  if (!view.enabled || view.w <= 0 || view.h <= 0) return;
  I.xf.ox = view.x;
  I.xf.oy = view.y;
  I.xf.sx = view.port_w / view.w;
  I.xf.sy = view.port_h / view.h;
}

void Gfx::begin_overlay_pass() {
  impl_->xf = {};
}

// On failure w and h are left as they were. A window whose display is unknown is measured by
// display 0.
bool Gfx::display_size(int& w, int& h) const {
  const auto& I = *impl_;
  if (!I.win) return false;
  SDL_DisplayMode mode;
  const int index = SDL_GetWindowDisplayIndex(I.win);
  if (SDL_GetDesktopDisplayMode(index < 0 ? 0 : index, &mode) != 0 || mode.w <= 0 || mode.h <= 0)
    return false;
  w = mode.w;
  h = mode.h;
  return true;
}

// The result starts from the configured geometry, so without a window, or in full screen, the
// configured position and size are what comes back.
WindowGeometry Gfx::window_geometry() const {
  const auto& I = *impl_;
  WindowGeometry g = I.cfg.window;
  if (!I.win) return g;
  g.fullscreen = (SDL_GetWindowFlags(I.win) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  // A full-screen window reports the display's size; keep the windowed one.
  if (!g.fullscreen) {
    int x = 0, y = 0;
    SDL_GetWindowPosition(I.win, &x, &y);
    SDL_GetWindowSize(I.win, &g.w, &g.h);
    g.x = x;
    g.y = y;
  }
  return g;
}

void Gfx::toggle_fullscreen() {
  auto& I = *impl_;
  if (!I.win) return;
  const bool full = (SDL_GetWindowFlags(I.win) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(I.win, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// ---------------------------------------------------------------- primitives

void Gfx::draw_rect(double x1, double y1, double x2, double y2, bool outline) {
  auto& I = *impl_;
  // Corners may come in any order; the edge arithmetic below needs them sorted.
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  const auto& t = I.xf;
  // Recorded before the raster check, so records do not depend on whether pixels are drawn.
  I.record_shape(DrawRecord::Kind::Rect, x1, y1, x2, y2, outline);
  if (!I.raster || !I.ren || alpha8(I.alpha) == 0) return;
  I.use_draw_colour();
  // A rectangle covers its edge pixels: room span [x1, x2 + 1).
  if (!outline) {
    // A rectangle from 2 to 4 fills the span from 2 to 5, three units wide.
    I.fill_px(t.x(x1), t.y(y1), t.x(x2 + 1), t.y(y2 + 1));
    return;
  }
  // Four strips that never overlap, so a translucent outline is even.
  I.fill_px(t.x(x1), t.y(y1), t.x(x2 + 1), t.y(y1 + 1));
  // For a rectangle one row high the top strip is already the bottom one, and drawing it again
  // would darken a translucent outline.
  if (y2 > y1) I.fill_px(t.x(x1), t.y(y2), t.x(x2 + 1), t.y(y2 + 1));
  // The sides fill only the rows between top and bottom. From y 0 to y 1 there are none, and from
  // 0 to 2 there is one.
  if (y2 - y1 >= 2) {
    I.fill_px(t.x(x1), t.y(y1 + 1), t.x(x1 + 1), t.y(y2));
    if (x2 > x1) I.fill_px(t.x(x2), t.y(y1 + 1), t.x(x2 + 1), t.y(y2));
  }
}

namespace {
constexpr double kRoundRadius = 6;
constexpr double kPi = std::numbers::pi;

// Corner arcs of the rounded rectangle [x1, x2] x [y1, y2], clockwise from the top-left.
std::vector<std::pair<double, double>> round_rect_path(double x1, double y1, double x2, double y2,
                                                       double r) {
  std::vector<std::pair<double, double>> p;
  constexpr int kSteps = 4;
  // Corner centres in the order top-left, top-right, bottom-right, bottom-left. Screen y grows
  // downwards, so an angle rising from pi runs clockwise from the left edge to the top.
  const double cx[4] = {x1 + r, x2 - r, x2 - r, x1 + r};
  const double cy[4] = {y1 + r, y1 + r, y2 - r, y2 - r};
  for (int c = 0; c < 4; ++c) {
    const double a0 = kPi + c * kPi / 2;
    // Both ends of each arc are included, which makes 5 points a corner and 20 in all; the
    // straight sides are the gaps between one arc's end and the next one's start.
    for (int i = 0; i <= kSteps; ++i) {
      const double a = a0 + (kPi / 2) * i / kSteps;
      p.emplace_back(cx[c] + r * std::cos(a), cy[c] + r * std::sin(a));
    }
  }
  return p;
}
}  // namespace

void Gfx::draw_roundrect(double x1, double y1, double x2, double y2, bool outline) {
  auto& I = *impl_;
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  const auto& t = I.xf;
  I.record_shape(DrawRecord::Kind::RoundRect, x1, y1, x2, y2, outline);
  if (!I.raster || !I.ren || alpha8(I.alpha) == 0) return;
  std::vector<SDL_FPoint> pts;
  if (!outline) {
    // Same coverage as draw_rect: the room span [x1, x2 + 1).
    const double r = std::min({kRoundRadius, (x2 + 1 - x1) / 2, (y2 + 1 - y1) / 2});
    for (auto [px, py] : round_rect_path(x1, y1, x2 + 1, y2 + 1, r))
      pts.push_back({float(t.x(px)), float(t.y(py))});
    // The fan starts at the middle of the filled span, from which the whole convex outline can be
    // seen.
    I.polygon_fill(pts, {float(t.x((x1 + x2 + 1) / 2)), float(t.y((y1 + y2 + 1) / 2))});
    return;
  }
  // The outline runs through the centres of the edge pixels.
  const double r = std::min({kRoundRadius, (x2 - x1) / 2, (y2 - y1) / 2});
  for (auto [px, py] : round_rect_path(x1 + 0.5, y1 + 0.5, x2 + 0.5, y2 + 0.5, r))
    pts.push_back({float(t.x(px)), float(t.y(py))});
  I.polyline(pts, true);
}

void Gfx::draw_circle(double x, double y, double r, bool outline) {
  auto& I = *impl_;
  const auto& t = I.xf;
  if (I.recording) {
    DrawRecord rc = I.rec(DrawRecord::Kind::Circle);
    // The record keeps the centre and the point one radius right of and below it, so the drawn
    // radius can be read from the difference.
    rc.x = t.x(x), rc.y = t.y(y), rc.x2 = t.x(x + r), rc.y2 = t.y(y + r);
    rc.outline = outline;
    I.record(std::move(rc));
  }
  if (!I.raster || !I.ren || alpha8(I.alpha) == 0 || r <= 0) return;
  const int n = I.circle_segments;
  std::vector<SDL_FPoint> pts;
  pts.reserve(n);
  const double off = outline ? 0.5 : 0;  // outlines through pixel centres
  for (int i = 0; i < n; ++i) {
    const double a = 2 * kPi * i / n;
    pts.push_back({float(t.x(x + off + r * std::cos(a))), float(t.y(y + off + r * std::sin(a)))});
  }
  if (outline) {
    I.polyline(pts, true);
    return;
  }
  I.polygon_fill(pts, {float(t.x(x)), float(t.y(y))});
  if (I.smooth) {
    // Anti-aliased edge: a ring a pixel of the frame wide fading from the fill to nothing.
    const SDL_Color in{I.col.r, I.col.g, I.col.b, alpha8(I.alpha)};
    const SDL_Color outc{I.col.r, I.col.g, I.col.b, 0};
    // The ring is added in room units before the transform, so a frame pixel is divided by the
    // view's scale: at scale 2 a pixel one unit wide becomes 0.5. The lower bound avoids a
    // division by zero.
    const double grow = I.frame_px() / std::max(1e-6, std::max(std::fabs(t.sx), std::fabs(t.sy)));
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    v.reserve(2 * n);
    idx.reserve(6 * n);
    for (int i = 0; i < n; ++i) {
      const double a = 2 * kPi * i / n;
      const double c = std::cos(a), s = std::sin(a);
      // Inner and outer points alternate, so the points at angle i have the indices 2i and 2i + 1,
      // as the loop below expects.
      v.push_back({{float(t.x(x + r * c)), float(t.y(y + r * s))}, in, {0, 0}});
      v.push_back({{float(t.x(x + (r + grow) * c)), float(t.y(y + (r + grow) * s))}, outc, {0, 0}});
    }
    for (int i = 0; i < n; ++i) {
      // The modulo ties the last piece of the ring to the first, leaving no notch at angle 0.
      const int a0 = 2 * i, a1 = 2 * i + 1, b0 = 2 * ((i + 1) % n), b1 = b0 + 1;
      idx.insert(idx.end(), {a0, a1, b1, a0, b1, b0});
    }
    // An opaque fill has just turned blending off, and the fading ring needs it.
    SDL_SetRenderDrawBlendMode(I.ren, SDL_BLENDMODE_BLEND);
    I.render_geometry(v.data(), static_cast<int>(v.size()), idx.data(),
                      static_cast<int>(idx.size()));
  }
}

void Gfx::draw_line(double x1, double y1, double x2, double y2, double width) {
  auto& I = *impl_;
  const auto& t = I.xf;
  if (I.recording) {
    DrawRecord r = I.rec(DrawRecord::Kind::Line);
    r.x = t.x(x1), r.y = t.y(y1), r.x2 = t.x(x2), r.y2 = t.y(y2);
    // The width is recorded as given, unlike the coordinates, which are already transformed.
    r.xscale = r.yscale = width;
    I.record(std::move(r));
  }
  if (!I.raster || !I.ren || alpha8(I.alpha) == 0) return;
  // Whole coordinates name pixels: the line runs through their centres.
  const double sw = width * std::max(std::fabs(t.sx), std::fabs(t.sy));
  I.line_px(t.x(x1 + 0.5), t.y(y1 + 0.5), t.x(x2 + 0.5), t.y(y2 + 0.5), sw);
}

void Gfx::draw_triangle(double x1, double y1, double x2, double y2, double x3, double y3,
                        bool outline) {
  auto& I = *impl_;
  const auto& t = I.xf;
  I.record_shape(DrawRecord::Kind::Triangle, x1, y1, x2, y2, outline);
  if (!I.raster || !I.ren || alpha8(I.alpha) == 0) return;
  if (outline) {
    const double o = 0.5;
    I.polyline({{float(t.x(x1 + o)), float(t.y(y1 + o))},
                {float(t.x(x2 + o)), float(t.y(y2 + o))},
                {float(t.x(x3 + o)), float(t.y(y3 + o))}},
               true);
    return;
  }
  const Uint8 a = alpha8(I.alpha);
  const SDL_Color c{I.col.r, I.col.g, I.col.b, a};
  // Unlike the outline, the fill uses the corners exactly as given, so triangles built on a common
  // edge meet along it.
  const SDL_Vertex v[3] = {{{float(t.x(x1)), float(t.y(y1))}, c, {0, 0}},
                           {{float(t.x(x2)), float(t.y(y2))}, c, {0, 0}},
                           {{float(t.x(x3)), float(t.y(y3))}, c, {0, 0}}};
  SDL_SetRenderDrawBlendMode(I.ren, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  I.render_geometry(v, 3, nullptr, 0);
}

}  // namespace ok

namespace ok {

// Draws one quad for each segment, at fractional positions and without the half-unit shift of
// draw_line(). Consecutive quads are not joined, so a sharp bend shows a small notch on its outer
// side. The record keeps only the first and last point.
void Gfx::draw_path(const std::vector<std::pair<double, double>>& pts, double width, bool closed) {
  auto& I = *impl_;
  const auto& t = I.xf;
  if (pts.size() < 2) return;
  if (I.recording) {
    DrawRecord r = I.rec(DrawRecord::Kind::Line);
    r.x = t.x(pts.front().first), r.y = t.y(pts.front().second);
    r.x2 = t.x(pts.back().first), r.y2 = t.y(pts.back().second);
    r.xscale = r.yscale = width;
    I.record(std::move(r));
  }
  if (!I.raster || !I.ren || alpha8(I.alpha) == 0) return;
  // A line finer than an output pixel is drawn a pixel wide and as much
  // fainter; `px` is an output pixel in screen units.
  const double px = 1 / I.out_scale();
  const double raw = width * std::max(std::fabs(t.sx), std::fabs(t.sy));
  const double sw = std::max(px, raw);
  // With a pixel of 1 unit, a width of 0.25 is drawn 1 wide at a quarter of the opacity.
  const Uint8 a = alpha8(I.alpha * std::min(1.0, raw / px));
  const double feather = I.frame_px();
  const SDL_Color c{I.col.r, I.col.g, I.col.b, a};
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  // A closed path has one segment more, from the last point back to the first.
  const std::size_t n = pts.size(), segs = closed ? n : n - 1;
  v.reserve(segs * 4);
  idx.reserve(segs * 6);
  for (std::size_t i = 0; i < segs; ++i) {
    const double x1 = t.x(pts[i].first), y1 = t.y(pts[i].second);
    const double x2 = t.x(pts[(i + 1) % n].first), y2 = t.y(pts[(i + 1) % n].second);
    const double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
    // A repeated point gives a segment without length, and dividing by it would spoil the
    // vertices.
    if (len <= 0) continue;
    const double ux = -dy / len, uy = dx / len;
    const double nx = ux * sw / 2, ny = uy * sw / 2;
    // Indices start from the current vertex count and not from i, because skipped segments add no
    // vertices and feathered ones add eight.
    const int b = static_cast<int>(v.size());
    v.push_back({{float(x1 + nx), float(y1 + ny)}, c, {0, 0}});
    v.push_back({{float(x2 + nx), float(y2 + ny)}, c, {0, 0}});
    v.push_back({{float(x2 - nx), float(y2 - ny)}, c, {0, 0}});
    v.push_back({{float(x1 - nx), float(y1 - ny)}, c, {0, 0}});
    idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    if (!I.smooth) continue;
    // Anti-aliased sides: a pixel of the frame on each side fading to nothing.
    const SDL_Color none{c.r, c.g, c.b, 0};
    // The outer points lie on the same normal as the solid edge, one frame pixel further out, so
    // the fade runs straight across the line.
    const double fx = ux * (sw / 2 + feather), fy = uy * (sw / 2 + feather);
    const int e = static_cast<int>(v.size());
    v.push_back({{float(x1 + fx), float(y1 + fy)}, none, {0, 0}});
    v.push_back({{float(x2 + fx), float(y2 + fy)}, none, {0, 0}});
    v.push_back({{float(x2 - fx), float(y2 - fy)}, none, {0, 0}});
    v.push_back({{float(x1 - fx), float(y1 - fy)}, none, {0, 0}});
    // Two strips of two triangles each: b, e, e + 1, b + 1 on one side and b + 3, b + 2, e + 2, e
    // + 3 on the other. The ends of the line get no feather.
    idx.insert(idx.end(), {b, e, e + 1, b, e + 1, b + 1, b + 3, b + 2, e + 2, b + 3, e + 2, e + 3});
  }
  // Happens when all points coincide.
  if (idx.empty()) return;
  // The feather needs blending even when the line itself is opaque.
  SDL_SetRenderDrawBlendMode(I.ren,
                             a == 255 && !I.smooth ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  I.render_geometry(v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

// Makes the oversized layer the render target, creating it when missing or of another size.
// Factors from 4 up become 4 and smaller ones 2. On failure layer_f is not raised, and the caller
// goes on with the frame itself.
bool Gfx::Impl::aim_at_layer(int factor) {
  factor = factor >= 4 ? 4 : 2;
  // Finer than the output, not than the W x H area: the window may already
  // show each unit over several pixels.
  const SDL_FRect a = detail::area_on_output(ren);
  // An area of 1280 x 720 on the output at factor 4 gives a layer of 5120 x 2880 and a half layer
  // of 2560 x 1440.
  const int lw = static_cast<int>(std::lround(a.w)) * factor;
  const int lh = static_cast<int>(std::lround(a.h)) * factor;
  if (!layer || lw != layer_w || lh != layer_h) {
    for (SDL_Texture** t : {&layer, &layer_half})
      if (*t) destroy_texture(*t);
    layer = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, lw, lh);
    if (!layer) return false;  // no room for it: the shapes go straight to the frame
    layer_w = lw;
    layer_h = lh;
  }
  if (factor == 4 && !layer_half) {
    layer_half =
        SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, lw / 2, lh / 2);
    if (!layer_half) return false;
  }
  if (SDL_SetRenderTarget(ren, layer) != 0) return false;
  // The whole drawing area fills the layer, so drawing code keeps its usual coordinates and only
  // the pixels get finer.
  SDL_RenderSetScale(ren, float(lw) / float(w), float(lh) / float(h));
  layer_f = factor;
  return true;
}

void Gfx::Impl::show_layer(int factor) {
  // Each halving with linear filtering averages exactly two by two pixels.
  SDL_Texture* from = factor == 4 ? layer_half : layer;
  // Going back to the frame also brings back the frame's own scale, which out_rect() below reads;
  // the order of these steps matters.
  SDL_SetRenderTarget(ren, nullptr);
  // The layer replaces the pixels under it and is not mixed with them.
  SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(from, SDL_ScaleModeLinear);
  const SDL_FRect dst = out_rect(0, 0, w, h);
  SDL_RenderCopyF(ren, from, nullptr, &dst);
}

void Gfx::begin_layer(int factor) {
  auto& I = *impl_;
  I.layer_on = true;
  I.layer_f = 1;
  // With nothing to gain from a layer, shapes go straight to the frame; layer_f stays 1, which
  // tells end_layer() that there is nothing to copy.
  if (factor <= 1 || !I.raster || !I.ren) return;
  if (!I.aim_at_layer(factor)) {
    I.layer_f = 1;
    return;
  }
  // The layer starts opaque black and is later copied without blending, so it covers what the
  // frame held in that area. It belongs before anything that should stay visible there.
  SDL_SetRenderDrawColor(I.ren, 0, 0, 0, 255);
  SDL_RenderClear(I.ren);
  ++I.layers_drawn;
  I.layer_kept = false;  // drawn over: what draw_layer() kept is gone
}

void Gfx::end_layer() {
  auto& I = *impl_;
  // A call without a matching begin_layer() does nothing.
  if (!I.layer_on) return;
  I.layer_on = false;
  const int f = I.layer_f;
  I.layer_f = 1;
  if (f == 1) return;
  // Linear filtering reads two by two pixels, so shrinking by four in one go would skip most of
  // them. Factor 4 is therefore halved into layer_half here and halved again by show_layer().
  if (f == 4) {
    SDL_SetTextureBlendMode(I.layer, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(I.layer, SDL_ScaleModeLinear);
    SDL_RenderSetScale(I.ren, 1, 1);
    SDL_SetRenderTarget(I.ren, I.layer_half);
    SDL_RenderCopy(I.ren, I.layer, nullptr, nullptr);
  }
  I.show_layer(f);
}

// Runs draw first as a probe that only collects bytes, compares them with earlier ones and then
// draws, or shows the kept layer again. Since draw may run twice in one call, it must produce the
// same shapes each time and should have no other lasting effect.
void Gfx::draw_layer(int factor, const std::function<void()>& draw) {
  auto& I = *impl_;
  auto straight = [&] {
    begin_layer(1);
    draw();
    end_layer();
  };
  // Inside another layer, or with keeping turned off, the layer is simply drawn once.
  if (factor <= 1 || !I.raster || !I.ren || I.layer_on || !I.keep_layers) {
    begin_layer(factor);
    draw();
    end_layer();
    return;
  }
  // First only what it would draw, as bytes, from the state it starts in.
  const auto xf = I.xf;
  const Rgb col = I.col;
  const double alpha = I.alpha;
  const int sides = I.circle_segments;
  const bool smooth = I.smooth, filter = I.filter, recording = I.recording;
  auto restore = [&] {
    I.xf = xf, I.col = col, I.alpha = alpha, I.circle_segments = sides;
    I.smooth = smooth, I.filter = filter;
  };
  auto to_frame = [&] {
    I.layer_on = false;
    I.layer_f = 1;
    SDL_SetRenderTarget(I.ren, nullptr);
  };
  // The probe runs with the layer already as target, because the widths and edges of shapes depend
  // on its scale and would otherwise differ from the real drawing.
  I.layer_on = true;
  if (!I.aim_at_layer(factor)) {
    to_frame();
    straight();
    return;
  }
  I.probe_bytes.clear();
  // Factor and layer size lead the bytes, so a layer of another size never matches the kept one.
  const int head[3] = {I.layer_f, I.layer_w, I.layer_h};
  I.probe(head, sizeof head);
  I.probing = true;
  // The probe must not add records, or each shape would appear twice.
  I.recording = false;
  draw();
  I.probing = false;
  I.recording = recording;
  restore();
  // Changed now and on the frame before, the view is moving: a fine layer
  // each frame is too slow for a software-rendered window, so it gets the
  // feathered edges at factor 1 until the view rests. Headless and GPU
  // renderers draw the fine one every time.
  const bool changed = I.probe_bytes != I.last_probe;
  // In a software window, one change after a rest still gets a fine layer and a second in a row
  // goes straight. The first call without a change draws the fine layer, and the next one reuses
  // it.
  const bool moving = changed && I.last_changed && I.soft_window;
  I.last_changed = changed;
  if (changed) I.last_probe = I.probe_bytes;
  if (moving) {
    to_frame();
    straight();
    return;
  }
  if (I.layer_kept && I.probe_bytes == I.layer_key) {
    // The same drawing as the kept layer: only its records are made again.
    if (recording) {
      // With raster off each shape returns after making its record, so the kept pixels are not
      // touched.
      I.raster = false;
      draw();
      I.raster = true;
      restore();
    }
    I.layer_on = false;
    // For factor 4 layer_half still holds the first halving, so only the last copy is repeated.
    I.show_layer(I.layer_f);
    I.layer_f = 1;
    return;
  }
  SDL_SetRenderDrawColor(I.ren, 0, 0, 0, 255);
  SDL_RenderClear(I.ren);
  ++I.layers_drawn;
  draw();
  end_layer();
  // Swapped and not copied: probe_bytes is cleared before its next use anyway.
  I.layer_key.swap(I.probe_bytes);
  I.layer_kept = true;
}

long Gfx::layers_drawn() const {
  return impl_->layers_drawn;
}

void Gfx::set_keep_layers(bool on) {
  // Changing the setting either way drops the kept layer, so the next one is really drawn.
  impl_->keep_layers = on;
  impl_->layer_kept = false;
}

// Builds the gradient from rings, one for each stop, with colours running between them. The stops
// must be in rising order of t, and fewer than two draw nothing. fx and fy move the focus away
// from the centre, and the shift shrinks to nothing as t reaches 1.
void Gfx::draw_radial(double x, double y, double r, const std::vector<RadialStop>& stops, double fx,
                      double fy) {
  auto& I = *impl_;
  const auto& t = I.xf;
  if (I.recording) {
    DrawRecord rc = I.rec(DrawRecord::Kind::Circle);
    rc.x = t.x(x), rc.y = t.y(y), rc.x2 = t.x(x + r), rc.y2 = t.y(y + r);
    if (!stops.empty()) rc.color = stops.back().color;
    I.record(std::move(rc));
  }
  if (!I.raster || !I.ren || r <= 0 || stops.size() < 2) return;
  const int n = I.circle_segments;
  auto colour = [&](const RadialStop& s, double fade = 1) {
    return SDL_Color{s.color.r, s.color.g, s.color.b, alpha8(s.alpha * I.alpha * fade)};
  };
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  // Ring k: the stop's circle, its centre drawn from the focus to the true centre.
  auto ring = [&](double rt, double shift, SDL_Color c) {
    const double cx = x + fx * shift, cy = y + fy * shift;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * kPi * i / n;
      v.push_back(
          {{float(t.x(cx + rt * std::cos(a))), float(t.y(cy + rt * std::sin(a)))}, c, {0, 0}});
    }
  };
  // Centre vertex, then one ring per further stop.
  const double s0 = 1 - stops.front().t;
  v.push_back({{float(t.x(x + fx * s0)), float(t.y(y + fy * s0))}, colour(stops.front()), {0, 0}});
  // These indices name the first ring's points before they exist; the loop below adds them right
  // after the centre vertex.
  for (int i = 0; i < n; ++i) idx.insert(idx.end(), {0, 1 + i, 1 + (i + 1) % n});
  for (std::size_t k = 1; k < stops.size(); ++k) {
    const int base = static_cast<int>(v.size());
    ring(r * stops[k].t, 1 - stops[k].t, colour(stops[k]));
    // The first ring is already joined to the centre by the fan above; later rings are joined to
    // the one before.
    if (k == 1) continue;
    const int prev = base - n;
    for (int i = 0; i < n; ++i) {
      const int j = (i + 1) % n;
      idx.insert(idx.end(), {prev + i, base + i, base + j, prev + i, base + j, prev + j});
    }
  }
  if (I.smooth) {
    // Anti-aliased rim: one more pixel of the frame fading to nothing.
    const int rim = static_cast<int>(v.size()) - n;
    const double grow = I.frame_px() / std::max(1e-6, std::max(std::fabs(t.sx), std::fabs(t.sy)));
    ring(r + grow, 0, colour(stops.back(), 0));
    const int base = rim + n;
    for (int i = 0; i < n; ++i) {
      const int j = (i + 1) % n;
      idx.insert(idx.end(), {rim + i, base + i, base + j, rim + i, base + j, rim + j});
    }
  }
  // Stops may be translucent and the rim always is, so blending is on even at full alpha.
  SDL_SetRenderDrawBlendMode(I.ren, SDL_BLENDMODE_BLEND);
  I.render_geometry(v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

// Gives 1 outside a layer, and also inside one whose shapes go straight to the frame.
int Gfx::layer_factor() const {
  return impl_->layer_f;
}

}  // namespace ok

// Sprites from the asset folder (PNG strips indexed by sprites.ini) and
// images loaded at run time, with their stand-ins and failure reports.
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/detail/gfx_impl.h"
#include "platform/gfx.h"
#include "platform/reals.h"

namespace ok {

using detail::alpha8;
using detail::edge;
using detail::GfxSprite;

namespace {

constexpr int kStandInSize = 32;

// Converts to the drawing surface's format; frees the input.
SDL_Surface* to_argb(SDL_Surface* s) {
  // A null from a failed decode passes straight through, so callers test only the final result.
  if (!s) return nullptr;
  // Here the same surface comes back; otherwise the input is freed even if the conversion failed.
  // Either way the caller may use only the result.
  if (s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return c;
}

// Magenta and black squares: impossible to mistake for real art.
SDL_Surface* checker(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  const Uint32 mag = SDL_MapRGBA(s->format, 255, 0, 255, 255);
  const Uint32 blk = SDL_MapRGBA(s->format, 0, 0, 0, 255);
  const int cell = std::max(2, std::min(w, h) / 4);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) row[x] = ((x / cell + y / cell) % 2) ? blk : mag;
  }
  return s;
}

// The caller owns the result; null means the file could not be opened, decoded or converted. The 1
// makes IMG_Load_RW close the stream whether or not it succeeds.
SDL_Surface* decode(const std::filesystem::path& path) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  return rw ? to_argb(IMG_Load_RW(rw, 1)) : nullptr;
}

// The width and height a PNG's header gives; false for anything else. A
// run that rasterises nothing needs no more than that of a picture.
bool png_size(const std::filesystem::path& path, int& w, int& h) {
  // Just enough for the 8-byte signature, the header chunk's length and type, and the two 4-byte
  // sizes at offsets 16 and 20. A shorter file fails the read.
  unsigned char b[24];
  std::ifstream in(path, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return false;
  static constexpr unsigned char kHead[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                            0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  if (!std::equal(std::begin(kHead), std::end(kHead), b)) return false;
  // PNG stores numbers high byte first: bytes 0, 0, 1, 44 give 1 * 256 + 44 = 300. Widening each
  // byte before the shift keeps the top one out of the sign bit.
  auto be32 = [&](int at) {
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) |
           (std::uint32_t(b[at + 2]) << 8) | std::uint32_t(b[at + 3]);
  };
  const std::uint32_t pw = be32(16), ph = be32(20);
  // Beyond this no surface could be made anyway: decode now and fail as usual.
  constexpr std::uint32_t kMaxSide = 1u << 14;
  if (pw == 0 || ph == 0 || pw > kMaxSide || ph > kMaxSide) return false;
  w = static_cast<int>(pw), h = static_cast<int>(ph);
  return true;
}

// True only if each pixel has all its alpha bits set; a format without alpha counts as opaque.
// Drawing relies on this to turn blending off.
bool fully_opaque(SDL_Surface* s) {
  if (!s->format->Amask) return true;
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  bool opaque = true;
  for (int y = 0; y < s->h && opaque; ++y) {
    const auto* row =
        reinterpret_cast<const Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] & s->format->Amask) != s->format->Amask) {
        opaque = false;
        break;
      }
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  return opaque;
}

// Brings any frame number into 0 to frames - 1. With 4 frames, 5 gives 1 and -1 gives 3; the
// remainder of a negative number is negative in C++, hence the correction.
int wrap_frame(int frame, int frames) {
  if (frames <= 1) return 0;
  frame %= frames;
  return frame < 0 ? frame + frames : frame;
}

}  // namespace

// ---------------------------------------------------------------- Impl helpers

void Gfx::Impl::read_manifest() {
  // The flag is set before the read, so the manifest is read at most once, even when nothing comes
  // of it.
  if (manifest_read) return;
  manifest_read = true;
  manifest = detail::read_ini_file(cfg.asset_dir / "img" / "sprites.ini");
}

// Ids are indexes into sprites. Anything outside the range, negatives included, gives null, which
// the draw calls take as nothing to draw.
GfxSprite* Gfx::Impl::sprite_at(int id) {
  if (id < 0 || id >= static_cast<int>(sprites.size())) return nullptr;
  return &sprites[static_cast<std::size_t>(id)];
}

// Decodes a sprite whose file was only measured when it was registered. The pixels must match the
// size already handed out through sprite_info; otherwise a checker of that size takes their place,
// so callers' layouts stay valid.
SDL_Surface* Gfx::Impl::sprite_surface(GfxSprite& s) {
  if (s.surf || s.pending.empty()) return s.surf;
  SDL_Surface* img = decode(s.pending);
  // Cleared before the outcome is known, so a bad file is decoded and reported once rather than at
  // each draw.
  s.pending.clear();
  if (img && img->w / s.info.frames == s.info.w && img->h == s.info.h) return s.surf = img;
  if (img) SDL_FreeSurface(img);
  report(s.name);
  // The checker is one frame wide, so the draw calls must take source column 0 for it whatever the
  // frame.
  s.info.stand_in = true;
  return s.surf = checker(s.info.w, s.info.h);
}

SDL_Surface* Gfx::Impl::image_surface(detail::GfxImage& im) {
  if (im.surf || im.pending.empty()) return im.surf;
  SDL_Surface* img = decode(im.pending);
  im.pending.clear();
  if (!img || img->w != im.w || img->h != im.h) {
    if (img) SDL_FreeSurface(img);
    report(im.file);
    return nullptr;
  }
  im.surf = img;
  im.opaque = fully_opaque(img);
  // The picture kept for the run is decoded once too.
  if (decoded.file == im.file && !decoded.surf && !decoded.pending.empty()) {
    // The cached picture and this image now share one surface. The extra reference lets each side
    // call SDL_FreeSurface independently.
    decoded.surf = img;
    ++img->refcount;
    decoded.opaque = im.opaque;
    decoded.pending.clear();
  }
  return img;
}

void Gfx::Impl::copy(SDL_Texture* tex, const SDL_Rect& src, double x, double y, double w, double h,
                     Rgb tint, double a, SDL_Surface* sprite_surf) {
  const SDL_FRect dst = out_rect(x, y, x + w, y + h);
  if (dst.w <= 0 || dst.h <= 0) return;
  SDL_Rect from = src;
  // Given the sprite's pixels, fitted_piece may return a texture already scaled to the output
  // size. It then rewrites from to cover that whole texture, so the two must be switched together.
  if (sprite_surf)
    if (SDL_Texture* piece = fitted_piece(sprite_surf, tex, src, dst, from)) tex = piece;
  // Colour and alpha stay set on a texture between draws, so both are set anew for each copy, even
  // for white.
  SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(tex, alpha8(a));
  apply_scale_mode(tex);
  render_copy(tex, &from, dst);
}

// ---------------------------------------------------------------- sprites

int Gfx::sprite(std::string_view name) {
  auto& I = *impl_;
  if (auto it = I.sprite_ids.find(name); it != I.sprite_ids.end()) return it->second;
  const std::string key(name);
  I.read_manifest();

  GfxSprite s;
  s.name = key;
  const auto sec = I.manifest.find(key);
  const bool listed = sec != I.manifest.end();
  // An unlisted name reads from this empty section, so the lookups below fall back to their
  // defaults without a separate branch.
  const std::map<std::string, std::string> none;
  const auto& kv = listed ? sec->second : none;
  const int frames = std::max(1, detail::ini_int(kv, "frames", 1));
  SDL_Surface* img = nullptr;
  int iw = 0, ih = 0;
  if (listed) {
    std::string file = key + ".png";
    if (auto f = kv.find("file"); f != kv.end() && !f->second.empty()) file = f->second;
    const std::filesystem::path path = I.cfg.asset_dir / "img" / file;
    // Without rasterising, the header's size is enough and the path is kept for sprite_surface. If
    // the header is not usable, the file is decoded at once, as it is when rasterising.
    if (!I.raster && png_size(path, iw, ih))
      s.pending = path;
    else if ((img = decode(path)))
      iw = img->w, ih = img->h;
  }
  // A strip narrower than its frame count would give frames 0 pixels wide, so it is treated as a
  // failure.
  if ((img || !s.pending.empty()) && iw >= frames && ih > 0) {
    s.info.frames = frames;
    // The division drops leftover columns: a strip 100 wide with 3 frames gives 33 each, and the
    // last column is not drawn.
    s.info.w = iw / frames;
    s.info.h = ih;
    s.surf = img;
  } else {
    s.pending.clear();
    if (img) SDL_FreeSurface(img);
    I.report(key);
    s.info.frames = frames;
    const int w = detail::ini_int(kv, "width", detail::ini_int(kv, "w", kStandInSize));
    const int h = detail::ini_int(kv, "height", detail::ini_int(kv, "h", kStandInSize));
    s.info.w = std::clamp(w, 1, 4096);
    s.info.h = std::clamp(h, 1, 4096);
    s.info.stand_in = true;
    s.surf = checker(s.info.w, s.info.h);
  }
  s.info.xorig = detail::ini_int(kv, "xorig", 0);
  s.info.yorig = detail::ini_int(kv, "yorig", 0);
  // The id is the index the sprite is about to take, so it must be read before the push.
  const int id = static_cast<int>(I.sprites.size());
  I.sprites.push_back(std::move(s));
  I.sprite_ids.emplace(key, id);
  return id;
}

const SpriteInfo& Gfx::sprite_info(int spr) const {
  static const SpriteInfo kNone{1, kStandInSize, kStandInSize, 0, 0, true};
  const GfxSprite* s = impl_->sprite_at(spr);
  return s ? s->info : kNone;
}

const std::vector<std::string>& Gfx::asset_failures() const {
  return impl_->failures;
}

void Gfx::draw_sprite(int spr, int frame, double x, double y, double xscale, double yscale,
                      double angle_deg, Rgb tint, double alpha) {
  auto& I = *impl_;
  GfxSprite* s = I.sprite_at(spr);
  if (!s) return;
  const SpriteInfo& inf = s->info;
  const int f = wrap_frame(frame, inf.frames);
  const auto& t = I.xf;
  const double px = t.x(x), py = t.y(y);
  const double sx = xscale * t.sx, sy = yscale * t.sy;
  // Recording comes before the tests for raster, alpha and zero scale, so a record also holds
  // draws that put no pixels down. The far corner ignores rotation.
  if (I.recording) {
    DrawRecord r = I.sprite_rec(*s, f, tint, alpha);
    r.x = px, r.y = py;
    r.xscale = sx, r.yscale = sy, r.angle = angle_deg;
    r.x2 = px + (inf.w - inf.xorig) * sx;
    r.y2 = py + (inf.h - inf.yorig) * sy;
    I.record(std::move(r));
  }
  if (!I.raster || !I.ren || alpha8(alpha) == 0 || sx == 0 || sy == 0) return;
  SDL_Texture* tex = I.texture_of(I.sprite_surface(*s), s->tex);
  if (!tex) return;
  const SDL_Rect src{inf.stand_in ? 0 : f * inf.w, 0, inf.w, inf.h};
  // Sizes are made positive and mirroring is left to the flip flags. With width 32, origin 8 and
  // sx -2, the offset is (32 - 8) * 2 = 48, so the sprite spans px - 48 to px + 16.
  const double aw = std::fabs(sx), ah = std::fabs(sy);
  // A flipped image is mirrored about its origin.
  const double ox = (sx < 0 ? inf.w - inf.xorig : inf.xorig) * aw;
  const double oy = (sy < 0 ? inf.h - inf.yorig : inf.yorig) * ah;
  const double ang = std::fmod(angle_deg, 360.0);
  // Only upright, unflipped sprites go through copy and can use a fitted piece. Whole turns such
  // as 720 degrees count as upright after the fmod.
  if (ang == 0 && sx > 0 && sy > 0) {
    I.copy(tex, src, px - ox, py - oy, inf.w * aw, inf.h * ah, tint, alpha, s->surf);
    return;
  }
  const SDL_FRect dst = I.out_rect(px - ox, py - oy, px - ox + inf.w * aw, py - oy + inf.h * ah);
  if (dst.w <= 0 || dst.h <= 0) return;
  // SDL takes the pivot relative to the target rectangle. Measuring from dst itself keeps it on
  // the sprite's origin even if out_rect moved the corner.
  const SDL_FPoint centre{float(px - dst.x), float(py - dst.y)};
  int flip = SDL_FLIP_NONE;
  if (sx < 0) flip |= SDL_FLIP_HORIZONTAL;
  if (sy < 0) flip |= SDL_FLIP_VERTICAL;
  SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(tex, alpha8(alpha));
  I.apply_scale_mode(tex);
  // Our angles turn counter-clockwise on screen, SDL's clockwise.
  I.render_copy_ex(tex, &src, dst, -ang, centre, static_cast<SDL_RendererFlip>(flip));
}

void Gfx::draw_sprite_part(int spr, int frame, double left, double top, double w, double h,
                           double x, double y, Rgb tint, double alpha) {
  auto& I = *impl_;
  GfxSprite* s = I.sprite_at(spr);
  if (!s) return;
  const SpriteInfo& inf = s->info;
  const int f = wrap_frame(frame, inf.frames);
  const auto& t = I.xf;
  // The record keeps the rectangle as asked for, before clipping. x and y are the piece's top left
  // corner; the sprite's origin plays no part.
  if (I.recording) {
    DrawRecord r = I.sprite_rec(*s, f, tint, alpha);
    r.x = t.x(x), r.y = t.y(y), r.x2 = t.x(x + w), r.y2 = t.y(y + h);
    r.xscale = t.sx, r.yscale = t.sy;
    I.record(std::move(r));
  }
  if (!I.raster || !I.ren || alpha8(alpha) == 0) return;
  // Clip the piece to the frame; what is cut off on the left or top moves the target too.
  int l = static_cast<int>(std::floor(left)), tp = static_cast<int>(std::floor(top));
  // A fractional size takes the partly covered source pixel too and fills the
  // whole size, so pieces laid edge to edge (a frame's sides) leave no seam.
  double fw = w, fh = h;
  // A width of 10.5 reads 11 source pixels but still fills 10.5 units on the target.
  int pw = static_cast<int>(std::ceil(w)), ph = static_cast<int>(std::ceil(h));
  double dx = x, dy = y;
  // With left -3, w 10 and x 50, the piece becomes 7 wide, starts at source column 0 and is drawn
  // from 53.
  if (l < 0) {
    pw += l;
    fw += l;
    dx -= l;
    l = 0;
  }
  if (tp < 0) {
    ph += tp;
    fh += tp;
    dy -= tp;
    tp = 0;
  }
  // Past the right edge lies the next frame of the strip. In a frame 32 wide, a piece 10 wide at
  // column 28 is cut to 4 on both source and target, which keeps its scale.
  if (pw > inf.w - l) fw = pw = inf.w - l;
  if (ph > inf.h - tp) fh = ph = inf.h - tp;
  if (pw <= 0 || ph <= 0 || !fgt(fw, 0) || !fgt(fh, 0)) return;
  SDL_Texture* tex = I.texture_of(I.sprite_surface(*s), s->tex);
  if (!tex) return;
  const int fx = inf.stand_in ? 0 : f * inf.w;
  const SDL_Rect src{fx + l, tp, pw, ph};
  I.copy(tex, src, t.x(dx), t.y(dy), fw * t.sx, fh * t.sy, tint, alpha, s->surf);
}

void Gfx::draw_sprite_tiled(int spr, int frame, double ox, double oy, Rgb tint, double alpha) {
  auto& I = *impl_;
  GfxSprite* s = I.sprite_at(spr);
  if (!s) return;
  const SpriteInfo& inf = s->info;
  const int f = wrap_frame(frame, inf.frames);
  const auto& t = I.xf;
  if (I.recording) {
    DrawRecord r = I.sprite_rec(*s, f, tint, alpha);
    r.x = t.x(ox), r.y = t.y(oy), r.x2 = I.w, r.y2 = I.h;
    r.xscale = t.sx, r.yscale = t.sy;
    I.record(std::move(r));
  }
  if (!I.raster || !I.ren || alpha8(alpha) == 0 || t.sx <= 0 || t.sy <= 0) return;
  SDL_Texture* tex = I.texture_of(I.sprite_surface(*s), s->tex);
  if (!tex) return;
  // The visible area in the pass's own coordinates.
  const double vx0 = t.ox, vy0 = t.oy;
  // A frame 640 wide at scale 2 shows 320 units of the pass.
  const double vx1 = t.ox + I.w / t.sx, vy1 = t.oy + I.h / t.sy;
  const double bx = ox - inf.xorig, by = oy - inf.yorig;
  // Steps back to the last tile edge at or before the visible left side. With bx 10, tiles 32 wide
  // and vx0 0, the floor gives -1 and the first tile starts at -22, so no gap shows.
  const double sx0 = bx + std::floor((vx0 - bx) / inf.w) * inf.w;
  const double sy0 = by + std::floor((vy0 - by) / inf.h) * inf.h;
  const SDL_Rect src{inf.stand_in ? 0 : f * inf.w, 0, inf.w, inf.h};
  for (double ty = sy0; ty < vy1; ty += inf.h)
    for (double tx = sx0; tx < vx1; tx += inf.w)
      I.copy(tex, src, t.x(tx), t.y(ty), inf.w * t.sx, inf.h * t.sy, tint, alpha, s->surf);
}

// ---------------------------------------------------------------- run-time images

ImageId Gfx::load_image(const std::string& file) {
  auto& I = *impl_;
  // One picture, the last loaded, is kept so that loading the same file again needs no second
  // decode. It counts as present when it has pixels or a path still to decode.
  if ((!I.decoded.surf && I.decoded.pending.empty()) || I.decoded.file != file) {
    const std::filesystem::path path = I.cfg.asset_dir / file;
    detail::GfxImage d;
    d.file = file;
    if (!I.raster && png_size(path, d.w, d.h)) {
      d.pending = path;
    } else {
      d.surf = decode(path);
      // The kept picture is replaced only further down, so a failed load leaves it usable and
      // takes no id.
      if (!d.surf) {
        I.report(file);
        return kNoImage;
      }
      d.w = d.surf->w, d.h = d.surf->h;
      d.opaque = fully_opaque(d.surf);
    }
    // Drops only the cache's own reference; images still using that surface keep it alive.
    if (I.decoded.surf) SDL_FreeSurface(I.decoded.surf);
    I.decoded = std::move(d);
  }
  detail::GfxImage img = I.decoded;
  // Each id holds its own counted share, which release_image gives back.
  if (img.surf) ++img.surf->refcount;
  const ImageId id = I.next_image++;
  I.images.emplace(id, std::move(img));
  return id;
}

// An unknown or already freed id is ignored.
void Gfx::free_image(ImageId img) {
  auto& I = *impl_;
  auto it = I.images.find(img);
  if (it == I.images.end()) return;
  I.release_image(it->second);
  I.images.erase(it);
}

void Gfx::Impl::release_image(detail::GfxImage& im) {
  if (im.tex) destroy_texture(im.tex);
  if (im.fit) destroy_texture(im.fit);
  if (im.surf) SDL_FreeSurface(im.surf);
  // Cleared so that releasing the same entry again does nothing.
  im.tex = im.fit = nullptr;
  im.surf = nullptr;
}

// True from load until free_image, even while the picture's pixels are still to be decoded.
bool Gfx::image_loaded(ImageId img) const {
  return impl_->images.count(img) > 0;
}

// Comes from the stored size, which is known before decoding; an unknown id gives 0.
int Gfx::image_width(ImageId img) const {
  auto it = impl_->images.find(img);
  return it == impl_->images.end() ? 0 : it->second.w;
}

int Gfx::image_height(ImageId img) const {
  auto it = impl_->images.find(img);
  return it == impl_->images.end() ? 0 : it->second.h;
}

void Gfx::draw_image(ImageId img, double x, double y, double alpha) {
  draw_image_scaled(img, x, y, 1, 1, alpha);
}

void Gfx::draw_image_scaled(ImageId img, double x, double y, double xscale, double yscale,
                            double alpha) {
  auto& I = *impl_;
  auto it = I.images.find(img);
  if (it == I.images.end()) return;
  auto& im = it->second;
  const auto& t = I.xf;
  const double sx = xscale * t.sx, sy = yscale * t.sy;
  if (I.recording) {
    DrawRecord r = I.rec(DrawRecord::Kind::Image);
    r.name = im.file;
    r.x = t.x(x), r.y = t.y(y);
    r.x2 = r.x + im.w * sx, r.y2 = r.y + im.h * sy;
    r.xscale = sx, r.yscale = sy;
    r.alpha = alpha;
    I.record(std::move(r));
  }
  // Unlike sprites, images are not mirrored: a zero or negative scale draws nothing.
  if (!I.raster || !I.ren || alpha8(alpha) == 0 || sx <= 0 || sy <= 0) return;
  if (!I.image_surface(im)) return;
  const double dx = t.x(x), dy = t.y(y);
  float rsx = 1, rsy = 1;
  SDL_RenderGetScale(I.ren, &rsx, &rsy);
  // A fitted copy has a single scale, so both axes must agree in the pass and in the renderer. If
  // the picture does not qualify or its copy cannot be made, drawing goes on from the unscaled
  // texture.
  if (sx == sy && rsx == rsy && I.fits_in_window(im, sx * rsx) &&
      I.draw_fitted(im, dx, dy, sx * rsx, alpha))
    return;
  SDL_Texture* tex = I.texture_of(im.surf, im.tex);
  if (!tex) return;
  // An opaque picture at full opacity is a plain copy, no blending.
  SDL_SetTextureBlendMode(
      tex, im.opaque && alpha8(alpha) == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  const double dw = im.surf->w * sx, dh = im.surf->h * sy;
  // Copy only the part that lands on the surface: the pitch is far larger than the screen.
  const double cx0 = std::max(dx, 0.0), cy0 = std::max(dy, 0.0);
  const double cx1 = std::min(dx + dw, double(I.w)), cy1 = std::min(dy + dh, double(I.h));
  if (cx1 <= cx0 || cy1 <= cy0) return;
  const int x0 = edge(cx0), y0 = edge(cy0), x1 = edge(cx1), y1 = edge(cy1);
  if (x1 <= x0 || y1 <= y0) return;
  // Source pixels under the clipped target, rounded outward and re-mapped.
  const int s0x = std::max(0, static_cast<int>(std::floor((x0 - dx) / sx)));
  // With dy -100, sy 0.5 and y0 0, the first source row is 100 / 0.5 = 200. The limits to the
  // surface guard against rounding one pixel too far.
  const int s0y = std::max(0, static_cast<int>(std::floor((y0 - dy) / sy)));
  const int s1x = std::min(im.surf->w, static_cast<int>(std::ceil((x1 - dx) / sx)));
  const int s1y = std::min(im.surf->h, static_cast<int>(std::ceil((y1 - dy) / sy)));
  if (s1x <= s0x || s1y <= s0y) return;
  const SDL_Rect src{s0x, s0y, s1x - s0x, s1y - s0y};
  // The target is computed back from whole source pixels, so it may start slightly outside the
  // clip but keeps the exact scale. With dx -1 and sx 4, source column 0 is drawn from -1, not
  // squeezed to start at 0.
  I.copy(tex, src, dx + s0x * sx, dy + s0y * sy, (s1x - s0x) * sx, (s1y - s0y) * sy, kWhite, alpha);
}

}  // namespace ok

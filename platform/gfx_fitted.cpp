// What a window drawn by SDL's software renderer keeps scaled to its own
// pixels: large pictures once, and sprite pieces drawn at the same size
// frame after frame. Stretching them anew every frame was most of a frame's
// cost on a machine without a GPU.
#include <algorithm>
#include <cmath>

#include "platform/detail/gfx_impl.h"

namespace ok {

namespace {

/// Above this a fitted copy costs more memory than the frame time it saves
/// is worth (a 1920 x 1080 window keeps the pitch in about 60 MB).
constexpr double kFitBudgetBytes = 64.0 * 1024 * 1024;

/// Only a picture this much larger than the window is worth a copy of its own.
constexpr double kFitMinPixels = 1280.0 * 720;

}  // namespace

bool Gfx::Impl::fits_in_window(const detail::GfxImage& im, double k) const {
  if (!win || !ren || !im.surf || probing || layer_on || std::fabs(k - 1) < 1e-9 || !(k > 0))
    return false;
  if (!soft_window) return false;
  const double px = std::round(im.surf->w * k) * std::round(im.surf->h * k);
  return double(im.surf->w) * im.surf->h >= kFitMinPixels && px * 4 <= kFitBudgetBytes;
}

SDL_Texture* Gfx::Impl::fitted_texture(detail::GfxImage& im, double k) {
  if (im.fit && im.fit_k == k && im.fit_linear == filter) return im.fit;
  if (im.fit) destroy_texture(im.fit);
  const int fw = std::max(1, static_cast<int>(std::lround(im.surf->w * k)));
  const int fh = std::max(1, static_cast<int>(std::lround(im.surf->h * k)));
  // An opaque picture takes the window's own layout of the same bytes, so
  // each frame's copy is a plain copy of rows rather than a conversion.
  const Uint32 from = im.surf->format->format;
  Uint32 as = from;
  if (im.opaque && from == SDL_PIXELFORMAT_ARGB8888 &&
      SDL_GetWindowPixelFormat(win) == SDL_PIXELFORMAT_RGB888)
    as = SDL_PIXELFORMAT_RGB888;
  // Scaled straight into the texture's own pixels: no second full-size copy.
  SDL_Texture* tex = SDL_CreateTexture(ren, as, SDL_TEXTUREACCESS_STREAMING, fw, fh);
  if (!tex) return nullptr;
  void* pixels = nullptr;
  int pitch = 0;
  bool ok = SDL_LockTexture(tex, nullptr, &pixels, &pitch) == 0;
  if (ok) {
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(pixels, fw, fh, 32, pitch, from);
    ok = to && (filter ? SDL_SoftStretchLinear(im.surf, nullptr, to, nullptr)
                       : SDL_SoftStretch(im.surf, nullptr, to, nullptr)) == 0;
    if (to) SDL_FreeSurface(to);
    SDL_UnlockTexture(tex);
  }
  if (!ok) {
    SDL_DestroyTexture(tex);
    return nullptr;
  }
  // The picture is no longer drawn from its unscaled texture.
  if (im.tex) destroy_texture(im.tex);
  im.fit = tex;
  im.fit_k = k;
  im.fit_linear = filter;
  return tex;
}

bool Gfx::Impl::draw_fitted(detail::GfxImage& im, double dx, double dy, double k, double a) {
  SDL_Texture* tex = fitted_texture(im, k);
  if (!tex) return false;
  float rs = 1, unused = 1;
  SDL_RenderGetScale(ren, &rs, &unused);
  // The visible span in output pixels, and where the picture's corner lands.
  const int x0 = std::max(detail::edge(dx * rs), 0), y0 = std::max(detail::edge(dy * rs), 0);
  const int x1 = detail::edge(std::min(dx * rs + im.surf->w * k, double(w) * rs));
  const int y1 = detail::edge(std::min(dy * rs + im.surf->h * k, double(h) * rs));
  const int ox = static_cast<int>(std::lround(dx * rs)),
            oy = static_cast<int>(std::lround(dy * rs));
  int tw = 0, th = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  const int sx0 = std::clamp(x0 - ox, 0, tw), sx1 = std::clamp(x1 - ox, 0, tw);
  const int sy0 = std::clamp(y0 - oy, 0, th), sy1 = std::clamp(y1 - oy, 0, th);
  if (sx1 <= sx0 || sy1 <= sy0) return true;
  const SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0};
  // One texture pixel per output pixel: the renderer copies without scaling.
  const SDL_FRect dst =
      out_rect((ox + sx0) / rs, (oy + sy0) / rs, (ox + sx1) / rs, (oy + sy1) / rs);
  if (dst.w <= 0 || dst.h <= 0) return true;
  const Uint8 a8 = detail::alpha8(a);
  SDL_SetTextureBlendMode(tex, im.opaque && a8 == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureAlphaMod(tex, a8);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
  render_copy(tex, &src, dst);
  return true;
}

namespace {

/// A piece no frame drew for this long is let go.
constexpr long long kPieceFrames = 120;
/// Pieces kept at most: a scene of many sprite sizes scales the rest per frame.
constexpr std::size_t kMaxPieces = 256;
/// And at most this much memory in all.
constexpr std::size_t kPieceBudgetBytes = 16u << 20;

}  // namespace

SDL_Texture* Gfx::Impl::fitted_piece(SDL_Surface* surf, SDL_Texture* tex, const SDL_Rect& src,
                                     const SDL_FRect& dst, SDL_Rect& piece) {
  // A supersampled layer keeps its own copy, checked against the calls that drew it.
  if (!win || !surf || probing || layer_on) return nullptr;
  float rsx = 1, rsy = 1;
  SDL_RenderGetScale(ren, &rsx, &rsy);
  // The output size, cut to whole pixels as the renderer cuts it.
  const int n = static_cast<int>(dst.w * rsx), m = static_cast<int>(dst.h * rsy);
  if (n <= 0 || m <= 0 || (n == src.w && m == src.h) || n > 4096 || m > 4096) return nullptr;
  if (!soft_window) return nullptr;
  const auto key = std::make_tuple(tex, src.x, src.y, src.w, src.h, n, m, filter);
  auto it = fit_pieces.find(key);
  if (it == fit_pieces.end()) {
    FitPiece seen;
    seen.last = frame_no;
    if (fit_pieces.size() < kMaxPieces) fit_pieces.emplace(key, seen);
    return nullptr;
  }
  FitPiece& p = it->second;
  const bool again = p.last != frame_no;
  p.last = frame_no;
  const std::size_t bytes = std::size_t(n) * std::size_t(m) * 4;
  if (!p.tex && again && fit_piece_bytes + bytes <= kPieceBudgetBytes) {
    SDL_Texture* t =
        SDL_CreateTexture(ren, surf->format->format, SDL_TEXTUREACCESS_STREAMING, n, m);
    void* pixels = nullptr;
    int pitch = 0;
    bool ok = t && SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0;
    if (ok) {
      SDL_Surface* to =
          SDL_CreateRGBSurfaceWithFormatFrom(pixels, n, m, 32, pitch, surf->format->format);
      ok = to && (filter ? SDL_SoftStretchLinear(surf, &src, to, nullptr)
                         : SDL_SoftStretch(surf, &src, to, nullptr)) == 0;
      if (to) SDL_FreeSurface(to);
      SDL_UnlockTexture(t);
    }
    if (t && !ok) SDL_DestroyTexture(t);
    if (!ok) {
      fit_pieces.erase(it);
      return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    p.tex = t;
    p.bytes = bytes;
    fit_piece_bytes += bytes;
  }
  if (!p.tex) return nullptr;
  piece = {0, 0, n, m};
  return p.tex;
}

void Gfx::Impl::age_fitted_pieces() {
  if (fit_pieces.empty() || frame_no % kPieceFrames) return;
  for (auto it = fit_pieces.begin(); it != fit_pieces.end();) {
    if (it->second.last < frame_no - kPieceFrames) {
      if (it->second.tex) SDL_DestroyTexture(it->second.tex);
      fit_piece_bytes -= it->second.bytes;
      it = fit_pieces.erase(it);
    } else {
      ++it;
    }
  }
}

void Gfx::Impl::drop_fitted_pieces() {
  for (auto& [key, p] : fit_pieces)
    if (p.tex) SDL_DestroyTexture(p.tex);
  fit_pieces.clear();
  fit_piece_bytes = 0;
}

}  // namespace ok

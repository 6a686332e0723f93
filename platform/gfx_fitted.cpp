// Large pictures drawn in a window by SDL's software renderer, kept scaled
// to the window once: stretching the pitch anew every frame was the biggest
// single cost of a frame on a machine without a GPU.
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
  if (!win || !ren || !im.surf || std::fabs(k - 1) < 1e-9 || !(k > 0)) return false;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(ren, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE)) return false;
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

}  // namespace ok

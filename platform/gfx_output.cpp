// The frame as drawn: the output's size (the window, or the headless
// surface scaled from the W x H area), the end of a frame, and reading the
// finished frame back for screenshots and tests.
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/detail/gfx_impl.h"
#include "platform/files.h"
#include "platform/gfx.h"

namespace ok {

// ---------------------------------------------------------------- output size

void Gfx::set_output_size(int w, int h) {
  auto& I = *impl_;
  w = std::max(0, w);
  h = std::max(0, h);
  if (w == I.out_w && h == I.out_h) return;
  I.out_w = w;
  I.out_h = h;
  if (I.up && !I.win) I.remake_target();
}

int Gfx::output_width() const {
  const auto& I = *impl_;
  int w = 0, h = 0;
  if (I.ren && SDL_GetRendererOutputSize(I.ren, &w, &h) == 0) return w;
  return I.out_w > 0 ? I.out_w : I.w;
}

int Gfx::output_height() const {
  const auto& I = *impl_;
  int w = 0, h = 0;
  if (I.ren && SDL_GetRendererOutputSize(I.ren, &w, &h) == 0) return h;
  return I.out_h > 0 ? I.out_h : I.h;
}

// ---------------------------------------------------------------- frames

void Gfx::end_frame() {
  auto& I = *impl_;
  if (!I.raster || !I.ren) return;
  I.area = detail::area_on_output(I.ren);
  if (!I.win) {
    SDL_RenderFlush(I.ren);
    return;
  }
  if (I.keep_frames) {
    // Read the whole window back, bars and all, at its own resolution.
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(I.ren, &ow, &oh);
    if (ow > 0 && oh > 0) {
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_ARGB8888);
      if (s) {
        // Read-back takes the rectangle in logical units while a logical size is set.
        SDL_RenderSetLogicalSize(I.ren, 0, 0);
        SDL_RenderSetScale(I.ren, 1, 1);
        if (SDL_RenderReadPixels(I.ren, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) ==
            0) {
          if (I.kept) SDL_FreeSurface(I.kept);
          I.kept = s;
          s = nullptr;
        }
        if (s) SDL_FreeSurface(s);
        SDL_RenderSetLogicalSize(I.ren, I.w, I.h);
      }
    }
  }
  SDL_RenderPresent(I.ren);
}

SDL_Surface* Gfx::Impl::frame() const {
  if (!win && ren) SDL_RenderFlush(ren);
  return win ? kept : target;
}

SDL_Point Gfx::Impl::frame_point(int x, int y) const {
  const double fx = area.x + (x + 0.5) * area.w / std::max(1, w);
  const double fy = area.y + (y + 0.5) * area.h / std::max(1, h);
  return {static_cast<int>(std::floor(fx)), static_cast<int>(std::floor(fy))};
}

namespace {

/// The PNG of `s`, encoded in memory; empty when encoding failed.
std::vector<std::uint8_t> encode_png(SDL_Surface* s) {
  std::vector<std::uint8_t> out;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return out;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &out;
  rw->size = [](SDL_RWops* ctx) -> Sint64 {
    return static_cast<Sint64>(
        static_cast<std::vector<std::uint8_t>*>(ctx->hidden.unknown.data1)->size());
  };
  rw->seek = [](SDL_RWops* ctx, Sint64, int whence) -> Sint64 {
    // The encoder only asks where it is; it never moves back.
    if (whence != RW_SEEK_CUR) return -1;
    return static_cast<Sint64>(
        static_cast<std::vector<std::uint8_t>*>(ctx->hidden.unknown.data1)->size());
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* ctx, const void* p, size_t size, size_t n) -> size_t {
    auto* v = static_cast<std::vector<std::uint8_t>*>(ctx->hidden.unknown.data1);
    const auto* b = static_cast<const std::uint8_t*>(p);
    v->insert(v->end(), b, b + size * n);
    return n;
  };
  rw->close = [](SDL_RWops* ctx) -> int {
    SDL_FreeRW(ctx);
    return 0;
  };
  if (IMG_SavePNG_RW(s, rw, 1) != 0) out.clear();
  return out;
}

}  // namespace

bool Gfx::save_png(const std::filesystem::path& file) {
  SDL_Surface* s = impl_->frame();
  if (!s) return false;
  const auto png = encode_png(s);
  // A device or pipe is written as it is; a regular file is replaced whole.
  return !png.empty() && files::write_output(file, png);
}

Rgb Gfx::output_pixel(int x, int y) const {
  SDL_Surface* s = impl_->frame();
  if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return kBlack;
  const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
  Uint32 v = 0;
  std::memcpy(&v, row + x * 4, 4);
  Uint8 r = 0, g = 0, b = 0;
  SDL_GetRGB(v, s->format, &r, &g, &b);
  return {r, g, b};
}

Rgb Gfx::pixel(int x, int y) const {
  const auto& I = *impl_;
  if (x < 0 || y < 0 || x >= I.w || y >= I.h) return kBlack;
  const SDL_Point p = I.frame_point(x, y);
  return output_pixel(p.x, p.y);
}

}  // namespace ok

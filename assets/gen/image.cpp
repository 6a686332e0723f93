/*
 * Pixels are held as premultiplied floats in row order, and compositing and scaling work on them
 * in that form, so transparent pixels add no colour to their neighbours. Drawings arrive through
 * from_cairo and can go back through to_cairo, with 8-bit conversion by to8 on the way out. For
 * PNG output, rows_of turns an image into packed bytes, encode_png compresses those into memory,
 * and write_png puts the result on disk. Failures in the PNG functions are reported as
 * std::runtime_error.
 */
#include "image.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace ok::gen {

// Pixels outside the image are ignored, so callers may draw past the edges. Half-transparent white
// (0.5 in all four components) over opaque black gives colour 0.5 + 0 * 0.5 = 0.5 and alpha 0.5 +
// 1 * 0.5 = 1.
void Image::over(int x, int y, Px s) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  Px& d = at(x, y);
  float k = 1.f - s.a;
  d.r = s.r + d.r * k;
  d.g = s.g + d.g * k;
  d.b = s.b + d.b * k;
  d.a = s.a + d.a * k;
}

// Offsets may be negative; whatever overhangs is cropped by the per-pixel version.
void Image::over(const Image& src, int ox, int oy) {
  for (int y = 0; y < src.h(); ++y)
    for (int x = 0; x < src.w(); ++x) over(x + ox, y + oy, src.at(x, y));
}

// Overwrites every pixel, alpha included, without blending.
void Image::fill(Px p) {
  std::fill(px_.begin(), px_.end(), p);
}

// Expects a 32-bit ARGB image surface, whose pixels cairo already stores premultiplied, so scaling
// to 0..1 is enough. The surface still belongs to the caller.
Image from_cairo(cairo_surface_t* s) {
  // Pending drawing must be finished before the pixel memory is read directly.
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  const unsigned char* d = cairo_image_surface_get_data(s);
  Image img(w, h);
  for (int y = 0; y < h; ++y) {
    // Rows are stepped by the stride in bytes, since cairo may pad them beyond w * 4.
    const uint32_t* row = reinterpret_cast<const uint32_t*>(d + y * stride);
    for (int x = 0; x < w; ++x) {
      uint32_t v = row[x];
      img.at(x, y) = {((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f,
                      (v >> 24) / 255.f};
    }
  }
  return img;
}

// Clamps before rounding so that overshoot cannot wrap around; 0.5 becomes 127.5 and rounds to
// 128.
static uint8_t to8(float v) {
  v = std::clamp(v, 0.f, 1.f);
  return static_cast<uint8_t>(std::lround(v * 255.f));
}

cairo_surface_t* to_cairo(const Image& img) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.w(), img.h());
  cairo_surface_flush(s);
  int stride = cairo_image_surface_get_stride(s);
  unsigned char* d = cairo_image_surface_get_data(s);
  for (int y = 0; y < img.h(); ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(d + y * stride);
    for (int x = 0; x < img.w(); ++x) {
      const Px& p = img.at(x, y);
      uint8_t a = to8(p.a);
      // A premultiplied colour may not exceed its alpha in cairo, so it is capped: red 0.6 with
      // alpha 0.5 would be 153 and is stored as 128.
      auto c = [&](float v) { return std::min<uint32_t>(to8(v), a); };
      row[x] = (uint32_t(a) << 24) | (c(p.r) << 16) | (c(p.g) << 8) | c(p.b);
    }
  }
  // Tells cairo that the pixels were changed behind its back.
  cairo_surface_mark_dirty(s);
  return s;
}

// Sizes that f does not divide lose the remainder: 101 pixels at f = 4 give 25, and the last
// source column is not used. f must be at least 1.
Image downsample(const Image& src, int f) {
  Image out(src.w() / f, src.h() / f);
  float k = 1.f / (f * f);
  for (int y = 0; y < out.h(); ++y)
    for (int x = 0; x < out.w(); ++x) {
      Px acc;
      for (int j = 0; j < f; ++j)
        for (int i = 0; i < f; ++i) {
          const Px& p = src.at(x * f + i, y * f + j);
          acc.r += p.r;
          acc.g += p.g;
          acc.b += p.b;
          acc.a += p.a;
        }
      out.at(x, y) = {acc.r * k, acc.g * k, acc.b * k, acc.a * k};
    }
  return out;
}

Image resize(const Image& src, int w, int h) {
  // Area-averaging when shrinking keeps thin lines from aliasing away.
  Image out(w, h);
  float sx = float(src.w()) / w, sy = float(src.h()) / h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The source area under this output pixel. Going from 10 to 4 pixels, sx is 2.5 and x = 1
      // covers 2.5 to 5, so pixel 2 counts half and pixels 3 and 4 count fully.
      float x0 = x * sx, x1 = (x + 1) * sx, y0 = y * sy, y1 = (y + 1) * sy;
      Px acc;
      float wsum = 0;
      for (int yy = int(y0); yy < std::min(src.h(), int(std::ceil(y1))); ++yy) {
        float wy = std::min(y1, yy + 1.f) - std::max(y0, float(yy));
        for (int xx = int(x0); xx < std::min(src.w(), int(std::ceil(x1))); ++xx) {
          float wx = std::min(x1, xx + 1.f) - std::max(x0, float(xx));
          float wgt = wx * wy;
          const Px& p = src.at(xx, yy);
          acc.r += p.r * wgt;
          acc.g += p.g * wgt;
          acc.b += p.b * wgt;
          acc.a += p.a * wgt;
          wsum += wgt;
        }
      }
      // Dividing by the weight actually gathered keeps the brightness right where the area is cut
      // off at the border.
      if (wsum > 0) out.at(x, y) = {acc.r / wsum, acc.g / wsum, acc.b / wsum, acc.a / wsum};
    }
  return out;
}

Image flip_x(const Image& src) {
  Image out(src.w(), src.h());
  for (int y = 0; y < src.h(); ++y)
    for (int x = 0; x < src.w(); ++x) out.at(src.w() - 1 - x, y) = src.at(x, y);
  return out;
}

// With alpha, colours are divided back to straight values as PNG requires. Without it, the
// premultiplied colours are written as they are, which equals the image laid over black.
static std::vector<unsigned char> rows_of(const Image& img, bool alpha) {
  int ch = alpha ? 4 : 3;
  std::vector<unsigned char> buf(static_cast<size_t>(img.w()) * img.h() * ch);
  size_t i = 0;
  for (int y = 0; y < img.h(); ++y)
    for (int x = 0; x < img.w(); ++x) {
      const Px& p = img.at(x, y);
      if (alpha) {
        uint8_t a = to8(p.a);
        // Alpha that rounds to 0 is written as transparent black, which also avoids dividing by
        // zero.
        if (a == 0) {
          buf[i++] = 0, buf[i++] = 0, buf[i++] = 0, buf[i++] = 0;
          continue;
        }
        float inv = 1.f / p.a;
        buf[i++] = to8(p.r * inv);
        buf[i++] = to8(p.g * inv);
        buf[i++] = to8(p.b * inv);
        buf[i++] = a;
      } else {
        buf[i++] = to8(p.r);
        buf[i++] = to8(p.g);
        buf[i++] = to8(p.b);
      }
    }
  return buf;
}

static void png_to_vector(png_structp png, png_bytep data, png_size_t len) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + len);
}
static void png_flush_nop(png_structp) {}

std::vector<unsigned char> encode_png(const Image& img, bool with_alpha) {
  std::vector<unsigned char> out;
  // Both vectors exist before setjmp, so a jump back from libpng does not skip their destructors.
  std::vector<unsigned char> buf = rows_of(img, with_alpha);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (!png || !info) throw std::runtime_error("libpng init failed");
  // With no error handler given, libpng reports errors by jumping back here, where they become an
  // exception.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng write failed");
  }
  png_set_write_fn(png, &out, png_to_vector, png_flush_nop);
  png_set_IHDR(png, info, img.w(), img.h(), 8,
               with_alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  // Must match the channel count in rows_of, because it sets the step between rows.
  int ch = with_alpha ? 4 : 3;
  for (int y = 0; y < img.h(); ++y)
    png_write_row(png, buf.data() + static_cast<size_t>(y) * img.w() * ch);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

void write_png(const std::string& path, const Image& img, bool with_alpha) {
  // Encoding comes before opening, so a failed encode leaves an existing file untouched.
  std::vector<unsigned char> data = encode_png(img, with_alpha);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  size_t n = std::fwrite(data.data(), 1, data.size(), f);
  // fclose is tested first so that it runs even after a short write, and because buffered data may
  // fail only then.
  if (std::fclose(f) != 0 || n != data.size()) throw std::runtime_error("short write " + path);
}

}  // namespace ok::gen

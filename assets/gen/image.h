// Raster images for the generator: premultiplied float RGBA, PNG output and
// the bridge to cairo surfaces.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace ok::gen {

// Premultiplied colour; components 0..1.
struct Px {
  float r = 0, g = 0, b = 0, a = 0;
};

// Straight colour helper for callers that think in RGB + alpha.
struct Col {
  float r = 0, g = 0, b = 0;
};

inline Col rgb8(int r, int g, int b) {
  return {r / 255.f, g / 255.f, b / 255.f};
}
inline Col mix(Col a, Col b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Col scale(Col a, float k) {
  return {a.r * k, a.g * k, a.b * k};
}
inline Col add(Col a, Col b) {
  return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Px premul(Col c, float a) {
  return {c.r * a, c.g * a, c.b * a, a};
}

class Image {
 public:
  Image() = default;
  Image(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h) {}

  int w() const { return w_; }
  int h() const { return h_; }
  Px& at(int x, int y) { return px_[static_cast<size_t>(y) * w_ + x]; }
  const Px& at(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }

  // Source-over compositing of a premultiplied pixel.
  void over(int x, int y, Px s);
  // Composite a whole image at an offset.
  void over(const Image& src, int ox, int oy);
  void fill(Px p);

 private:
  int w_ = 0, h_ = 0;
  std::vector<Px> px_;
};

Image from_cairo(cairo_surface_t* s);
// A new ARGB32 surface holding a copy of the image; the caller destroys it.
cairo_surface_t* to_cairo(const Image& img);
// Box filter by an integer factor (for supersampled renders).
Image downsample(const Image& src, int f);
// Bilinear resize to an arbitrary size (premultiplied, so edges stay clean).
Image resize(const Image& src, int w, int h);
Image flip_x(const Image& src);

// Writes an 8-bit PNG with straight alpha (RGBA) or without alpha (RGB).
void write_png(const std::string& path, const Image& img, bool with_alpha);
// Encodes to memory (used for the .orbk pitch files and for size checks).
std::vector<unsigned char> encode_png(const Image& img, bool with_alpha);

}  // namespace ok::gen

/*
 * Joins a sprite's frames side by side into one image, frame i starting at x = i times the first
 * frame's width.
 */
#include "sprites.h"

#include <stdexcept>

namespace ok::gen {

Image strip(const Sprite& s) {
  // Throws std::out_of_range when there are no frames.
  const Image& f0 = s.frames.at(0);
  Image out(f0.w() * static_cast<int>(s.frames.size()), f0.h());
  for (size_t i = 0; i < s.frames.size(); ++i) {
    const Image& f = s.frames[i];
    if (f.w() != f0.w() || f.h() != f0.h())
      throw std::runtime_error("frame size mismatch in " + s.name);
    for (int y = 0; y < f.h(); ++y)
      for (int x = 0; x < f.w(); ++x) out.at(static_cast<int>(i) * f0.w() + x, y) = f.at(x, y);
  }
  return out;
}

}  // namespace ok::gen

// Small drawing helpers shared by the match display's pieces: the colours it
// names, the font of the profile language, a guard that hands the drawing
// state back as it was found, and text drawn twice for a coloured edge.
#pragma once

#include <string_view>

#include "platform/gfx.h"
#include "platform/types.h"

namespace ok {

inline constexpr Rgb kMaroon{128, 0, 0};
inline constexpr Rgb kBlue{0, 0, 255};

/// Black on white pitches, white on the black one.
constexpr Rgb inverse_colour(Rgb c) {
  return Rgb{static_cast<std::uint8_t>(255 - c.r), static_cast<std::uint8_t>(255 - c.g),
             static_cast<std::uint8_t>(255 - c.b)};
}

/// fnt_korean with the profile language "ko", otherwise fnt_def.
FontId normal_font();

/// Keeps colour, opacity and font for the scope and puts the alignment back
/// to left / top when it ends.
class DrawStateGuard {
 public:
  explicit DrawStateGuard(Gfx& g) : g_(g), col_(g.color()), alpha_(g.alpha()), font_(g.font()) {}
  ~DrawStateGuard() {
    g_.set_color(col_);
    g_.set_alpha(alpha_);
    g_.set_font(font_);
    g_.set_halign(HAlign::Left);
    g_.set_valign(VAlign::Top);
  }
  DrawStateGuard(const DrawStateGuard&) = delete;
  DrawStateGuard& operator=(const DrawStateGuard&) = delete;

 private:
  Gfx& g_;
  Rgb col_;
  double alpha_;
  FontId font_;
};

/// Text drawn first in `edge` 2 px higher, then in white at its place.
void draw_edged_text(Gfx& g, double x, double y, std::string_view text, double scale, Rgb edge);

}  // namespace ok

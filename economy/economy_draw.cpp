/*
 * Draws the shared pieces of the economy screens through the one graphics object, whose font,
 * colour, alpha and alignment persist between calls. Box and header positions come from
 * EconomyFrame, while draw_text_fit takes finished drawing coordinates.
 */
#include "economy/economy_draw.h"

#include <cmath>
#include <string>

#include "platform/reals.h"

namespace ok {

void draw_frame_box(const EconomyFrame& f, const Box& b) {
  Gfx& g = engine().gfx();
  g.set_color(kBlack);
  g.set_alpha(kMenuAlpha);
  draw_roundrect_5(std::round(f.x(b.cx - b.w / 2)), std::round(f.y(b.cy - b.h / 2)),
                   std::round(f.x(b.cx + b.w / 2)), std::round(f.y(b.cy + b.h / 2)), 1);
  // Later drawing starts opaque and white instead of inheriting the box's fill.
  g.set_alpha(1);
  g.set_color(kWhite);
}

// UTF-8 continuation bytes mask to at most 0xB0, so only lead bytes can match: 0xC3 gives 0xC0 and
// stays Latin, 0xEB gives 0xE0 and picks Korean.
FontId font_for(std::string_view text) {
  if (lang_ko()) return FontId::Korean;
  // Any byte of a character past U+07FF (three-byte UTF-8) is beyond the Latin font.
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xF0) >= 0xE0) return FontId::Korean;
  return FontId::Def;
}

void draw_text_fit(double x, double y, std::string_view text, double scale, double max_w) {
  Gfx& g = engine().gfx();
  const double w = g.text_width(text, scale);
  // A text 400 wide at scale 0.2 with max_w 300 is drawn at 0.15.
  const double s = fgt(w, max_w) && w > 0 ? scale * max_w / w : scale;
  g.draw_text(x, y, text, s, s);
}

void draw_economy_header(const EconomyFrame& f, std::string_view title) {
  Gfx& g = engine().gfx();
  g.set_font(text_font());
  g.set_alpha(1);
  g.set_color(kWhite);
  g.set_halign(HAlign::Left);
  g.set_valign(VAlign::Top);
  const double left = f.x(10);
  g.draw_text(left, f.top_y(15), currency_line(), f.text(0.125), f.text(0.125));
  g.set_halign(HAlign::Center);
  draw_text_red_edge(f.x(f.w / 2), f.top_y(10), title, f.text(0.25));
  g.set_color(kWhite);
}

}  // namespace ok

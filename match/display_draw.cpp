/*
 * Supplies the display's font and edged text; the white copy must come last to cover the edge.
 */
#include "match/display_draw.h"

#include "ui/menu_kit.h"

namespace ok {

FontId normal_font() {
  return text_font();
}

void draw_edged_text(Gfx& g, double x, double y, std::string_view text, double scale, Rgb edge) {
  g.set_color(edge);
  g.draw_text(x, y - 2, text, scale, scale);
  g.set_color(kWhite);
  g.draw_text(x, y, text, scale, scale);
}

}  // namespace ok

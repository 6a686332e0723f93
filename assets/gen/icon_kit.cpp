#include "icon_kit.h"

#include <algorithm>

#include "draw.h"

namespace ok::gen {

// Draws a glyph designed on a 100 x 100 grid at `size` px, with a soft drop
// shadow so it reads on light backgrounds too.
Image icon(int w, int h, const Glyph& g, double shadow) {
  Canvas glyph(w, h);
  cairo_t* cr = glyph.cr();
  cairo_scale(cr, w / 100.0, h / 100.0);
  cairo_set_source_rgb(cr, 1, 1, 1);
  g(cr);
  Image gi = glyph.image();
  if (shadow <= 0) return gi;
  Image out(w, h);
  float off = std::max(1.f, w / 40.f);
  // Shadow: the glyph's alpha, blurred a little and shifted down-right.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float s = 0;
      int n = 0;
      for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
          int xx = int(x - off) + i, yy = int(y - off) + j;
          if (xx >= 0 && yy >= 0 && xx < w && yy < h) s += gi.at(xx, yy).a;
          ++n;
        }
      out.at(x, y) = premul({0, 0, 0}, float(s / n * shadow));
    }
  out.over(gi, 0, 0);
  return out;
}

void clear_mode(cairo_t* cr) {
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
}
void paint_mode(cairo_t* cr) {
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_source_rgb(cr, 1, 1, 1);
}

void grad_fill(cairo_t* cr, double x0, double y0, double x1, double y1, Col a, Col b,
               double alpha) {
  cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
  cairo_pattern_add_color_stop_rgba(g, 0, a.r, a.g, a.b, alpha);
  cairo_pattern_add_color_stop_rgba(g, 1, b.r, b.g, b.b, alpha);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
}

void outline(cairo_t* cr, Col c, double w, double a) {
  set_col(cr, c, a);
  cairo_set_line_width(cr, w);
  cairo_stroke(cr);
}

// Badges: the emblem fills the upper part, leaving room for a caption below.
}  // namespace ok::gen

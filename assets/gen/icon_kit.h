// Helpers shared by the icon drawings: glyphs are designed on a 100 x 100
// grid and rendered at their sprite size with a soft drop shadow.
#pragma once

#include <cairo.h>

#include <functional>

#include "image.h"

namespace ok::gen {

using Glyph = std::function<void(cairo_t*)>;

Image icon(int w, int h, const Glyph& g, double shadow = 0.45);
// Drawing with the clear operator cuts holes into a white glyph.
void clear_mode(cairo_t* cr);
void paint_mode(cairo_t* cr);
void grad_fill(cairo_t* cr, double x0, double y0, double x1, double y1, Col a, Col b,
               double alpha = 1);
void outline(cairo_t* cr, Col c, double w, double a = 1);

}  // namespace ok::gen

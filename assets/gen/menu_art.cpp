// Menu art: the box frame picture, the drifting backgrounds, the star-map
// pieces and the logo.
#include <cmath>
#include <string>

#include "draw.h"
#include "noise.h"
#include "rng.h"
#include "sprites.h"

namespace ok::gen {
namespace {

// The frame picture: 10 x 10 corner pieces, 5 px sides, transparent inside.
Image roundrect() {
  // At 800 x 450 the corner pieces and sides are cut from a large picture, and the middle is left
  // unpainted, so it stays transparent.
  const int W = 800, H = 450;
  Canvas cv(W, H);
  cairo_t* cr = cv.cr();
  // Outer edge radius 10, band 5 px: the corner arcs fill the 10 x 10 squares.
  auto band = [&](double inset, double r) {
    rounded_rect(cr, inset, inset, W - 2 * inset, H - 2 * inset, r);
  };
  // Both outlines go into one path, and the even-odd rule then treats the inner one as a hole. The
  // inner radius is the outer radius less the inset (10 - 5 = 5), which keeps the corner arcs
  // concentric and the band 5 px wide all the way round.
  band(0, 10);
  band(5, 5);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  // A darker inner line gives the frame an edge on white fills.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  // Insets 4 and 5 leave a ring 1 px wide. It lies on the innermost pixel of the white band, so it
  // has to be painted after that band.
  band(4, 6);
  band(5, 5);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_source_rgb(cr, 0.62, 0.62, 0.66);
  cairo_fill(cr);
  return cv.image();
}

// Paints a soft dot so that it continues across the tile edges: nine copies are tried, each
// shifted by a whole tile, and only the pixels inside the image are kept. The width serves for
// both axes, so the image must be square. The radius r must be above zero because both falloffs
// divide by it.
void wrapped_star(Image& img, float x, float y, float r, Col c, float bright) {
  int S = img.w();
  for (int oy = -1; oy <= 1; ++oy)
    for (int ox = -1; ox <= 1; ++ox) {
      float cx = x + ox * S, cy = y + oy * S;
      // Half the side of the box of pixels visited. A radius of 0.35 gives ceil(3.4) = 4 and a
      // radius of 1.25 gives 7; the halo is cut off at the edge of this box.
      int R = int(std::ceil(r * 4 + 2));
      for (int yy = int(cy) - R; yy <= int(cy) + R; ++yy)
        for (int xx = int(cx) - R; xx <= int(cx) + R; ++xx) {
          if (xx < 0 || yy < 0 || xx >= S || yy >= S) continue;
          // Distance is taken from the pixel's centre, hence the added half. The core is a
          // Gaussian with r as its spread, while the halo decays more slowly and starts at a
          // quarter of the core's strength.
          float dx = xx + 0.5f - cx, dy = yy + 0.5f - cy, d = std::sqrt(dx * dx + dy * dy);
          float core = std::exp(-(d * d) / (2 * r * r));
          float halo = std::exp(-d / (r * 2.5f)) * 0.25f;
          float a = clamp01((core + halo) * bright);
          if (a < 0.004f) continue;
          img.over(xx, yy, premul(c, a));
        }
    }
}

// Draws a cross of one horizontal and one vertical arm centred on the star. Strength falls with
// the square of the distance: with len 9 the factor is 0.7 at the centre, about 0.31 at k = 3 and
// 0 at the tips. The centre pixel belongs to both arms and is therefore painted twice. len must be
// above zero.
void flare(Image& img, float x, float y, float len, Col c, float bright) {
  int S = img.w();
  for (int k = -int(len); k <= int(len); ++k) {
    float a = bright * std::pow(1 - std::fabs(float(k)) / len, 2.f) * 0.7f;
    for (auto [xx, yy] : {std::pair{x + k, y}, std::pair{x, y + k}}) {
      // The % operator keeps the sign of a negative left side, so S is added before the second %.
      // With S = 512, a position of -6 becomes 506 and the arm goes on at the opposite edge.
      int ix = ((int(xx) % S) + S) % S, iy = ((int(yy) % S) + S) % S;
      img.over(ix, iy, premul(c, clamp01(a)));
    }
  }
}

// Builds a square tile that repeats without a seam, in the order nebula, grid, stars, so that
// later layers lie on top. It uses seed, seed + 1 and seed + 2, so tiles that should look
// unrelated need seeds at least 3 apart. With the grid on, S must be a multiple of 64 or the lines
// will not meet across the edge.
Image space_tile(uint64_t seed, int S, Col base, Col neb1, Col neb2, float neb_amt, int stars,
                 bool grid) {
  Noise n(seed), m(seed + 1);
  Image img(S, S);
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      // One tile spans 3 noise units, the same 3 that is handed to periodic_fbm below. Change them
      // together, or the left and right edges stop matching.
      float u = float(x) / S * 3, v = float(y) / S * 3;
      float a = n.periodic_fbm(u, v, 3, 6);
      float b = m.periodic_fbm(u + 0.5f, v + 0.5f, 3, 5);
      Col c = base;
      c = mix(c, neb1, clamp01(smooth(-0.1f, 0.8f, a) * neb_amt));
      // The second nebula colour is mixed over the result of the first, at 0.8 of its amount:
      // neb_amt 0.55 becomes 0.44 here.
      c = mix(c, neb2, clamp01(smooth(0.0f, 0.9f, b) * neb_amt * 0.8f));
      img.at(x, y) = premul(c, 1);
    }
  if (grid) {
    for (int y = 0; y < S; ++y)
      for (int x = 0; x < S; ++x) {
        // Lines run through the middle of each 64 px cell, away from the tile edge. The ticks are
        // 3 px marks across a line, halfway between two crossings. Their middle pixel is on the
        // line itself and takes the fainter line strength, so only the pixels on either side show
        // the 0.12.
        bool line = x % 64 == 32 || y % 64 == 32;
        bool tick = (x % 64 == 0 && y % 64 >= 31 && y % 64 <= 33) ||
                    (y % 64 == 0 && x % 64 >= 31 && x % 64 <= 33);
        if (line || tick) img.over(x, y, premul(rgb8(90, 170, 255), line ? 0.07f : 0.12f));
      }
  }
  // Each star takes five draws in a fixed order: x, y, t, brightness, hue. An extra draw or a
  // changed order moves every star that follows.
  Rng rng(seed + 2);
  for (int i = 0; i < stars; ++i) {
    float x = float(rng.uniform() * S), y = float(rng.uniform() * S);
    float t = float(rng.uniform());
    // The sixth power keeps nearly all stars small: t = 0.5 gives a radius of about 0.36, and only
    // t close to 1 approaches 1.25.
    float r = 0.35f + 0.9f * std::pow(t, 6.f);
    float bright = 0.35f + 0.65f * float(rng.uniform());
    float hue = float(rng.uniform());
    Col c =
        hue < 0.2f ? rgb8(255, 220, 190) : (hue < 0.4f ? rgb8(190, 215, 255) : rgb8(255, 255, 255));
    wrapped_star(img, x, y, r, c, bright);
    // The same t that sets the radius picks the flares, so they go only to the largest stars,
    // those with a radius above about 1.17.
    if (t > 0.985f) flare(img, x, y, 9, c, bright * 0.6f);
  }
  return img;
}

// The solar system at the map's hot spot. Drawn at `k` px per map unit.
Image solar(int k) {
  // The map piece is 100 x 75 units, so k = 8 gives 800 x 600 pixels.
  const int W = 100 * k, H = 75 * k;
  Canvas cv(W, H);
  cairo_t* cr = cv.cr();
  // From here on all coordinates, radii and line widths are in map units. An orbit line of 0.35
  // comes out 2.8 px wide at k = 8.
  cairo_scale(cr, k, k);
  double sx = 16, sy = 37.5;
  // Glow.
  cairo_pattern_t* g = cairo_pattern_create_radial(sx, sy, 2, sx, sy, 22);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.9, 0.5, 0.9);
  // Stop offsets run between the two gradient circles, radius 2 and radius 22, so 0.35 falls at
  // radius 2 + 0.35 * 20 = 9. The last stop has zero alpha, which hides the edge of the filled
  // circle.
  cairo_pattern_add_color_stop_rgba(g, 0.35, 1, 0.6, 0.15, 0.35);
  cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.4, 0.1, 0);
  cairo_set_source(cr, g);
  cairo_arc(cr, sx, sy, 22, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // Orbits.
  const double orbit[] = {15, 21, 28, 35, 46, 57, 68, 78, 86, 94};
  cairo_set_line_width(cr, 0.35);
  for (double r : orbit) {
    cairo_save(cr);
    cairo_translate(cr, sx, sy);
    // The squash applies only while the path is built. Restoring before the stroke keeps the pen
    // round; otherwise the line would be thinner at the top and bottom of the ellipse. The outer
    // orbits run past the canvas and are cropped.
    cairo_scale(cr, 1, 0.42);
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 0.6, 0.8, 1, 0.45);
    cairo_stroke(cr);
  }
  // ang is in radians and size is the planet's radius in map units. The y axis points down, so a
  // positive angle below pi puts the planet under the sun.
  struct P {
    double ang, size;
    Col c;
  };
  // Entries pair by index with the orbit table, and the loop below counts to 10, so both tables
  // and that count change together.
  const P planets[] = {{-0.6, 1.2, rgb8(170, 160, 150)}, {2.2, 1.8, rgb8(236, 220, 150)},
                       {0.8, 1.9, rgb8(60, 140, 230)},   {-2.4, 1.5, rgb8(210, 80, 50)},
                       {1.9, 4.0, rgb8(214, 170, 120)},  {-1.2, 3.4, rgb8(226, 200, 140)},
                       {0.3, 2.6, rgb8(150, 226, 236)},  {2.8, 2.5, rgb8(60, 110, 220)},
                       {-0.2, 1.1, rgb8(190, 150, 120)}, {1.2, 1.0, rgb8(160, 80, 200)}};
  for (int i = 0; i < 10; ++i) {
    double r = orbit[i];
    // The 0.42 repeats the squash used for the orbits and keeps the planet on its line. The first
    // one lands at x = 16 + 15 * cos(-0.6), about 28.4, and y about 33.9.
    double px = sx + r * std::cos(planets[i].ang), py = sy + r * 0.42 * std::sin(planets[i].ang);
    // Planets too near the left or right edge are left out whole. The fourth, at 16 + 35 *
    // cos(-2.4), about -9.8, is one of them. Its orbit is still drawn.
    if (px > 98 || px < 2) continue;
    cairo_pattern_t* pg = cairo_pattern_create_radial(
        px - planets[i].size * 0.4, py - planets[i].size * 0.4, 0.1, px, py, planets[i].size);
    Col c = planets[i].c;
    cairo_pattern_add_color_stop_rgb(pg, 0, std::min(1.f, c.r * 1.4f), std::min(1.f, c.g * 1.4f),
                                     std::min(1.f, c.b * 1.4f));
    cairo_pattern_add_color_stop_rgb(pg, 1, c.r * 0.45, c.g * 0.45, c.b * 0.45);
    cairo_set_source(cr, pg);
    cairo_arc(cr, px, py, planets[i].size, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(pg);
    // The ring is a circle of twice the planet's radius, flattened and then tilted. It is stroked
    // after the disc, so all of it passes in front.
    if (i == 5) {
      cairo_save(cr);
      cairo_translate(cr, px, py);
      cairo_rotate(cr, -0.3);
      cairo_scale(cr, 1, 0.35);
      cairo_arc(cr, 0, 0, planets[i].size * 2, 0, 2 * M_PI);
      cairo_restore(cr);
      cairo_set_line_width(cr, 0.6);
      cairo_set_source_rgba(cr, 0.95, 0.85, 0.6, 0.9);
      cairo_stroke(cr);
    }
  }
  // The sun's disc covers the bright centre of the glow. Its radius of 6 stays just inside the
  // smallest orbit, which passes 15 * 0.42 = 6.3 above and below the centre.
  cairo_pattern_t* sg = cairo_pattern_create_radial(sx - 2, sy - 2, 0.5, sx, sy, 6);
  cairo_pattern_add_color_stop_rgb(sg, 0, 1, 1, 0.85);
  cairo_pattern_add_color_stop_rgb(sg, 0.6, 1, 0.82, 0.25);
  cairo_pattern_add_color_stop_rgb(sg, 1, 0.95, 0.5, 0.1);
  cairo_set_source(cr, sg);
  cairo_arc(cr, sx, sy, 6, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(sg);
  return cv.image();
}

// Frame around the 300 x 450 map area.
Image border() {
  const int W = 320, H = 470;
  Canvas cv(W, H);
  cairo_t* cr = cv.cr();
  // A margin of 10 px on each side leaves 300 x 450 inside. The second rectangle sits 5 px further
  // out, within that margin.
  double x0 = 10, y0 = 10, x1 = W - 10, y1 = H - 10;
  cairo_set_line_width(cr, 1.5);
  cairo_set_source_rgba(cr, 0.55, 0.8, 1, 0.55);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 1);
  cairo_set_source_rgba(cr, 0.55, 0.8, 1, 0.25);
  cairo_rectangle(cr, x0 - 5, y0 - 5, x1 - x0 + 10, y1 - y0 + 10);
  cairo_stroke(cr);
  // Ticks every 25 map units.
  cairo_set_source_rgba(cr, 0.7, 0.9, 1, 0.6);
  // The small allowance of 0.1 makes the loop include the far edge, giving 13 ticks over 300
  // units. Every fourth is longer, at 0, 100, 200 and 300.
  for (double x = x0; x <= x1 + 0.1; x += 25) {
    double l = (int(x - x0) % 100 == 0) ? 7 : 4;
    cairo_move_to(cr, x, y0);
    cairo_line_to(cr, x, y0 + l);
    cairo_move_to(cr, x, y1);
    cairo_line_to(cr, x, y1 - l);
  }
  for (double y = y0; y <= y1 + 0.1; y += 25) {
    double l = (int(y - y0) % 100 == 0) ? 7 : 4;
    cairo_move_to(cr, x0, y);
    cairo_line_to(cr, x0 + l, y);
    cairo_move_to(cr, x1, y);
    cairo_line_to(cr, x1 - l, y);
  }
  cairo_stroke(cr);
  cairo_set_line_width(cr, 4);
  cairo_set_source_rgba(cr, 0.85, 0.95, 1, 0.9);
  for (int sx : {0, 1})
    for (int sy : {0, 1}) {
      // Brackets sit 3 px outside the frame, with dx and dy pointing back inwards. The top left
      // one runs (7, 33), (7, 7), (33, 7) as one connected line, so its corner is joined.
      double x = sx ? x1 + 3 : x0 - 3, y = sy ? y1 + 3 : y0 - 3;
      double dx = sx ? -1 : 1, dy = sy ? -1 : 1;
      cairo_move_to(cr, x, y + dy * 26);
      cairo_line_to(cr, x, y);
      cairo_line_to(cr, x + dx * 26, y);
    }
  cairo_stroke(cr);
  return cv.image();
}

// "ORBITKICK" with a ringed planet for the O and a ball on an orbit swoosh.
Image logo() {
  const int W = 640, H = 260;
  Canvas cv(W, H);
  cairo_t* cr = cv.cr();
  cairo_set_font_face(cr, font_face(kFontSansBold));
  const std::string a = "RBIT", b = "KICK";
  cairo_text_extents_t ea, eb, ecap;
  // Fit the word into the picture with room for the outline and swoosh.
  double fs = 100;
  // Text extents depend on the font size, so each pass measures again. The loop ends once the word
  // is narrower than 570 px, or when the size has dropped below 40. The extents of the last pass
  // stay in ea, eb and ecap for the layout below, which must add up the same width.
  for (;; fs -= 2) {
    cairo_set_font_size(cr, fs);
    cairo_text_extents(cr, a.c_str(), &ea);
    cairo_text_extents(cr, b.c_str(), &eb);
    cairo_text_extents(cr, "H", &ecap);
    double total = ecap.height * 1.08 + 4 + ea.x_advance + eb.x_advance;
    if (total < W - 70 || fs < 40) break;
  }
  double cap = ecap.height;
  double o_d = cap * 1.08, gap = 4;
  double total = o_d + gap + ea.x_advance + eb.x_advance;
  // The baseline lies half a cap height below the middle, so the capitals and the planet are both
  // centred at H / 2.
  double x = (W - total) / 2, base = H / 2.0 + cap / 2;
  double ocx = x + o_d / 2, ocy = base - cap / 2;

  // Orbit swoosh behind the word (back half).
  auto swoosh = [&](double from, double to, double alpha) {
    // Strokes part of a tilted ellipse with half axes 300 and 300 * 0.28 = 84. With y pointing
    // down, pi to 2 pi is the upper half and 0 to pi the lower. The transform is undone before the
    // stroke to keep the line an even 7 px.
    cairo_save(cr);
    cairo_translate(cr, W / 2.0, H / 2.0 + 4);
    cairo_rotate(cr, -0.12);
    cairo_scale(cr, 1, 0.28);
    cairo_arc(cr, 0, 0, 300, from, to);
    cairo_restore(cr);
    cairo_set_line_width(cr, 7);
    cairo_set_source_rgba(cr, 1, 0.55, 0.1, alpha);
    cairo_stroke(cr);
  };
  swoosh(M_PI, 2 * M_PI, 0.85);

  auto letters = [&](double dx, double dy) {
    // Clears leftover path and then lays out both words shifted by (dx, dy), leaving the fill or
    // stroke to the caller.
    cairo_new_path(cr);
    cairo_move_to(cr, x + o_d + gap + dx, base + dy);
    cairo_text_path(cr, a.c_str());
    cairo_move_to(cr, x + o_d + gap + ea.x_advance + dx, base + dy);
    cairo_text_path(cr, b.c_str());
  };
  // Shadow, outline, fill.
  letters(5, 6);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
  cairo_fill(cr);
  letters(0, 0);
  // The stroke is centred on the letter edges. The fills that follow cover its inner half and
  // leave 6 px of outline, which matches the r + 6 disc behind the planet.
  cairo_set_line_width(cr, 12);
  cairo_set_source_rgb(cr, 0.06, 0.05, 0.16);
  cairo_stroke(cr);
  // The words are filled one at a time because each has its own gradient, running from the cap
  // line to the baseline.
  cairo_new_path(cr);
  cairo_move_to(cr, x + o_d + gap, base);
  cairo_text_path(cr, a.c_str());
  cairo_pattern_t* ga = cairo_pattern_create_linear(0, base - cap, 0, base);
  cairo_pattern_add_color_stop_rgb(ga, 0, 1, 1, 1);
  cairo_pattern_add_color_stop_rgb(ga, 0.55, 0.82, 0.9, 1);
  cairo_pattern_add_color_stop_rgb(ga, 1, 0.45, 0.62, 0.95);
  cairo_set_source(cr, ga);
  cairo_fill(cr);
  cairo_pattern_destroy(ga);
  cairo_move_to(cr, x + o_d + gap + ea.x_advance, base);
  cairo_text_path(cr, b.c_str());
  cairo_pattern_t* gb = cairo_pattern_create_linear(0, base - cap, 0, base);
  cairo_pattern_add_color_stop_rgb(gb, 0, 1, 0.92, 0.4);
  cairo_pattern_add_color_stop_rgb(gb, 0.5, 1, 0.6, 0.12);
  cairo_pattern_add_color_stop_rgb(gb, 1, 0.9, 0.18, 0.1);
  cairo_set_source(cr, gb);
  cairo_fill(cr);
  cairo_pattern_destroy(gb);

  // The planet O.
  double r = o_d / 2;
  cairo_arc(cr, ocx + 4, ocy + 5, r + 6, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
  cairo_fill(cr);
  cairo_arc(cr, ocx, ocy, r + 6, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, 0.06, 0.05, 0.16);
  cairo_fill(cr);
  cairo_pattern_t* pg =
      cairo_pattern_create_radial(ocx - r * 0.4, ocy - r * 0.45, r * 0.1, ocx, ocy, r);
  cairo_pattern_add_color_stop_rgb(pg, 0, 0.55, 0.85, 1);
  cairo_pattern_add_color_stop_rgb(pg, 0.6, 0.12, 0.42, 0.85);
  cairo_pattern_add_color_stop_rgb(pg, 1, 0.04, 0.12, 0.35);
  cairo_set_source(cr, pg);
  cairo_arc(cr, ocx, ocy, r, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(pg);
  // Continents hint.
  cairo_save(cr);
  // Clipping confines the green shapes to the planet. The restore afterwards lifts the clip,
  // without which the highlight, front swoosh and ball would be cut to this disc as well.
  cairo_arc(cr, ocx, ocy, r, 0, 2 * M_PI);
  cairo_clip(cr);
  cairo_set_source_rgba(cr, 0.3, 0.75, 0.35, 0.85);
  cairo_move_to(cr, ocx - r * 0.6, ocy - r * 0.2);
  cairo_curve_to(cr, ocx - r * 0.2, ocy - r * 0.7, ocx + r * 0.2, ocy - r * 0.3, ocx + r * 0.05,
                 ocy + r * 0.1);
  cairo_curve_to(cr, ocx - r * 0.1, ocy + r * 0.5, ocx - r * 0.5, ocy + r * 0.4, ocx - r * 0.6,
                 ocy - r * 0.2);
  cairo_fill(cr);
  cairo_move_to(cr, ocx + r * 0.35, ocy + r * 0.25);
  cairo_curve_to(cr, ocx + r * 0.7, ocy + r * 0.1, ocx + r * 0.8, ocy + r * 0.5, ocx + r * 0.45,
                 ocy + r * 0.7);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_arc(cr, ocx - r * 0.35, ocy - r * 0.4, r * 0.22, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
  cairo_fill(cr);

  // Front half of the swoosh and the ball riding it.
  swoosh(0, M_PI, 1.0);
  double ba = 1.05;
  // Repeats the swoosh transform by hand: a point on the 300 by 84 ellipse, rotated by -0.12 and
  // moved to (320, 134). With ba = 1.05 the ball lands near (477, 189). Any change to the swoosh's
  // size, tilt or centre must be made here too, and ba must stay between 0 and pi to keep the ball
  // on the front half.
  double bx = W / 2.0 + 300 * std::cos(ba) * std::cos(-0.12) - 84 * std::sin(ba) * std::sin(-0.12);
  double by =
      H / 2.0 + 4 + 300 * std::cos(ba) * std::sin(-0.12) + 84 * std::sin(ba) * std::cos(-0.12);
  // A dark disc of radius 15 under the ball of radius 12 leaves a 3 px outline.
  cairo_arc(cr, bx, by, 15, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, 0.06, 0.05, 0.16);
  cairo_fill(cr);
  cairo_pattern_t* bg = cairo_pattern_create_radial(bx - 4, by - 4, 1, bx, by, 12);
  cairo_pattern_add_color_stop_rgb(bg, 0, 1, 0.95, 0.6);
  cairo_pattern_add_color_stop_rgb(bg, 1, 0.95, 0.55, 0.1);
  cairo_set_source(cr, bg);
  cairo_arc(cr, bx, by, 12, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(bg);
  cairo_set_line_width(cr, 2);
  cairo_set_source_rgb(cr, 0.1, 0.2, 0.55);
  cairo_arc(cr, bx, by, 12, -0.6, 0.9);
  cairo_stroke(cr);
  return cv.image();
}

}  // namespace

std::vector<Sprite> make_menu_art() {
  std::vector<Sprite> out;
  out.push_back({"spr_roundrect", 0, 0, {roundrect()}});
  out.push_back({"bck_menu",
                 0,
                 0,
                 {space_tile(3001, 512, rgb8(10, 10, 30), rgb8(70, 30, 110), rgb8(20, 70, 120),
                             0.55f, 420, false)}});
  out.push_back({"bck_stars",
                 0,
                 0,
                 {space_tile(3101, 512, rgb8(4, 6, 18), rgb8(30, 40, 90), rgb8(60, 20, 70), 0.4f,
                             650, true)}});
  // The solar system is rendered once at 8 px per unit and scaled down for the small sprite, so
  // both show the same picture. The resize must come before the move, which gives hd away.
  Image hd = solar(8);
  out.push_back({"spr_solar", 0, 0, {resize(hd, 100, 75)}});
  out.push_back({"spr_solar_hd", 0, 0, {std::move(hd)}});
  out.push_back(centred("spr_border", {border()}));
  out.push_back(centred("spr_logo", {logo()}));
  return out;
}

}  // namespace ok::gen

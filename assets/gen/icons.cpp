// Menu icons. Tintable ones are white glyphs (the screens tint them red or
// grey); badges, currency and the coupon carry their own colours.
#include <cmath>
#include <functional>
#include <tuple>

#include "draw.h"
#include "sprites.h"

namespace ok::gen {
namespace {

using Glyph = std::function<void(cairo_t*)>;

// Draws a glyph designed on a 100 x 100 grid at `size` px, with a soft drop
// shadow so it reads on light backgrounds too.
Image icon(int w, int h, const Glyph& g, double shadow = 0.45) {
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

// ---- spr_icon50 -----------------------------------------------------------
void g_backpack(cairo_t* cr) {
  cairo_set_line_width(cr, 7);
  cairo_arc(cr, 50, 28, 11, M_PI, 2 * M_PI);
  cairo_stroke(cr);
  rounded_rect(cr, 24, 26, 52, 62, 14);
  cairo_fill(cr);
  clear_mode(cr);
  cairo_set_line_width(cr, 4);
  rounded_rect(cr, 33, 56, 34, 22, 6);
  cairo_stroke(cr);
  cairo_move_to(cr, 30, 44);
  cairo_curve_to(cr, 40, 50, 60, 50, 70, 44);
  cairo_stroke(cr);
  paint_mode(cr);
  cairo_arc(cr, 50, 67, 4, 0, 2 * M_PI);
  cairo_fill(cr);
}

void g_cart(cairo_t* cr) {
  cairo_set_line_width(cr, 7);
  cairo_move_to(cr, 8, 20);
  cairo_line_to(cr, 20, 20);
  cairo_line_to(cr, 32, 66);
  cairo_line_to(cr, 78, 66);
  cairo_stroke(cr);
  cairo_move_to(cr, 22, 30);
  cairo_line_to(cr, 88, 30);
  cairo_line_to(cr, 80, 58);
  cairo_line_to(cr, 30, 58);
  cairo_close_path(cr);
  cairo_fill(cr);
  clear_mode(cr);
  cairo_set_line_width(cr, 3);
  for (double x : {44.0, 58.0, 72.0}) {
    cairo_move_to(cr, x, 34);
    cairo_line_to(cr, x - 2, 54);
  }
  cairo_move_to(cr, 28, 44);
  cairo_line_to(cr, 84, 44);
  cairo_stroke(cr);
  paint_mode(cr);
  cairo_arc(cr, 38, 80, 7, 0, 2 * M_PI);
  cairo_arc(cr, 72, 80, 7, 0, 2 * M_PI);
  cairo_fill(cr);
}

void g_dumbbell(cairo_t* cr) {
  cairo_save(cr);
  cairo_translate(cr, 50, 50);
  cairo_rotate(cr, -M_PI / 6);
  cairo_rectangle(cr, -30, -4, 60, 8);
  cairo_fill(cr);
  for (int s : {-1, 1}) {
    rounded_rect(cr, s * 32 - 6, -22, 12, 44, 4);
    rounded_rect(cr, s * 42 - 4, -15, 8, 30, 3);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void g_next(cairo_t* cr) {
  cairo_move_to(cr, 16, 40);
  cairo_line_to(cr, 50, 40);
  cairo_line_to(cr, 50, 22);
  cairo_line_to(cr, 86, 50);
  cairo_line_to(cr, 50, 78);
  cairo_line_to(cr, 50, 60);
  cairo_line_to(cr, 16, 60);
  cairo_close_path(cr);
  cairo_set_line_width(cr, 4);
  cairo_fill_preserve(cr);
  cairo_stroke(cr);
}

void g_rematch(cairo_t* cr) {
  cairo_set_line_width(cr, 11);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_arc(cr, 50, 52, 28, -M_PI * 0.35, M_PI * 1.35);
  cairo_stroke(cr);
  double a = -M_PI * 0.35;
  double ex = 50 + 28 * std::cos(a), ey = 52 + 28 * std::sin(a);
  cairo_move_to(cr, ex - 16, ey - 14);
  cairo_line_to(cr, ex + 14, ey - 16);
  cairo_line_to(cr, ex + 6, ey + 14);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void g_check(cairo_t* cr) {
  cairo_set_line_width(cr, 15);
  cairo_move_to(cr, 18, 52);
  cairo_line_to(cr, 40, 74);
  cairo_line_to(cr, 82, 28);
  cairo_stroke(cr);
}

void g_globe(cairo_t* cr) {
  cairo_set_line_width(cr, 7);
  cairo_arc(cr, 50, 50, 34, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 5);
  cairo_save(cr);
  cairo_translate(cr, 50, 50);
  cairo_scale(cr, 0.42, 1);
  cairo_arc(cr, 0, 0, 34, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_stroke(cr);
  cairo_move_to(cr, 50, 16);
  cairo_line_to(cr, 50, 84);
  cairo_move_to(cr, 16, 50);
  cairo_line_to(cr, 84, 50);
  cairo_move_to(cr, 22, 32);
  cairo_curve_to(cr, 40, 38, 60, 38, 78, 32);
  cairo_move_to(cr, 22, 68);
  cairo_curve_to(cr, 40, 62, 60, 62, 78, 68);
  cairo_stroke(cr);
}

void g_link(cairo_t* cr) {
  for (double x : {12.0, 64.0}) {
    rounded_rect(cr, x, 22, 24, 56, 6);
    cairo_fill(cr);
    clear_mode(cr);
    rounded_rect(cr, x + 4, 29, 16, 36, 2);
    cairo_fill(cr);
    cairo_arc(cr, x + 12, 71, 2.5, 0, 2 * M_PI);
    cairo_fill(cr);
    paint_mode(cr);
  }
  cairo_set_line_width(cr, 4.5);
  for (int k = 0; k < 3; ++k) {
    cairo_arc(cr, 50, 50, 4 + k * 0.1, 0, 2 * M_PI);
  }
  cairo_fill(cr);
  for (int k = 1; k <= 2; ++k) {
    double r = 7 + k * 5;
    cairo_arc(cr, 50, 50, r, -0.5, 0.5);
    cairo_stroke(cr);
    cairo_arc(cr, 50, 50, r, M_PI - 0.5, M_PI + 0.5);
    cairo_stroke(cr);
  }
}

void g_mail(cairo_t* cr) {
  rounded_rect(cr, 12, 24, 76, 52, 7);
  cairo_fill(cr);
  clear_mode(cr);
  cairo_set_line_width(cr, 5);
  cairo_move_to(cr, 16, 30);
  cairo_line_to(cr, 50, 56);
  cairo_line_to(cr, 84, 30);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 3.5);
  cairo_move_to(cr, 16, 71);
  cairo_line_to(cr, 40, 50);
  cairo_move_to(cr, 84, 71);
  cairo_line_to(cr, 60, 50);
  cairo_stroke(cr);
  paint_mode(cr);
}

void g_gear(cairo_t* cr) {
  cairo_save(cr);
  cairo_translate(cr, 50, 50);
  for (int k = 0; k < 8; ++k) {
    cairo_save(cr);
    cairo_rotate(cr, k * M_PI / 4);
    rounded_rect(cr, -7, -40, 14, 18, 3);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  cairo_arc(cr, 0, 0, 28, 0, 2 * M_PI);
  cairo_fill(cr);
  clear_mode(cr);
  cairo_arc(cr, 0, 0, 12, 0, 2 * M_PI);
  cairo_fill(cr);
  paint_mode(cr);
  cairo_restore(cr);
}

void g_lock(cairo_t* cr) {
  cairo_set_line_width(cr, 9);
  cairo_arc(cr, 50, 40, 17, M_PI, 2 * M_PI);
  cairo_move_to(cr, 33, 40);
  cairo_line_to(cr, 33, 50);
  cairo_move_to(cr, 67, 40);
  cairo_line_to(cr, 67, 50);
  cairo_stroke(cr);
  rounded_rect(cr, 22, 46, 56, 42, 8);
  cairo_fill(cr);
  clear_mode(cr);
  cairo_arc(cr, 50, 62, 6, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_move_to(cr, 46, 64);
  cairo_line_to(cr, 54, 64);
  cairo_line_to(cr, 56, 78);
  cairo_line_to(cr, 44, 78);
  cairo_close_path(cr);
  cairo_fill(cr);
  paint_mode(cr);
}

// ---- spr_icon40 -----------------------------------------------------------
void g_info(cairo_t* cr) {
  cairo_set_line_width(cr, 8);
  cairo_arc(cr, 50, 50, 36, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_arc(cr, 50, 30, 7, 0, 2 * M_PI);
  cairo_fill(cr);
  rounded_rect(cr, 43, 42, 14, 34, 4);
  cairo_fill(cr);
}

void g_trophy(cairo_t* cr) {
  cairo_move_to(cr, 26, 16);
  cairo_line_to(cr, 74, 16);
  cairo_curve_to(cr, 74, 50, 62, 60, 50, 60);
  cairo_curve_to(cr, 38, 60, 26, 50, 26, 16);
  cairo_fill(cr);
  cairo_set_line_width(cr, 6);
  cairo_arc(cr, 24, 30, 11, M_PI * 0.5, M_PI * 1.5);
  cairo_stroke(cr);
  cairo_arc(cr, 76, 30, 11, -M_PI * 0.5, M_PI * 0.5);
  cairo_stroke(cr);
  cairo_rectangle(cr, 45, 58, 10, 16);
  cairo_fill(cr);
  rounded_rect(cr, 30, 72, 40, 12, 3);
  cairo_fill(cr);
  clear_mode(cr);
  star_path(cr, 50, 34, 11, 5, 5, 0);
  cairo_fill(cr);
  paint_mode(cr);
}

void g_chat(cairo_t* cr) {
  rounded_rect(cr, 10, 16, 56, 40, 12);
  cairo_fill(cr);
  cairo_move_to(cr, 22, 52);
  cairo_line_to(cr, 18, 68);
  cairo_line_to(cr, 36, 54);
  cairo_fill(cr);
  cairo_set_line_width(cr, 6);
  rounded_rect(cr, 42, 44, 48, 34, 11);
  cairo_stroke_preserve(cr);
  clear_mode(cr);
  cairo_fill(cr);
  paint_mode(cr);
  rounded_rect(cr, 45, 47, 42, 28, 9);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
  cairo_fill(cr);
  paint_mode(cr);
  cairo_move_to(cr, 78, 74);
  cairo_line_to(cr, 84, 88);
  cairo_line_to(cr, 68, 77);
  cairo_fill(cr);
  clear_mode(cr);
  for (double x : {26.0, 38.0, 50.0}) cairo_arc(cr, x, 36, 4, 0, 2 * M_PI), cairo_fill(cr);
  paint_mode(cr);
}

// ---- coloured artwork -----------------------------------------------------
void grad_fill(cairo_t* cr, double x0, double y0, double x1, double y1, Col a, Col b,
               double alpha = 1) {
  cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
  cairo_pattern_add_color_stop_rgba(g, 0, a.r, a.g, a.b, alpha);
  cairo_pattern_add_color_stop_rgba(g, 1, b.r, b.g, b.b, alpha);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
}

void outline(cairo_t* cr, Col c, double w, double a = 1) {
  set_col(cr, c, a);
  cairo_set_line_width(cr, w);
  cairo_stroke(cr);
}

// Badges: the emblem fills the upper part, leaving room for a caption below.
void b_flame(cairo_t* cr) {
  cairo_move_to(cr, 50, 8);
  cairo_curve_to(cr, 58, 26, 80, 32, 76, 54);
  cairo_curve_to(cr, 74, 68, 62, 74, 50, 74);
  cairo_curve_to(cr, 36, 74, 24, 66, 24, 52);
  cairo_curve_to(cr, 24, 40, 34, 34, 36, 22);
  cairo_curve_to(cr, 42, 28, 44, 34, 44, 40);
  cairo_curve_to(cr, 48, 30, 50, 20, 50, 8);
  cairo_close_path(cr);
  grad_fill(cr, 50, 8, 50, 74, rgb8(255, 210, 60), rgb8(230, 40, 10));
  outline(cr, rgb8(110, 10, 0), 2.5);
  cairo_move_to(cr, 50, 40);
  cairo_curve_to(cr, 56, 50, 64, 54, 62, 62);
  cairo_curve_to(cr, 60, 70, 54, 72, 50, 72);
  cairo_curve_to(cr, 42, 72, 38, 66, 38, 60);
  cairo_curve_to(cr, 38, 52, 46, 50, 50, 40);
  cairo_close_path(cr);
  grad_fill(cr, 50, 40, 50, 72, rgb8(255, 255, 220), rgb8(255, 200, 40));
  cairo_new_path(cr);
}

void b_crown(cairo_t* cr) {
  cairo_move_to(cr, 18, 62);
  cairo_line_to(cr, 14, 24);
  cairo_line_to(cr, 34, 42);
  cairo_line_to(cr, 50, 14);
  cairo_line_to(cr, 66, 42);
  cairo_line_to(cr, 86, 24);
  cairo_line_to(cr, 82, 62);
  cairo_close_path(cr);
  grad_fill(cr, 50, 14, 50, 62, rgb8(255, 236, 120), rgb8(214, 150, 20));
  outline(cr, rgb8(110, 70, 0), 2.5);
  rounded_rect(cr, 18, 60, 64, 12, 3);
  grad_fill(cr, 50, 60, 50, 72, rgb8(250, 210, 80), rgb8(180, 120, 10));
  outline(cr, rgb8(110, 70, 0), 2.5);
  for (auto [x, y, c] :
       {std::tuple{50.0, 48.0, rgb8(230, 30, 40)}, std::tuple{30.0, 54.0, rgb8(40, 120, 240)},
        std::tuple{70.0, 54.0, rgb8(40, 200, 90)}}) {
    cairo_arc(cr, x, y, 5, 0, 2 * M_PI);
    set_col(cr, c);
    cairo_fill(cr);
  }
  for (auto [x, y] : {std::pair{14.0, 24.0}, std::pair{50.0, 14.0}, std::pair{86.0, 24.0}}) {
    cairo_arc(cr, x, y, 4.5, 0, 2 * M_PI);
    set_col(cr, rgb8(255, 246, 200));
    cairo_fill(cr);
  }
}

void b_shield(cairo_t* cr) {
  cairo_move_to(cr, 50, 8);
  cairo_curve_to(cr, 62, 16, 74, 18, 82, 18);
  cairo_curve_to(cr, 82, 48, 72, 66, 50, 78);
  cairo_curve_to(cr, 28, 66, 18, 48, 18, 18);
  cairo_curve_to(cr, 26, 18, 38, 16, 50, 8);
  cairo_close_path(cr);
  grad_fill(cr, 20, 10, 80, 78, rgb8(120, 190, 255), rgb8(20, 70, 170));
  outline(cr, rgb8(230, 240, 255), 3);
  cairo_set_line_width(cr, 8);
  cairo_move_to(cr, 34, 42);
  cairo_line_to(cr, 46, 54);
  cairo_line_to(cr, 66, 30);
  set_col(cr, rgb8(255, 255, 255));
  cairo_stroke(cr);
}

void b_bolt(cairo_t* cr) {
  star_path(cr, 50, 42, 38, 22, 10, 18);
  set_col(cr, rgb8(150, 40, 210), 0.9);
  cairo_fill(cr);
  cairo_move_to(cr, 56, 8);
  cairo_line_to(cr, 28, 46);
  cairo_line_to(cr, 46, 46);
  cairo_line_to(cr, 40, 76);
  cairo_line_to(cr, 72, 34);
  cairo_line_to(cr, 54, 34);
  cairo_close_path(cr);
  grad_fill(cr, 50, 8, 50, 76, rgb8(255, 250, 170), rgb8(255, 190, 20));
  outline(cr, rgb8(120, 60, 0), 2.5);
}

void m_meteor(cairo_t* cr) {
  // Fiery tail toward the upper right, rock at the lower left.
  cairo_move_to(cr, 30, 44);
  cairo_curve_to(cr, 50, 30, 70, 14, 94, 6);
  cairo_curve_to(cr, 82, 28, 68, 52, 56, 70);
  cairo_close_path(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(92, 8, 40, 60);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.85, 0.3, 0);
  cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 0.55, 0.1, 0.8);
  cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.9, 0.4, 1);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_arc(cr, 38, 62, 27, 0, 2 * M_PI);
  cairo_pattern_t* r = cairo_pattern_create_radial(30, 52, 3, 38, 62, 28);
  cairo_pattern_add_color_stop_rgb(r, 0, 1.0, 0.78, 0.45);
  cairo_pattern_add_color_stop_rgb(r, 0.55, 0.85, 0.42, 0.16);
  cairo_pattern_add_color_stop_rgb(r, 1, 0.45, 0.16, 0.06);
  cairo_set_source(cr, r);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(r);
  outline(cr, rgb8(255, 220, 120), 3);
  for (auto [x, y, rr] :
       {std::tuple{30.0, 68.0, 6.0}, std::tuple{46.0, 54.0, 4.5}, std::tuple{46.0, 74.0, 3.5}}) {
    cairo_arc(cr, x, y, rr, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0.35, 0.1, 0.04, 0.7);
    cairo_fill(cr);
  }
}

void m_gem(cairo_t* cr) {
  cairo_move_to(cr, 28, 22);
  cairo_line_to(cr, 72, 22);
  cairo_line_to(cr, 90, 42);
  cairo_line_to(cr, 50, 88);
  cairo_line_to(cr, 10, 42);
  cairo_close_path(cr);
  grad_fill(cr, 10, 22, 90, 88, rgb8(120, 240, 255), rgb8(140, 40, 220));
  outline(cr, rgb8(255, 255, 255), 3);
  cairo_set_line_width(cr, 2.2);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
  cairo_move_to(cr, 10, 42);
  cairo_line_to(cr, 90, 42);
  cairo_move_to(cr, 28, 22);
  cairo_line_to(cr, 38, 42);
  cairo_line_to(cr, 50, 22);
  cairo_line_to(cr, 62, 42);
  cairo_line_to(cr, 72, 22);
  cairo_move_to(cr, 38, 42);
  cairo_line_to(cr, 50, 88);
  cairo_line_to(cr, 62, 42);
  cairo_stroke(cr);
  cairo_move_to(cr, 28, 22);
  cairo_line_to(cr, 38, 42);
  cairo_line_to(cr, 10, 42);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
  cairo_fill(cr);
  star_path(cr, 80, 18, 12, 3, 4, 0);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
}

// ---- stat icons -------------------------------------------------------------
void s_run(cairo_t* cr) {
  cairo_set_line_width(cr, 9);
  for (int k = 0; k < 2; ++k) {
    double x = 44 + k * 22;
    cairo_move_to(cr, x, 24);
    cairo_line_to(cr, x + 22, 50);
    cairo_line_to(cr, x, 76);
  }
  cairo_stroke(cr);
  cairo_set_line_width(cr, 6);
  cairo_move_to(cr, 10, 36);
  cairo_line_to(cr, 34, 36);
  cairo_move_to(cr, 4, 50);
  cairo_line_to(cr, 38, 50);
  cairo_move_to(cr, 10, 64);
  cairo_line_to(cr, 34, 64);
  cairo_stroke(cr);
}

void s_gravity(cairo_t* cr) {
  cairo_arc(cr, 50, 50, 17, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_save(cr);
  cairo_translate(cr, 50, 50);
  cairo_rotate(cr, -0.45);
  cairo_scale(cr, 1, 0.45);
  cairo_arc(cr, 0, 0, 40, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  double a = 2.5;
  double bx = 50 + 40 * std::cos(a) * std::cos(-0.45) - 18 * std::sin(a) * std::sin(-0.45);
  double by = 50 + 40 * std::cos(a) * std::sin(-0.45) + 18 * std::sin(a) * std::cos(-0.45);
  cairo_arc(cr, bx, by, 8, 0, 2 * M_PI);
  cairo_fill(cr);
}

void s_target(cairo_t* cr) {
  cairo_set_line_width(cr, 6);
  cairo_arc(cr, 50, 50, 32, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_arc(cr, 50, 50, 17, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_arc(cr, 50, 50, 6, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_set_line_width(cr, 6);
  for (auto [x0, y0, x1, y1] : {std::tuple{50, 4, 50, 26}, std::tuple{50, 74, 50, 96},
                                std::tuple{4, 50, 26, 50}, std::tuple{74, 50, 96, 50}}) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
  }
  cairo_stroke(cr);
}

void s_shot(cairo_t* cr) {
  // A ball leaving with speed lines.
  cairo_arc(cr, 66, 50, 22, 0, 2 * M_PI);
  cairo_fill(cr);
  clear_mode(cr);
  cairo_set_line_width(cr, 4);
  cairo_arc(cr, 66, 50, 22, -0.9, 0.9);
  cairo_stroke(cr);
  cairo_arc(cr, 34, 50, 24, -0.62, 0.62);
  cairo_stroke(cr);
  paint_mode(cr);
  cairo_set_line_width(cr, 7);
  cairo_move_to(cr, 6, 50);
  cairo_line_to(cr, 36, 50);
  cairo_move_to(cr, 12, 32);
  cairo_line_to(cr, 38, 36);
  cairo_move_to(cr, 12, 68);
  cairo_line_to(cr, 38, 64);
  cairo_stroke(cr);
}

// ---- small controls ---------------------------------------------------------
void u_frame(cairo_t* cr) {
  rounded_rect(cr, 7, 7, 86, 86, 16);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
}

void u_plus(cairo_t* cr) {
  u_frame(cr);
  cairo_set_line_width(cr, 13);
  cairo_move_to(cr, 50, 26);
  cairo_line_to(cr, 50, 74);
  cairo_move_to(cr, 26, 50);
  cairo_line_to(cr, 74, 50);
  cairo_stroke(cr);
}

void u_up(cairo_t* cr) {
  u_frame(cr);
  cairo_move_to(cr, 50, 20);
  cairo_line_to(cr, 76, 48);
  cairo_line_to(cr, 60, 48);
  cairo_line_to(cr, 60, 78);
  cairo_line_to(cr, 40, 78);
  cairo_line_to(cr, 40, 48);
  cairo_line_to(cr, 24, 48);
  cairo_close_path(cr);
  cairo_set_line_width(cr, 3);
  cairo_fill_preserve(cr);
  cairo_stroke(cr);
}

void mv_cross(cairo_t* cr) {
  cairo_set_line_width(cr, 8);
  cairo_move_to(cr, 50, 20);
  cairo_line_to(cr, 50, 80);
  cairo_move_to(cr, 20, 50);
  cairo_line_to(cr, 80, 50);
  cairo_stroke(cr);
  for (int k = 0; k < 4; ++k) {
    cairo_save(cr);
    cairo_translate(cr, 50, 50);
    cairo_rotate(cr, k * M_PI / 2);
    cairo_move_to(cr, 0, -44);
    cairo_line_to(cr, 14, -26);
    cairo_line_to(cr, -14, -26);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
  }
}

void mv_left(cairo_t* cr) {
  cairo_move_to(cr, 12, 50);
  cairo_line_to(cr, 46, 18);
  cairo_line_to(cr, 46, 36);
  cairo_line_to(cr, 86, 36);
  cairo_line_to(cr, 86, 64);
  cairo_line_to(cr, 46, 64);
  cairo_line_to(cr, 46, 82);
  cairo_close_path(cr);
  cairo_set_line_width(cr, 5);
  cairo_fill_preserve(cr);
  cairo_stroke(cr);
}

void c_fixed(cairo_t* cr) {
  cairo_set_line_width(cr, 5);
  cairo_arc(cr, 50, 50, 30, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_arc(cr, 60, 42, 13, 0, 2 * M_PI);
  cairo_fill(cr);
  // Corner brackets: the base stays put.
  cairo_set_line_width(cr, 6);
  for (int sx : {-1, 1})
    for (int sy : {-1, 1}) {
      double x = 50 + sx * 44, y = 50 + sy * 44;
      cairo_move_to(cr, x, y - sy * 14);
      cairo_line_to(cr, x, y);
      cairo_line_to(cr, x - sx * 14, y);
    }
  cairo_stroke(cr);
}

void c_float(cairo_t* cr) {
  // A joystick that appears where the finger lands: dashed ghost base, a
  // touch point with ripples and arrows showing it can be anywhere.
  double dash[] = {7, 6};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_set_line_width(cr, 5);
  cairo_arc(cr, 50, 50, 30, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  cairo_arc(cr, 50, 50, 9, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_set_line_width(cr, 4);
  cairo_arc(cr, 50, 50, 17, 0, 2 * M_PI);
  cairo_stroke(cr);
  for (int k = 0; k < 4; ++k) {
    cairo_save(cr);
    cairo_translate(cr, 50, 50);
    cairo_rotate(cr, M_PI / 4 + k * M_PI / 2);
    cairo_move_to(cr, 0, -48);
    cairo_line_to(cr, 9, -37);
    cairo_line_to(cr, -9, -37);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
  }
}

void lock_big(cairo_t* cr) {
  cairo_set_line_width(cr, 10);
  cairo_arc(cr, 50, 40, 20, M_PI, 2 * M_PI);
  cairo_move_to(cr, 30, 40);
  cairo_line_to(cr, 30, 50);
  cairo_move_to(cr, 70, 40);
  cairo_line_to(cr, 70, 50);
  cairo_stroke(cr);
  rounded_rect(cr, 18, 46, 64, 46, 9);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 46, 0, 92);
  cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 1);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.8, 0.8, 0.82);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  clear_mode(cr);
  cairo_arc(cr, 50, 64, 7, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_move_to(cr, 45.5, 66);
  cairo_line_to(cr, 54.5, 66);
  cairo_line_to(cr, 57, 82);
  cairo_line_to(cr, 43, 82);
  cairo_close_path(cr);
  cairo_fill(cr);
  paint_mode(cr);
}

void social(cairo_t* cr) {
  rounded_rect(cr, 4, 4, 92, 92, 22);
  grad_fill(cr, 4, 4, 96, 96, rgb8(255, 120, 40), rgb8(200, 20, 60));
  outline(cr, rgb8(255, 255, 255), 3, 0.8);
  // Speech bubble holding a ringed planet: the game's community page.
  cairo_set_source_rgb(cr, 1, 1, 1);
  rounded_rect(cr, 18, 20, 64, 48, 16);
  cairo_fill(cr);
  cairo_move_to(cr, 30, 62);
  cairo_line_to(cr, 24, 82);
  cairo_line_to(cr, 46, 66);
  cairo_fill(cr);
  cairo_arc(cr, 50, 44, 12, 0, 2 * M_PI);
  set_col(cr, rgb8(220, 40, 50));
  cairo_fill(cr);
  cairo_save(cr);
  cairo_translate(cr, 50, 44);
  cairo_rotate(cr, -0.35);
  cairo_scale(cr, 1, 0.33);
  cairo_arc(cr, 0, 0, 23, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_set_line_width(cr, 3.5);
  set_col(cr, rgb8(220, 40, 50));
  cairo_stroke(cr);
}

Image coupon() {
  const int W = 240, H = 150;
  Canvas cv(W, H);
  cairo_t* cr = cv.cr();
  auto ticket = [&](double inset) {
    double x0 = 4 + inset, y0 = 8 + inset, x1 = W - 4 - inset, y1 = H - 8 - inset;
    double r = 12, notch = 14 - inset;
    cairo_new_path(cr);
    cairo_move_to(cr, x0 + r, y0);
    cairo_line_to(cr, x1 - r, y0);
    cairo_arc(cr, x1 - r, y0 + r, r, -M_PI / 2, 0);
    cairo_arc_negative(cr, x1, H / 2.0, notch, -M_PI / 2, M_PI / 2);
    cairo_arc(cr, x1 - r, y1 - r, r, 0, M_PI / 2);
    cairo_line_to(cr, x0 + r, y1);
    cairo_arc(cr, x0 + r, y1 - r, r, M_PI / 2, M_PI);
    cairo_arc_negative(cr, x0, H / 2.0, notch, M_PI / 2, -M_PI / 2);
    cairo_arc(cr, x0 + r, y0 + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
  };
  ticket(0);
  cairo_save(cr);
  cairo_translate(cr, 3, 4);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_fill_preserve(cr);
  cairo_restore(cr);
  cairo_new_path(cr);
  ticket(0);
  grad_fill(cr, 0, 0, W, H, rgb8(255, 176, 48), rgb8(226, 36, 40));
  cairo_new_path(cr);
  // Faint ringed planet watermark on the right.
  cairo_save(cr);
  ticket(0);
  cairo_clip(cr);
  cairo_arc(cr, 190, 100, 46, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.14);
  cairo_fill(cr);
  cairo_translate(cr, 190, 100);
  cairo_rotate(cr, -0.35);
  cairo_scale(cr, 1, 0.3);
  cairo_arc(cr, 0, 0, 80, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_set_line_width(cr, 5);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.14);
  cairo_stroke(cr);
  double dash[] = {6, 5};
  cairo_set_dash(cr, dash, 2, 0);
  ticket(9);
  cairo_set_line_width(cr, 2);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
  cairo_stroke(cr);
  cairo_move_to(cr, 62, 18);
  cairo_line_to(cr, 62, H - 18);
  cairo_set_line_width(cr, 2.5);
  cairo_set_source_rgba(cr, 0.5, 0.05, 0.05, 0.6);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  star_path(cr, 34, H / 2.0, 18, 8, 5, 0);
  cairo_set_source_rgb(cr, 1, 0.96, 0.8);
  cairo_fill(cr);
  return cv.image();
}

}  // namespace

std::vector<Sprite> make_icons() {
  std::vector<Sprite> out;
  std::vector<Image> i50;
  for (const Glyph& g : std::vector<Glyph>{g_backpack, g_cart, g_dumbbell, g_next, g_rematch,
                                           g_check, g_globe, g_link, g_mail, g_gear, g_lock})
    i50.push_back(icon(50, 50, g));
  out.push_back(centred("spr_icon50", std::move(i50)));
  out.push_back(
      centred("spr_icon40", {icon(40, 40, g_info), icon(40, 40, g_trophy), icon(40, 40, g_chat)}));
  out.push_back(centred("spr_icon75", {icon(75, 75, b_flame, 0.5), icon(75, 75, b_crown, 0.5),
                                       icon(75, 75, b_shield, 0.5), icon(75, 75, b_bolt, 0.5)}));
  out.push_back(centred("spr_money", {icon(64, 64, m_meteor, 0.4), icon(64, 64, m_gem, 0.4)}));
  out.push_back(centred("spr_stat", {icon(48, 48, s_run), icon(48, 48, s_gravity),
                                     icon(48, 48, s_target), icon(48, 48, s_shot)}));
  out.push_back(centred("spr_statup", {icon(52, 52, u_plus), icon(52, 52, u_up)}));
  out.push_back(centred("spr_coupon", {coupon()}));
  // Shown at half size in the options' controller box: with the origin 3/4
  // down, the icon fills the box half it is placed in.
  out.push_back({"spr_ctrler", 50, 75, {icon(100, 100, c_fixed), icon(100, 100, c_float)}});
  out.push_back(centred("spr_lock", {icon(128, 128, lock_big)}));
  out.push_back(centred("spr_move", {icon(50, 50, mv_cross), icon(50, 50, mv_left)}));
  out.push_back(centred("spr_facebook", {icon(48, 48, social, 0.4)}));
  return out;
}

}  // namespace ok::gen

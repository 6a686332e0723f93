// White menu glyphs that the screens tint red or grey: the icon sets, stat
// icons, upgrade buttons, controller choice, lock and arrows.
#include <cmath>
#include <tuple>

#include "draw.h"
#include "icon_kit.h"
#include "sprites.h"

namespace ok::gen {
namespace {

// ---- spr_icon50 -----------------------------------------------------------
void g_backpack(cairo_t* cr) {
  // Glyphs are laid out on a 100-unit square, whatever pixel size make_glyphs asks for. The
  // handle's ends at y = 28 lie under the body, which starts at y = 26.
  cairo_set_line_width(cr, 7);
  cairo_arc(cr, 50, 28, 11, M_PI, 2 * M_PI);
  cairo_stroke(cr);
  rounded_rect(cr, 24, 26, 52, 62, 14);
  cairo_fill(cr);
  // Details are cut out of the filled body, so they stay visible when the whole glyph is tinted
  // one colour. paint_mode has to follow before anything solid is drawn again.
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
  // The upright gaps lean by 2 units like the basket's side and stop short of its top and bottom
  // edges. They share one stroke with the level gap below.
  for (double x : {44.0, 58.0, 72.0}) {
    cairo_move_to(cr, x, 34);
    cairo_line_to(cr, x - 2, 54);
  }
  cairo_move_to(cr, 28, 44);
  cairo_line_to(cr, 84, 44);
  cairo_stroke(cr);
  paint_mode(cr);
  cairo_arc(cr, 38, 80, 7, 0, 2 * M_PI);
  // No new sub-path is needed between the wheels: the line that joins them runs along y = 80 and
  // back, so it encloses no area when filled.
  cairo_arc(cr, 72, 80, 7, 0, 2 * M_PI);
  cairo_fill(cr);
}

void g_dumbbell(cairo_t* cr) {
  cairo_save(cr);
  cairo_translate(cr, 50, 50);
  cairo_rotate(cr, -M_PI / 6);
  cairo_rectangle(cr, -30, -4, 60, 8);
  cairo_fill(cr);
  // Mirrors the two plates to either end. The inner one covers 26 to 38 and the outer 38 to 46, so
  // they touch, and the bar's end at 30 is hidden inside the inner plate.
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
  // Keeps the path so that the stroke can thicken the arrow by 2 units beyond its outline.
  cairo_fill_preserve(cr);
  cairo_stroke(cr);
}

void g_rematch(cairo_t* cr) {
  cairo_set_line_width(cr, 11);
  // Flat caps stop the ring's thick ends from reaching into the gap.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  // Sweeps from -63 to 243 degrees, which leaves a 54 degree gap centred at the top.
  cairo_arc(cr, 50, 52, 28, -M_PI * 0.35, M_PI * 1.35);
  cairo_stroke(cr);
  double a = -M_PI * 0.35;
  // The arrowhead is placed around the arc's starting point, about (63, 27). The radius, centre
  // and angle repeat those of the arc and have to change with it.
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
  // Squeezes the circle into a meridian 14.3 units wide on each side. The scale is undone before
  // the stroke, because otherwise the line would be squeezed too.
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
    // Cuts the screen and the button out of the body just filled. The switch back at the loop's
    // end lets the second device be filled solid.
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
    // The right and left waves are stroked separately; in one path, cairo_arc would connect them
    // with a straight line through the middle.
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
  // The flap's fold is cut wider than the two lower folds, 5 units against 3.5, so it stands out
  // when the icon is small.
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
  // Eight teeth, 45 degrees apart, each drawn pointing up and then turned about the centre. They
  // reach from radius 40 in to 22, so the disc of radius 28 covers their inner ends and leaves no
  // seam.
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
  // The shackle is a half circle with two straight legs. The legs end at y = 50, behind the body
  // that begins at y = 46.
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
  // The slot starts above the lower edge of the round hole and widens downward, so the two cuts
  // merge into one keyhole.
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
  // Two curves meet at the cup's foot (50, 60), and the second ends at the starting corner, so the
  // outline is closed without a separate call.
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
  // The star is cut last, after the cup is solid.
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
  // The path is kept and then cleared, which removes the part of the first bubble behind this one
  // and also the inner half of the 6-unit line. A 3-unit rim remains outside the path.
  cairo_stroke_preserve(cr);
  clear_mode(cr);
  cairo_fill(cr);
  paint_mode(cr);
  // Inset by 3 units, so a clear gap separates the faint panel from the rim. The second paint_mode
  // is needed because the tail must not take on the 0.35 alpha.
  rounded_rect(cr, 45, 47, 42, 28, 9);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
  cairo_fill(cr);
  paint_mode(cr);
  cairo_move_to(cr, 78, 74);
  cairo_line_to(cr, 84, 88);
  cairo_line_to(cr, 68, 77);
  cairo_fill(cr);
  clear_mode(cr);
  // The comma makes both calls the loop's body, so each dot is filled on its own.
  for (double x : {26.0, 38.0, 50.0}) cairo_arc(cr, x, 36, 4, 0, 2 * M_PI), cairo_fill(cr);
  paint_mode(cr);
}

// ---- stat icons -------------------------------------------------------------
void s_run(cairo_t* cr) {
  cairo_set_line_width(cr, 9);
  // Two chevrons, 22 units apart, are collected in one path and stroked together. The middle speed
  // line below is longer than its neighbours.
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
  // Flattens the orbit to half axes of 40 and 18 (40 * 0.45). Restoring before the stroke keeps
  // the line equally thick all the way round.
  cairo_scale(cr, 1, 0.45);
  cairo_arc(cr, 0, 0, 40, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  double a = 2.5;
  // Repeats the orbit's tilt and flattening by hand to put the satellite on the line: an angle of
  // 2.5 gives about (25.8, 73.6). A change to the rotation or scale above has to be made here as
  // well.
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
  // Each tick runs from 46 to 24 units off the centre, so it crosses the outer ring at 32 and
  // stops before the inner one at 17.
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
  // Trims the ball's right edge, and the next arc cuts a curved seam across its face. The speed
  // lines end at x = 36 and 38, clear of the ball's left edge at 44.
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
  // Back to opaque white after the faint filling, for the frame's line and also for the symbol
  // that u_plus or u_up draws next.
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
    // One arrowhead is drawn pointing up and turned in quarter steps. Its base at radius 26
    // overlaps the cross arm, which ends at 30, so no gap shows.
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
  // The knob sits off centre, as if pushed up and to the right, yet stays inside the base ring of
  // radius 30.
  cairo_arc(cr, 60, 42, 13, 0, 2 * M_PI);
  cairo_fill(cr);
  // Corner brackets: the base stays put.
  cairo_set_line_width(cr, 6);
  for (int sx : {-1, 1})
    for (int sy : {-1, 1}) {
      // Each corner lies 44 units from the centre on both axes, with legs of 14 pointing inward.
      // For sx = sy = -1 the line goes from (6, 20) through (6, 6) to (20, 6).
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
  // A count of 0 switches dashing off; otherwise the ripple ring below would be dashed too.
  cairo_set_dash(cr, nullptr, 0, 0);
  cairo_arc(cr, 50, 50, 9, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_set_line_width(cr, 4);
  cairo_arc(cr, 50, 50, 17, 0, 2 * M_PI);
  cairo_stroke(cr);
  for (int k = 0; k < 4; ++k) {
    cairo_save(cr);
    cairo_translate(cr, 50, 50);
    // The extra 45 degrees points the arrowheads at the corners, where they stay outside the ghost
    // base.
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
  // The gradient spans exactly the body's height, 46 to 92, fading from white to light grey. It
  // has to move with the rectangle above.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 46, 0, 92);
  cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 1);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.8, 0.8, 0.82);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  // The context holds its own reference to the source, so ours can be released here.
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

}  // namespace

std::vector<Sprite> make_glyphs() {
  std::vector<Sprite> out;
  std::vector<Image> i50;
  // Position in the list is the frame number, as for the other sprites here: g_backpack is 0 and
  // g_lock is 10. Adding new glyphs at the end keeps the existing numbers valid.
  for (const Glyph& g : std::vector<Glyph>{g_backpack, g_cart, g_dumbbell, g_next, g_rematch,
                                           g_check, g_globe, g_link, g_mail, g_gear, g_lock})
    i50.push_back(icon(50, 50, g));
  out.push_back(centred("spr_icon50", std::move(i50)));
  out.push_back(
      centred("spr_icon40", {icon(40, 40, g_info), icon(40, 40, g_trophy), icon(40, 40, g_chat)}));
  out.push_back(centred("spr_stat", {icon(48, 48, s_run), icon(48, 48, s_gravity),
                                     icon(48, 48, s_target), icon(48, 48, s_shot)}));
  out.push_back(centred("spr_statup", {icon(52, 52, u_plus), icon(52, 52, u_up)}));
  // Shown at half size in the options' controller box: with the origin 3/4
  // down, the icon fills the box half it is placed in.
  out.push_back({"spr_ctrler", 50, 75, {icon(100, 100, c_fixed), icon(100, 100, c_float)}});
  // Uses its own drawing instead of g_lock, since at 128 px there is room for the shaded body.
  out.push_back(centred("spr_lock", {icon(128, 128, lock_big)}));
  out.push_back(centred("spr_move", {icon(50, 50, mv_cross), icon(50, 50, mv_left)}));
  return out;
}

}  // namespace ok::gen

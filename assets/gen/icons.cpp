// Coloured menu artwork: result badges, the two currencies, the coupon
// ticket and the social-page button.
#include <cmath>
#include <tuple>

#include "draw.h"
#include "icon_kit.h"
#include "sprites.h"

namespace ok::gen {
namespace {

// Badges use only about the top 78 units of the 100-unit grid. Coordinates and line widths are
// grid units that icon() scales, so at 75 px an outline of 2.5 comes out 1.875 px wide.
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
  // grad_fill keeps the path after filling, so this stroke follows the same silhouette and then
  // clears it for the inner flame.
  outline(cr, rgb8(110, 10, 0), 2.5);
  cairo_move_to(cr, 50, 40);
  cairo_curve_to(cr, 56, 50, 64, 54, 62, 62);
  cairo_curve_to(cr, 60, 70, 54, 72, 50, 72);
  cairo_curve_to(cr, 42, 72, 38, 66, 38, 60);
  cairo_curve_to(cr, 38, 52, 46, 50, 50, 40);
  cairo_close_path(cr);
  grad_fill(cr, 50, 40, 50, 72, rgb8(255, 255, 220), rgb8(255, 200, 40));
  // The inner flame has no outline, so the path that grad_fill left behind is dropped by hand.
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
  // The band starts at y 60 while the crown's body ends at 62, so it covers the stroked lower edge
  // of the body and the two read as one piece.
  rounded_rect(cr, 18, 60, 64, 12, 3);
  grad_fill(cr, 50, 60, 50, 72, rgb8(250, 210, 80), rgb8(180, 120, 10));
  outline(cr, rgb8(110, 70, 0), 2.5);
  for (auto [x, y, c] :
       {std::tuple{50.0, 48.0, rgb8(230, 30, 40)}, std::tuple{30.0, 54.0, rgb8(40, 120, 240)},
        std::tuple{70.0, 54.0, rgb8(40, 200, 90)}}) {
    // The fill at the end of each pass empties the path. Without that, cairo_arc would draw a
    // joining line from the previous circle.
    cairo_arc(cr, x, y, 5, 0, 2 * M_PI);
    set_col(cr, c);
    cairo_fill(cr);
  }
  // The beads sit exactly on the three upper points of the crown's path, so moving a point means
  // moving its bead too.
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
  // The tick is an open three-point line, drawn after the outline so that it lies on top of the
  // shield.
  cairo_set_line_width(cr, 8);
  cairo_move_to(cr, 34, 42);
  cairo_line_to(cr, 46, 54);
  cairo_line_to(cr, 66, 30);
  set_col(cr, rgb8(255, 255, 255));
  cairo_stroke(cr);
}

void b_bolt(cairo_t* cr) {
  // The purple star goes down first because the bolt has to cover its middle.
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
  // The gradient runs from the tail's tip, where alpha is 0, to full alpha at the rock, so the
  // flame fades out toward the upper right.
  cairo_pattern_t* g = cairo_pattern_create_linear(92, 8, 40, 60);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.85, 0.3, 0);
  cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 0.55, 0.1, 0.8);
  cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.9, 0.4, 1);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // The rock hides the blunt end of the tail: its corners (30, 44) and (56, 70) are both about
  // 19.7 units from the centre (38, 62), well inside the radius of 27.
  cairo_arc(cr, 38, 62, 27, 0, 2 * M_PI);
  // The small inner circle is off centre to the upper left, which puts the highlight there. The
  // outer radius of 28 is just above the rock's 27, so the colour stops span the whole disc.
  cairo_pattern_t* r = cairo_pattern_create_radial(30, 52, 3, 38, 62, 28);
  cairo_pattern_add_color_stop_rgb(r, 0, 1.0, 0.78, 0.45);
  cairo_pattern_add_color_stop_rgb(r, 0.55, 0.85, 0.42, 0.16);
  cairo_pattern_add_color_stop_rgb(r, 1, 0.45, 0.16, 0.06);
  cairo_set_source(cr, r);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(r);
  outline(cr, rgb8(255, 220, 120), 3);
  // The craters must stay inside the rock. The farthest reaches about 14.4 + 3.5 = 17.9 units from
  // the centre, clear of the rim stroke that begins at 25.5.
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
  // The facet lines form one path with a single stroke. Stroked one by one, the translucent white
  // would build up brighter where lines meet.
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
  // Only the upper left facet gets the lighter fill, which suggests light from that side.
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

void social(cairo_t* cr) {
  rounded_rect(cr, 4, 4, 92, 92, 22);
  grad_fill(cr, 4, 4, 96, 96, rgb8(255, 120, 40), rgb8(200, 20, 60));
  outline(cr, rgb8(255, 255, 255), 3, 0.8);
  // Speech bubble holding a ringed planet: the game's community page.
  cairo_set_source_rgb(cr, 1, 1, 1);
  rounded_rect(cr, 18, 20, 64, 48, 16);
  cairo_fill(cr);
  // The tail's upper corners lie inside the bubble, which reaches down to y 68, so two separate
  // white fills join without a seam. cairo_fill closes the open triangle itself.
  cairo_move_to(cr, 30, 62);
  cairo_line_to(cr, 24, 82);
  cairo_line_to(cr, 46, 66);
  cairo_fill(cr);
  cairo_arc(cr, 50, 44, 12, 0, 2 * M_PI);
  set_col(cr, rgb8(220, 40, 50));
  cairo_fill(cr);
  // The flattened scale is in force only while the ring's path is built. Restoring before the
  // stroke keeps the path but brings back the normal pen, so the 3.5 line is equally thick all
  // round the ellipse.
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

// Drawn directly in pixels rather than through icon(), because the ticket is not square and its
// details are placed on a 240 x 150 canvas.
Image coupon() {
  const int W = 240, H = 150;
  Canvas cv(W, H);
  cairo_t* cr = cv.cr();
  // Replaces the current path with the ticket outline pulled in by inset. An inset of 9 gives a
  // box from (13, 17) to (227, 133) with notches of radius 5; inset must stay below 14 or the
  // notch radius is no longer positive.
  auto ticket = [&](double inset) {
    double x0 = 4 + inset, y0 = 8 + inset, x1 = W - 4 - inset, y1 = H - 8 - inset;
    double r = 12, notch = 14 - inset;
    cairo_new_path(cr);
    cairo_move_to(cr, x0 + r, y0);
    cairo_line_to(cr, x1 - r, y0);
    cairo_arc(cr, x1 - r, y0 + r, r, -M_PI / 2, 0);
    // The negative direction makes the arc bulge into the ticket, cutting a notch; cairo_arc would
    // add a bump outside the edge. The straight sides come from the line cairo draws to the start
    // of each arc.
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
  // The disc below reaches y 146, past the ticket's lower edge at 142, so it is clipped to the
  // ticket shape.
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
  // The dash pattern is context state: it applies to both the inner border and the tear line until
  // it is cleared after them.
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

// The order of images in each list is the frame number, so reordering them changes which picture a
// frame index shows. Frames of one sprite must share a size, since main records only the first
// frame's width and height.
std::vector<Sprite> make_icons() {
  std::vector<Sprite> out;
  // At 75, 64 and 48 px, icon() works out shadow offsets of 1.875, 1.6 and 1.2, but sampling
  // truncates to whole pixels. Away from the top and left edges each becomes two pixels: int(10 -
  // 1.2) and int(10 - 1.875) are both 8.
  out.push_back(centred("spr_icon75", {icon(75, 75, b_flame, 0.5), icon(75, 75, b_crown, 0.5),
                                       icon(75, 75, b_shield, 0.5), icon(75, 75, b_bolt, 0.5)}));
  out.push_back(centred("spr_money", {icon(64, 64, m_meteor, 0.4), icon(64, 64, m_gem, 0.4)}));
  out.push_back(centred("spr_coupon", {coupon()}));
  out.push_back(centred("spr_facebook", {icon(48, 48, social, 0.4)}));
  return out;
}

}  // namespace ok::gen

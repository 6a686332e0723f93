// Match furniture drawn over the pitch: the two goals and the on-screen
// controls. Frame 0 suits the white-UI pitches, frame 1 the black-UI one.
#include <cmath>

#include "draw.h"
#include "sprites.h"

namespace ok::gen {
namespace {

// Shared by the drawing code, the glow loop and the sprite origins. The width leaves 6 px beyond
// the goal line at x = 50 for the post and its corner caps.
constexpr int kGoalW = 56, kGoalH = 200;

// Left goal: net in the notch (x 0..50), crossbar centred on the goal line x = 50.
Image goal(int style) {
  Canvas cv(kGoalW, kGoalH);
  cairo_t* cr = cv.cr();
  const bool dark = style == 1;
  // a and b alternate along the bars, starting with a; mesh colours the net.
  Col a = dark ? rgb8(70, 240, 255) : rgb8(230, 30, 36);
  Col b = dark ? rgb8(20, 40, 70) : rgb8(255, 255, 255);
  Col mesh = dark ? rgb8(120, 240, 255) : rgb8(255, 255, 255);
  // Shadow of the net on the floor.
  cairo_rectangle(cr, 0, 6, 50, kGoalH - 12);
  cairo_set_source_rgba(cr, 0, 0, 0, dark ? 0.45 : 0.28);
  cairo_fill(cr);
  // Diagonal mesh.
  cairo_save(cr);
  // The diagonals below run out to x = 60 and past both ends, so the clip trims them to the net
  // area.
  cairo_rectangle(cr, 0, 6, 48, kGoalH - 12);
  cairo_clip(cr);
  cairo_set_line_width(cr, 1.1);
  set_col(cr, mesh, dark ? 0.55 : 0.6);
  // Each step adds a falling diagonal and its mirror image, 9 px below the last pair. The range
  // overshoots top and bottom so that lines entering from outside still fill the corners.
  for (int k = -kGoalH; k < kGoalH + 60; k += 9) {
    cairo_move_to(cr, 0, k);
    cairo_line_to(cr, 60, k + 60);
    cairo_move_to(cr, 0, k + 60);
    cairo_line_to(cr, 60, k);
  }
  // One stroke for the whole mesh keeps the translucent crossings from turning brighter than the
  // threads.
  cairo_stroke(cr);
  // Knots where the back of the net is tied.
  cairo_set_line_width(cr, 2);
  set_col(cr, mesh, 0.75);
  cairo_move_to(cr, 3, 6);
  cairo_line_to(cr, 3, kGoalH - 6);
  cairo_stroke(cr);
  // Lifts the clip; the post at x = 50 lies outside it.
  cairo_restore(cr);
  // Draws a bar as shadow, stripes and highlight, in that order. The ends must differ, since the
  // direction is divided by the length.
  auto striped_bar = [&](double x0, double y0, double x1, double y1, double w) {
    double len = std::hypot(x1 - x0, y1 - y0);
    double ux = (x1 - x0) / len, uy = (y1 - y0) / len;
    // Drop shadow.
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_move_to(cr, x0 + 2, y0 + 2);
    cairo_line_to(cr, x1 + 2, y1 + 2);
    cairo_stroke(cr);
    // Flat ends keep each stripe from spilling over its neighbour, as round caps would.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    int seg = 0;
    // Stripes are 10 px long and the last is cut to fit. The 190 px post gets 19 and the 48 px
    // bars get 5, the last 8 px long; both counts are odd, so both ends show colour a.
    for (double t = 0; t < len; t += 10, ++seg) {
      double t1 = std::min(len, t + 10);
      set_col(cr, seg % 2 ? b : a);
      cairo_move_to(cr, x0 + ux * t, y0 + uy * t);
      cairo_line_to(cr, x0 + ux * t1, y0 + uy * t1);
      cairo_stroke(cr);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Highlight along the tube.
    cairo_set_line_width(cr, w * 0.25);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
    // Shifts the highlight sideways from the centre line and slightly up. On the 7 px wide post,
    // which runs downward, that is 1.4 px left and 1.05 px up.
    cairo_move_to(cr, x0 - uy * w * 0.2, y0 + ux * w * 0.2 - w * 0.15);
    cairo_line_to(cr, x1 - uy * w * 0.2, y1 + ux * w * 0.2 - w * 0.15);
    cairo_stroke(cr);
  };
  striped_bar(0, 5, 48, 5, 5);
  striped_bar(0, kGoalH - 5, 48, kGoalH - 5, 5);
  // The post comes after the side bars so that it covers their ends.
  striped_bar(50, 5, 50, kGoalH - 5, 7);
  // Discs in colour a cover the joints between post and side bars. With the outline they reach x =
  // 55.5, just inside the 56 px image.
  for (double y : {5.0, kGoalH - 5.0}) {
    cairo_arc(cr, 50, y, 5, 0, 2 * M_PI);
    set_col(cr, a);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
    cairo_stroke(cr);
  }
  if (dark) {
    // Neon glow around the frame.
    Image img = cv.image();
    Image glow(kGoalW, kGoalH);
    for (int y = 0; y < kGoalH; ++y)
      for (int x = 0; x < kGoalW; ++x) {
        // Sums alpha over a 7 x 7 block. Samples off the image are skipped but the divisor stays
        // 49, so the glow weakens toward the image border.
        float s = 0;
        for (int j = -3; j <= 3; ++j)
          for (int i = -3; i <= 3; ++i) {
            int xx = x + i, yy = y + j;
            if (xx < 0 || yy < 0 || xx >= kGoalW || yy >= kGoalH) continue;
            s += img.at(xx, yy).a;
          }
        s = std::min(1.f, s / 49 * 0.8f);
        // A fully covered block gives 0.8 * 0.6 = 0.48, the strongest glow possible.
        glow.at(x, y) = premul(rgb8(60, 220, 255), s * 0.6f);
      }
    // The goal is laid over its own glow, so the halo shows only where the goal is not opaque.
    glow.over(img, 0, 0);
    return glow;
  }
  return cv.image();
}

// Colours shared by the controls. body_a is used for the shot button's disc; the other controls
// pass their own alpha values.
struct Theme {
  Col body, edge, glyph;
  double body_a;
};
// Style 0 is the light theme and any other value gives the dark one.
Theme theme(int style) {
  if (style == 0) return {rgb8(255, 255, 255), rgb8(40, 40, 48), rgb8(40, 40, 48), 0.85};
  return {rgb8(18, 18, 24), rgb8(235, 235, 240), rgb8(240, 240, 245), 0.85};
}

Image joy_base(int style) {
  const int S = 150;
  const double c = S / 2.0;
  Theme t = theme(style);
  Canvas cv(S, S);
  cairo_t* cr = cv.cr();
  cairo_arc(cr, c, c, 72, 0, 2 * M_PI);
  set_col(cr, t.body, 0.32);
  cairo_fill(cr);
  cairo_arc(cr, c, c, 72, 0, 2 * M_PI);
  cairo_set_line_width(cr, 4);
  set_col(cr, t.body, 0.95);
  cairo_stroke(cr);
  // Two thin edge lines frame the main ring, which spans radii 70 to 74. The outer one ends at
  // 74.8, just within the 75 px half-width.
  cairo_arc(cr, c, c, 74.2, 0, 2 * M_PI);
  cairo_set_line_width(cr, 1.2);
  set_col(cr, t.edge, 0.7);
  cairo_stroke(cr);
  // Reuses the width and colour set for the outer line, as a stroke clears only the path.
  cairo_arc(cr, c, c, 69.6, 0, 2 * M_PI);
  cairo_stroke(cr);
  // The snap circle: inside it the knob follows the finger.
  double dash[] = {4, 5};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_arc(cr, c, c, 20, 0, 2 * M_PI);
  cairo_set_line_width(cr, 1.5);
  set_col(cr, t.glyph, 0.45);
  cairo_stroke(cr);
  // The arrow outlines below would come out dashed without this reset.
  cairo_set_dash(cr, nullptr, 0, 0);
  // One arrow pointing up is drawn four times, turned by 90 degrees about the centre. The save and
  // restore stop the turns from adding up.
  for (int k = 0; k < 4; ++k) {
    cairo_save(cr);
    cairo_translate(cr, c, c);
    cairo_rotate(cr, k * M_PI / 2);
    cairo_move_to(cr, 0, -64);
    cairo_line_to(cr, 9, -53);
    cairo_line_to(cr, -9, -53);
    cairo_close_path(cr);
    set_col(cr, t.glyph, 0.8);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    set_col(cr, t.body, 0.6);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  return cv.image();
}

Image joy_knob(int style) {
  const int S = 72;
  const double c = S / 2.0;
  Theme t = theme(style);
  Canvas cv(S, S);
  cairo_t* cr = cv.cr();
  // The shadow's lowest point is 36 + 2.5 + 33 = 71.5, so a larger disc or offset would be cut off
  // by the 72 px image.
  cairo_arc(cr, c + 1.5, c + 2.5, 33, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
  cairo_fill(cr);
  cairo_arc(cr, c, c, 33, 0, 2 * M_PI);
  // The small circle, up and to the left, places the highlight. The outer radius of 34 covers the
  // whole 33 px disc.
  cairo_pattern_t* g = cairo_pattern_create_radial(c - 9, c - 11, 2, c, c, 34);
  if (style == 0) {
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.72, 0.72, 0.76);
  } else {
    cairo_pattern_add_color_stop_rgb(g, 0, 0.32, 0.32, 0.36);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.04, 0.04, 0.06);
  }
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  // The context holds its own reference to the pattern, so dropping this one only prevents a leak.
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, 2);
  set_col(cr, t.edge, 0.8);
  cairo_stroke(cr);
  // Grip ring and a red centre dot.
  cairo_arc(cr, c, c, 21, 0, 2 * M_PI);
  cairo_set_line_width(cr, 2.5);
  set_col(cr, t.edge, 0.35);
  cairo_stroke(cr);
  cairo_arc(cr, c, c, 7, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, 0.9, 0.08, 0.08);
  cairo_fill(cr);
  return cv.image();
}

// Shot button: a disc whose centre sits 75 px above the image's bottom edge
// (the control is placed by its bottom centre).
Image shot_button(int style) {
  // The height is twice cy, which puts the disc's centre 75 px above the bottom; the origin (70,
  // 150) in make_match_ui depends on both sizes.
  const int W = 140, H = 150;
  const double cx = 70, cy = 75;
  Theme t = theme(style);
  Canvas cv(W, H);
  cairo_t* cr = cv.cr();
  cairo_arc(cr, cx + 2, cy + 3, 62, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, 62, 0, 2 * M_PI);
  set_col(cr, t.body, t.body_a);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, 55, 0, 2 * M_PI);
  cairo_set_line_width(cr, 5);
  cairo_set_source_rgb(cr, 0.88, 0.06, 0.06);
  cairo_stroke(cr);
  cairo_arc(cr, cx, cy, 62, 0, 2 * M_PI);
  cairo_set_line_width(cr, 2);
  set_col(cr, t.edge, 0.8);
  cairo_stroke(cr);
  // Ball with speed lines.
  double bx = cx + 12, by = cy - 2;
  set_col(cr, t.glyph);
  cairo_set_line_width(cr, 5);
  // Three lines trail to the left of the ball, the middle one longer. They end at x = 56, 7 px
  // short of the ball's edge at 63.
  for (int k = -1; k <= 1; ++k) {
    double len = k == 0 ? 34 : 24;
    cairo_move_to(cr, bx - 26 - len, by + k * 14);
    cairo_line_to(cr, bx - 26, by + k * 14);
  }
  cairo_stroke(cr);
  cairo_arc(cr, bx, by, 19, 0, 2 * M_PI);
  set_col(cr, t.glyph);
  cairo_fill(cr);
  cairo_set_line_width(cr, 2.5);
  set_col(cr, t.body);
  // The two arcs are cut into the ball in the body colour: one along its right rim, the other a
  // curved seam inside it, 4 px left of the centre at its widest.
  cairo_arc(cr, bx, by, 19, -0.9, 0.9);
  cairo_stroke(cr);
  cairo_arc(cr, bx - 30, by, 26, -0.5, 0.5);
  cairo_stroke(cr);
  return cv.image();
}

Image pause_button(int style) {
  const int S = 48;
  const double c = S / 2.0;
  Theme t = theme(style);
  Canvas cv(S, S);
  cairo_t* cr = cv.cr();
  cairo_arc(cr, c + 1, c + 1.5, 21, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
  cairo_fill(cr);
  cairo_arc(cr, c, c, 21, 0, 2 * M_PI);
  set_col(cr, t.body, 0.92);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2);
  set_col(cr, t.edge, 0.8);
  cairo_stroke(cr);
  set_col(cr, t.glyph);
  // The bars span x 15 to 21 and 27 to 33, evenly placed about the centre at 24.
  rounded_rect(cr, c - 9, c - 10, 6, 20, 2);
  rounded_rect(cr, c + 3, c - 10, 6, 20, 2);
  cairo_fill(cr);
  return cv.image();
}

}  // namespace

// Each sprite lists style 0 first and style 1 second, so the frame index equals the style and must
// match across all the controls.
std::vector<Sprite> make_match_ui() {
  std::vector<Sprite> out;
  Sprite g1{"spr_goal1", 0, kGoalH / 2, {goal(0), goal(1)}};
  // Mirroring moves the goal line from x = 50 to x = 6. With the origin at the right edge it lies
  // 50 px left of the origin, matching the 50 px to the right in the first goal.
  Sprite g2{"spr_goal2", kGoalW, kGoalH / 2, {flip_x(goal(0)), flip_x(goal(1))}};
  out.push_back(std::move(g1));
  out.push_back(std::move(g2));
  out.push_back(centred("spr_joy_back", {joy_base(0), joy_base(1)}));
  out.push_back(centred("spr_joy", {joy_knob(0), joy_knob(1)}));
  Sprite shot{"spr_shot", 70, 150, {shot_button(0), shot_button(1)}};
  out.push_back(std::move(shot));
  out.push_back(centred("spr_pause", {pause_button(0), pause_button(1)}));
  return out;
}

}  // namespace ok::gen

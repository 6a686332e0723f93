// Pitch images, 2100 x 1250: the walls fill the 50 px band where the wall
// bodies stand, with goal notches at x 0..50 / 2050..2100, y 525..725.
#include <cmath>
#include <string>

#include "draw.h"
#include "noise.h"
#include "sprites.h"

namespace ok::gen {
namespace {

constexpr int W = 2100, H = 1250;
constexpr double kFieldL = 50, kFieldR = 2050, kFieldT = 50, kFieldB = 1200;
constexpr double kCourtT = 125, kCourtB = 1125;  // 40 x 20 m at 50 px per metre
constexpr double kPostT = 525, kPostB = 725, kMidY = 625, kMidX = 1050;

// Look of one arena. style_for() fills it by position, so the order of the fields here must match
// the order of the values there.
struct Style {
  Col court, runoff, area, line, wall, wall_hi, wall_seam, notch;
  double line_w;
  bool neon;
};

// D-shaped goal area (6 m) or free-throw line (9 m) for the goal at x = gx
// (dir = +1 left goal, -1 right goal), as a path.
void goal_arc(cairo_t* cr, double gx, int dir, double r) {
  // Dropping the current point keeps the arc from being joined to whatever was drawn before. The
  // two quarter circles are joined by the straight line cairo adds between them: for the left goal
  // with r = 300 it runs along x = 350 from y 525 to 725.
  cairo_new_sub_path(cr);
  if (dir > 0) {
    cairo_arc(cr, gx, kPostT, r, -M_PI / 2, 0);
    cairo_arc(cr, gx, kPostB, r, 0, M_PI / 2);
  } else {
    // The right goal sweeps with falling angles so that the curve bulges into the field; cairo_arc
    // would take the long way round through the other three quarters.
    cairo_arc_negative(cr, gx, kPostT, r, -M_PI / 2, -M_PI);
    cairo_arc_negative(cr, gx, kPostB, r, M_PI, M_PI / 2);
  }
}

void markings(cairo_t* cr, const Style& s, double glow) {
  // Strokes the current path and uses it up. Neon looks first lay the same path down at four and
  // two times the width with low alpha, which needs the preserving strokes; the last stroke clears
  // the path for the next marking.
  auto stroke_line = [&](double w) {
    if (s.neon) {
      // Round caps keep the glow of dashed lines soft at the ends.
      cairo_line_cap_t cap = cairo_get_line_cap(cr);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_set_line_width(cr, w * 4);
      set_col(cr, s.line, 0.12 * glow);
      cairo_stroke_preserve(cr);
      cairo_set_line_width(cr, w * 2);
      set_col(cr, s.line, 0.25 * glow);
      cairo_stroke_preserve(cr);
      // The caller's cap comes back before the sharp stroke, so the dashes themselves keep their
      // square ends and exact length.
      cairo_set_line_cap(cr, cap);
    }
    cairo_set_line_width(cr, w);
    set_col(cr, s.line, 0.92);
    cairo_stroke(cr);
  };
  // The outline is inset by half a line width in x, so that its outer edge lies on the goal line:
  // with lw = 6 the left stroke is centred on 53 and covers 50 to 56.
  double lw = s.line_w;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  // Court outline and centre line.
  cairo_rectangle(cr, kFieldL + lw / 2, kCourtT, kFieldR - kFieldL - lw, kCourtB - kCourtT);
  stroke_line(lw);
  cairo_move_to(cr, kMidX, kCourtT);
  cairo_line_to(cr, kMidX, kCourtB);
  stroke_line(lw);
  cairo_arc(cr, kMidX, kMidY, 100, 0, 2 * M_PI);
  stroke_line(lw);
  cairo_arc(cr, kMidX, kMidY, 7, 0, 2 * M_PI);
  set_col(cr, s.line, 0.92);
  cairo_fill(cr);
  // Substitution marks on the near sideline.
  for (double x : {kMidX - 225, kMidX + 225}) {
    cairo_move_to(cr, x, kCourtB - 15);
    cairo_line_to(cr, x, kCourtB + 15);
    stroke_line(lw);
  }
  for (int side = 0; side < 2; ++side) {
    double gx = side == 0 ? kFieldL : kFieldR;
    int dir = side == 0 ? 1 : -1;
    goal_arc(cr, gx, dir, 300);
    stroke_line(lw);
    // Dashed free-throw line, kept inside the court.
    cairo_save(cr);
    // Needed because an arc of radius 450 around the post at y 525 rises to y 75, above the
    // sideline at 125. The extra lw keeps the dashes off the sideline stroke.
    cairo_rectangle(cr, kFieldL, kCourtT + lw, kFieldR - kFieldL, kCourtB - kCourtT - 2 * lw);
    cairo_clip(cr);
    double dash[] = {40, 30};
    cairo_set_dash(cr, dash, 2, 0);
    goal_arc(cr, gx, dir, 450);
    stroke_line(lw);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_restore(cr);
    // Penalty mark (7 m) and keeper line (4 m).
    cairo_move_to(cr, gx + dir * 350, kMidY - 25);
    // The distances are measured from the goal line and dir points them into the field, so 350
    // lands at x 400 on the left and 1700 on the right.
    cairo_line_to(cr, gx + dir * 350, kMidY + 25);
    stroke_line(lw);
    cairo_move_to(cr, gx + dir * 200, kMidY - 8);
    cairo_line_to(cr, gx + dir * 200, kMidY + 8);
    stroke_line(lw);
  }
}

void goal_areas(cairo_t* cr, Col c, double a) {
  for (int side = 0; side < 2; ++side) {
    double gx = side == 0 ? kFieldL : kFieldR;
    int dir = side == 0 ? 1 : -1;
    cairo_new_path(cr);
    cairo_move_to(cr, gx, kPostT - 300);
    // goal_arc() starts its own sub-path at the same point as the move above, gx and y 225.
    // Closing the path then runs along the goal line, which gives a solid D.
    goal_arc(cr, gx, dir, 300);
    cairo_line_to(cr, gx, kPostB + 300);
    cairo_close_path(cr);
    set_col(cr, c, a);
    cairo_fill(cr);
  }
}

// Wall band: padded boards with seams, highlights on the inner edge.
void walls(cairo_t* cr, const Style& s, int kind) {
  // Under the even-odd rule, areas covered twice stay empty. The field and the two goal notches
  // each lie inside the full rectangle, so just the wall band is filled. The rule goes back to
  // winding afterwards for the shapes that follow.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_rectangle(cr, 0, 0, W, H);
  cairo_rectangle(cr, kFieldL, kFieldT, kFieldR - kFieldL, kFieldB - kFieldT);
  cairo_rectangle(cr, 0, kPostT, 50, kPostB - kPostT);
  cairo_rectangle(cr, W - 50, kPostT, 50, kPostB - kPostT);
  set_col(cr, s.wall);
  cairo_fill(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  // Boards: a gradient toward the field side.
  // A board shaded dark at the outside and lit along the edge facing the field.
  auto board = [&](double x, double y, double w, double h, int inward_dx, int inward_dy) {
    // The gradient has to run from the outer edge to the edge facing the field, whichever way the
    // board looks. For the right wall, x = 2050, w = 50 and inward_dx = -1 move the start to 2100
    // and leave the end at 2050.
    double gx0 = x, gy0 = y, gx1 = x, gy1 = y;
    if (inward_dx != 0) (inward_dx > 0 ? gx1 : gx0) += w;
    if (inward_dy != 0) (inward_dy > 0 ? gy1 : gy0) += h;
    cairo_pattern_t* g = cairo_pattern_create_linear(gx0, gy0, gx1, gy1);
    cairo_pattern_add_color_stop_rgb(g, 0, s.wall.r * 0.7, s.wall.g * 0.7, s.wall.b * 0.7);
    cairo_pattern_add_color_stop_rgb(g, 0.75, s.wall.r, s.wall.g, s.wall.b);
    cairo_pattern_add_color_stop_rgb(g, 1, s.wall_hi.r, s.wall_hi.g, s.wall_hi.b);
    rounded_rect(cr, x + 1.5, y + 1.5, w - 3, h - 3, 6);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    rounded_rect(cr, x + 1.5, y + 1.5, w - 3, h - 3, 6);
    cairo_set_line_width(cr, 2);
    set_col(cr, s.wall_seam, 0.9);
    cairo_stroke(cr);
  };
  board(0, 0, 50, 50, 0, 1);
  board(W - 50, 0, 50, 50, 0, 1);
  board(0, H - 50, 50, 50, 0, -1);
  board(W - 50, H - 50, 50, 50, 0, -1);
  // Five boards of 400 px fill x 50 to 2050 exactly; the corners were drawn separately above.
  for (int i = 0; i < 5; ++i) {
    board(50 + i * 400.0, 0, 400, 50, 0, 1);
    board(50 + i * 400.0, H - 50, 400, 50, 0, -1);
  }
  for (int j = 1; j < 24; ++j) {
    double y = j * 50.0;
    // Skips cells that overlap the goal mouth. The cell at y 500 ends at 550, past 525, so it
    // goes, while 450 and 750 stay. That leaves 500..525 and 725..750 bare until the post blocks
    // at y 475 and 725 cover them.
    if (y + 50 > kPostT && y < kPostB) continue;
    board(0, y, 50, 50, 1, 0);
    board(W - 50, y, 50, 50, -1, 0);
  }
  // Goal posts blocks in the team colours.
  for (double y : {kPostT - 50, kPostB}) {
    for (double x : {0.0, W - 50.0}) {
      rounded_rect(cr, x + 3, y + 3, 44, 44, 8);
      // kind indexes these three-entry tables directly, so it must be 0, 1 or 2 here, although
      // style_for() accepts other values.
      const Col outer[] = {rgb8(225, 30, 36), rgb8(255, 120, 20), rgb8(60, 230, 255)};
      const Col inner[] = {rgb8(255, 255, 255), rgb8(40, 14, 8), rgb8(20, 40, 70)};
      set_col(cr, outer[kind]);
      cairo_fill(cr);
      rounded_rect(cr, x + 10, y + 10, 30, 30, 5);
      set_col(cr, inner[kind]);
      cairo_fill(cr);
    }
  }
  // Lettering on the long boards.
  cairo_set_font_face(cr, font_face(kFontSansBold));
  cairo_set_font_size(cr, 26);
  for (int i = 0; i < 5; ++i) {
    for (int row = 0; row < 2; ++row) {
      double cx = 250 + i * 400.0, cy = row == 0 ? 25 : H - 25;
      // Adding the row shifts the alternation, so boards facing each other across the field carry
      // different texts.
      const char* t = (i + row) % 2 ? "ORBITKICK" : "THE SOLAR CUP";
      cairo_text_extents_t e;
      cairo_text_extents(cr, t, &e);
      // Half the advance width centres the text in x. The baseline is put 9 px below the middle of
      // the board, so that the 26 px letters sit around it.
      cairo_move_to(cr, cx - e.x_advance / 2, cy + 9);
      Col tc =
          kind == 1 ? rgb8(255, 150, 40) : (kind == 2 ? rgb8(120, 240, 255) : rgb8(255, 255, 255));
      set_col(cr, tc, 0.75);
      cairo_show_text(cr, t);
    }
  }
  // Goal notch floor.
  for (double x : {0.0, W - 50.0}) {
    cairo_rectangle(cr, x, kPostT, 50, kPostB - kPostT);
    set_col(cr, s.notch);
    cairo_fill(cr);
  }
  // Soft shadow cast by the boards onto the field.
  for (int k = 0; k < 14; ++k) {
    // Fourteen nested outlines, each 2 px wide and 2 px further in, form a 28 px band without
    // gaps. Their alpha falls from 0.063 at the boards to 0.0045 at the inner end.
    double a = 0.18 * (1 - k / 14.0);
    cairo_set_source_rgba(cr, 0, 0, 0, a * 0.35);
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, kFieldL + k * 2 + 1, kFieldT + k * 2 + 1, kFieldR - kFieldL - k * 4 - 2,
                    kFieldB - kFieldT - k * 4 - 2);
    cairo_stroke(cr);
  }
}

// Floor base colour per pixel.
Image floor_base(int kind, const Style& s) {
  // Two separate fields, so that the second pattern does not follow the first. Adding kind to the
  // seed gives each arena its own pair.
  Noise n(4000 + kind), m(4100 + kind);
  Image img(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      // Only y decides between court and run-off, so the court colour also continues under the
      // side walls, which are painted over it later.
      bool court = y >= kCourtT && y < kCourtB;
      Col c = court ? s.court : s.runoff;
      float fx = x / 180.f, fy = y / 180.f;
      if (kind == 0) {
        float v = n.fbm(fx, fy, 0.5f, 4) * 0.035f;
        // Faint sheen bands of the synthetic floor, parallel to the long side.
        float band = std::sin(y / 57.f + n.at(fx * 0.3f, fy * 0.3f, 2) * 2) * 0.012f;
        // The noise adds roughly 3.5 percent and the bands 1.2 percent of brightness either way,
        // so the floor stays close to the style's colour.
        c = scale(c, 1 + v + band);
      } else if (kind == 1) {
        float v = n.fbm(fx * 1.5f, fy * 1.5f, 0.5f, 5);
        Col rock = mix(rgb8(46, 30, 28), rgb8(70, 44, 36), smooth(-0.5f, 0.6f, v));
        float cr = m.ridge(x / 260.f, y / 260.f, 0.3f, 4);
        // Cracks follow the crests of the ridge noise. At cr = 0.9 the crack colour covers about
        // 30 percent, while the heat glow, which starts at 0.6, is already near its full strength,
        // so a warm halo surrounds each crack.
        float crack = smooth(0.86f, 0.97f, cr);
        float heat = smooth(0.6f, 0.95f, cr) * 0.35f;
        c = mix(rock, court ? c : scale(c, 0.8f), 0.25f);
        c = add(c, scale(rgb8(255, 90, 10), heat * 0.5f));
        c = mix(c, mix(rgb8(255, 120, 20), rgb8(255, 230, 120), smooth(0.95f, 0.99f, cr)), crack);
      } else {
        float v = n.fbm(fx * 0.6f, fy * 0.6f, 0.5f, 4);
        float w = m.fbm(fx * 0.4f + 3, fy * 0.4f, 1.5f, 4);
        // The violet and blue clouds come from different fields and can overlap. Their weights
        // stop at 0.45 and 0.4, so some of the base colour remains.
        c = mix(c, rgb8(40, 16, 70), smooth(0.1f, 0.8f, v) * 0.45f);
        c = mix(c, rgb8(8, 50, 80), smooth(0.1f, 0.8f, w) * 0.4f);
      }
      img.at(x, y) = premul(c, 1);
    }
  return img;
}

// Fine structure that shows movement while the camera scrolls: floor planks
// for the stadium, glass panels for the rink.
void floor_pattern(cairo_t* cr, int kind) {
  cairo_save(cr);
  cairo_rectangle(cr, kFieldL, kFieldT, kFieldR - kFieldL, kFieldB - kFieldT);
  cairo_clip(cr);
  if (kind == 0) {
    const double plank = 18, len = 300;
    cairo_set_line_width(cr, 1);
    int row = 0;
    for (double y = kFieldT; y < kFieldB; y += plank, ++row) {
      // The half pixel centres the 1 px line on a pixel row; on a whole coordinate it would be
      // smeared over two rows.
      cairo_move_to(cr, kFieldL, y + 0.5);
      cairo_line_to(cr, kFieldR, y + 0.5);
      // Staggers the joints between rows: rows 0 to 3 are shifted by 0, 137, 274 and 111 px.
      // Starting left of the field leaves no gap at the edge, and the clip hides the overhang.
      double off = std::fmod(row * 137.0, len);
      for (double x = kFieldL - off; x < kFieldR; x += len) {
        cairo_move_to(cr, x + 0.5, y);
        cairo_line_to(cr, x + 0.5, y + plank);
      }
    }
    cairo_set_source_rgba(cr, 0, 0.02, 0.08, 0.065);
    cairo_stroke(cr);
  } else if (kind == 2) {
    const double r = 60;
    // Hexagons with a corner at the bottom are r times the square root of 3 wide, about 104 px,
    // and their rows lie 1.5 r = 90 px apart. Odd rows shift by half a width so that the cells
    // interlock.
    const double w = r * std::sqrt(3.0);
    cairo_set_line_width(cr, 1.2);
    for (int j = 0; j * r * 1.5 < kFieldB + r; ++j)
      for (int i = -1; i * w < kFieldR + w; ++i) {
        double cx = i * w + (j % 2) * w / 2, cy = j * r * 1.5;
        for (int k = 0; k < 6; ++k) {
          double a = M_PI / 6 + k * M_PI / 3;
          double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
          if (k == 0)
            cairo_move_to(cr, x, y);
          else
            cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
      }
    cairo_set_source_rgba(cr, 0.4, 0.8, 1, 0.07);
    // One stroke for the whole grid matters: shared edges are in the path twice, and stroking cell
    // by cell would paint them at double strength.
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void sparkle_stars(Image& img, uint64_t seed) {
  // Deterministic star scatter from a hash of the seed.
  uint64_t st = seed * 2654435761u + 1;
  auto rnd = [&]() {
    st ^= st << 13, st ^= st >> 7, st ^= st << 17;
    // The top 53 bits times 2 to the power -53 give a double from 0 up to but not including 1.
    return (st >> 11) * (1.0 / 9007199254740992.0);
  };
  for (int i = 0; i < 900; ++i) {
    // Each star draws x, y, brightness and size in this order, so an extra draw would move the
    // stars that follow. Centres stay within x 50..2049, so the 7 x 7 patch remains inside the
    // image.
    int x = int(kFieldL + rnd() * (kFieldR - kFieldL)),
        y = int(kFieldT + rnd() * (kFieldB - kFieldT));
    float b = float(0.25 + 0.5 * rnd());
    float r = rnd() > 0.97 ? 1.6f : 0.7f;
    for (int j = -3; j <= 3; ++j)
      for (int k = -3; k <= 3; ++k) {
        float d2 = float(j * j + k * k);
        float a = b * std::exp(-d2 / (2 * r * r));
        if (a > 0.01f) img.over(x + k, y + j, premul(rgb8(210, 230, 255), a));
      }
  }
}

// Stadium lights: a few broad pools of light and a darker rim.
void lighting(Image& img, int kind) {
  struct L {
    float x, y, r, k;
  };
  const L lights[] = {{525, 400, 650, 0.16f},
                      {1575, 400, 650, 0.16f},
                      {525, 850, 650, 0.16f},
                      {1575, 850, 650, 0.16f},
                      {1050, 625, 520, 0.1f}};
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      float f = kind == 2 ? 0.9f : 0.88f;
      for (const L& l : lights) {
        float dx = x - l.x, dy = y - l.y;
        // The pools add up and can lift f above 1. In the middle of the pitch, kind 0 gets 0.88 +
        // 0.1 + 4 x 0.109, about 1.41, which is why the result is clamped below.
        f += l.k * std::exp(-(dx * dx + dy * dy) / (2 * l.r * l.r));
      }
      float ex = std::min(x, W - 1 - x) / 300.f, ey = std::min(y, H - 1 - y) / 240.f;
      // Dims the picture by 10 percent at the border and lets go 300 px in from the sides and 240
      // px in from the top and bottom.
      f *= 0.9f + 0.1f * smooth(0, 1, std::min(ex, ey));
      Px& p = img.at(x, y);
      p.r = clamp01(p.r * f), p.g = clamp01(p.g * f), p.b = clamp01(p.b * f);
    }
}

Style style_for(int kind) {
  switch (kind) {
    case 0:
      return {rgb8(34, 96, 178),
              rgb8(22, 58, 116),
              rgb8(236, 130, 44),
              rgb8(255, 255, 255),
              rgb8(30, 34, 58),
              rgb8(70, 80, 120),
              rgb8(12, 14, 26),
              rgb8(150, 80, 36),
              6,
              false};
    case 1:
      return {rgb8(92, 40, 26),
              rgb8(60, 26, 20),
              rgb8(210, 60, 20),
              rgb8(255, 226, 140),
              rgb8(26, 20, 20),
              rgb8(120, 50, 20),
              rgb8(255, 110, 20),
              rgb8(90, 20, 8),
              6,
              true};
    default:
      return {rgb8(10, 16, 40),
              rgb8(6, 10, 26),
              rgb8(150, 30, 160),
              rgb8(80, 230, 255),
              rgb8(10, 12, 24),
              rgb8(40, 60, 110),
              rgb8(60, 200, 255),
              rgb8(20, 10, 40),
              5,
              true};
  }
}

}  // namespace

// Builds the floor pixel by pixel, draws the markings on it with cairo, returns to an Image for
// the light pass and opens a second surface for the walls. Lighting must come after the markings,
// so that lines and floor are shaded alike.
Image make_pitch(int kind) {
  Style s = style_for(kind);
  Image base = floor_base(kind, s);
  if (kind == 2) sparkle_stars(base, 4200);
  cairo_surface_t* surf = to_cairo(base);
  cairo_t* cr = cairo_create(surf);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
  floor_pattern(cr, kind);
  goal_areas(cr, s.area, kind == 0 ? 0.92 : (kind == 1 ? 0.55 : 0.35));
  if (kind == 0) {
    // A slightly lighter zone between the 6 m and 9 m lines.
    cairo_save(cr);
    cairo_rectangle(cr, kFieldL, kCourtT, kFieldR - kFieldL, kCourtB - kCourtT);
    cairo_clip(cr);
    for (int side = 0; side < 2; ++side) {
      double gx = side == 0 ? kFieldL : kFieldR;
      int dir = side == 0 ? 1 : -1;
      cairo_new_path(cr);
      cairo_move_to(cr, gx, kPostT - 450);
      goal_arc(cr, gx, dir, 450);
      cairo_line_to(cr, gx, kPostB + 450);
      cairo_close_path(cr);
      cairo_set_source_rgba(cr, 1, 1, 1, 0.05);
      cairo_fill(cr);
    }
    cairo_restore(cr);
    // The light zone above reaches back to the goal line and so also tints the goal area. Painting
    // the area again covers that; two coats at 0.92 leave under 1 percent of the floor showing.
    goal_areas(cr, s.area, 0.92);
  }
  // Centre emblem: a faint ringed planet.
  cairo_save(cr);
  cairo_translate(cr, kMidX, kMidY);
  cairo_arc(cr, 0, 0, 44, 0, 2 * M_PI);
  set_col(cr, s.line, kind == 0 ? 0.12 : 0.16);
  cairo_fill(cr);
  cairo_rotate(cr, -0.35);
  cairo_scale(cr, 1, 0.32);
  cairo_arc(cr, 0, 0, 80, 0, 2 * M_PI);
  // The path survives the restore, but the squashed scale does not. Stroking afterwards gives the
  // ring an even 6 px line instead of one thinned along the short axis.
  cairo_restore(cr);
  cairo_set_line_width(cr, 6);
  set_col(cr, s.line, kind == 0 ? 0.12 : 0.16);
  cairo_stroke(cr);
  markings(cr, s, 1.0);
  cairo_destroy(cr);
  Image img = from_cairo(surf);
  cairo_surface_destroy(surf);
  lighting(img, kind);
  // Walls go on after the light pass so the boards keep their own shading.
  surf = to_cairo(img);
  cr = cairo_create(surf);
  walls(cr, s, kind);
  if (s.neon) {
    // Glowing strip along the inner edge of the boards.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // Widths run 14, 10, 6 and 2 px, with the bright core last so that it stays on top. The two
    // open paths stop at the posts and leave the goal mouths free.
    for (int k = 3; k >= 0; --k) {
      cairo_set_line_width(cr, 2 + k * 4);
      set_col(cr, s.wall_seam, k == 0 ? 0.95 : 0.12);
      cairo_move_to(cr, kFieldL, kPostT);
      cairo_line_to(cr, kFieldL, kFieldT);
      cairo_line_to(cr, kFieldR, kFieldT);
      cairo_line_to(cr, kFieldR, kPostT);
      cairo_move_to(cr, kFieldR, kPostB);
      cairo_line_to(cr, kFieldR, kFieldB);
      cairo_line_to(cr, kFieldL, kFieldB);
      cairo_line_to(cr, kFieldL, kPostB);
      cairo_stroke(cr);
    }
  }
  cairo_destroy(cr);
  img = from_cairo(surf);
  cairo_surface_destroy(surf);
  return img;
}

}  // namespace ok::gen

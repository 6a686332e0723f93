// The three balls (spr_ball), the round tint image (spr_ellipse) and the
// small round knob (spr_circle32).
#include <cmath>

#include "draw.h"
#include "noise.h"
#include "sphere.h"
#include "sprites.h"

namespace ok::gen {
namespace {

constexpr int kBall = 24;  // r = 12: the physics radius follows the image width
// Spheres are rendered kSS times too large and then shrunk for smooth edges: 24 * 4 = 96 px, with
// radius 48 - 2 = 46, which comes to 11.5 px in the final image and leaves half a pixel of margin.
constexpr int kSS = 4;

// Seam pattern shared by the two handballs: two curved bands.
float band_dist(V3 q) {
  // The sine of twice the longitude swings the band's centre line up and down two times per turn.
  // The result is the gap along y, not the shortest way across the surface.
  float lon = std::atan2(q.x, q.z);
  float d1 = std::fabs(q.y - 0.45f * std::sin(2 * lon));
  return d1;
}

Image handball(bool fire) {
  // Being static, the noise is built once and the lambda can use it without capturing it.
  static const Noise n(2101);
  SphereDef d;
  d.orient = mul(rot_x(-25), rot_y(20));
  d.surface = [fire](V3 q, Surf& s) {
    float bd = band_dist(q);
    bool band = bd < 0.28f;
    // A soft line that peaks at 1 on the band's edge (bd = 0.28) and has dropped to about 0.37 at
    // 0.035 to either side. seam2 does the same around x = 0 but is switched off inside the band.
    float seam = std::exp(-std::pow((bd - 0.28f) / 0.035f, 2.f));
    float seam2 = std::exp(-std::pow(q.x / 0.03f, 2.f)) * (band ? 0.f : 1.f);
    if (!fire) {
      Col base = rgb8(252, 206, 64), stripe = rgb8(22, 52, 140);
      s.albedo = band ? stripe : base;
      float inner = std::exp(-std::pow(bd / 0.05f, 2.f));
      s.albedo = mix(s.albedo, rgb8(230, 40, 40), inner * 0.9f);
      s.albedo = mix(s.albedo, rgb8(30, 24, 20), std::max(seam, seam2) * 0.9f);
      s.spec = 0.35f;
      s.shininess = 25;
    } else {
      float f = n.fbm(q.x * 3, q.y * 3 - 1, q.z * 3, 4);
      Col hot = rgb8(255, 226, 90), mid = rgb8(250, 110, 20), dark = rgb8(150, 24, 6);
      Col col =
          band ? mix(dark, mid, smooth(-0.4f, 0.4f, f)) : mix(mid, hot, smooth(-0.2f, 0.6f, f));
      s.albedo = mix(col, rgb8(40, 8, 4), std::max(seam, seam2) * 0.9f);
      s.emit = scale(rgb8(255, 120, 20), band ? 0.05f : 0.25f);
      s.spec = 0.3f;
    }
  };
  d.ambient = 0.25f;
  d.wrap = 0.35f;
  return downsample(render_sphere(kBall * kSS, kBall * kSS / 2.f - 0.5f * kSS, d), kSS);
}

Image steel_ball() {
  SphereDef d;
  d.orient = rot_z(-20);
  d.surface = [](V3 q, Surf& s) {
    // Fake reflection: sky above, floor below, a bright horizon.
    float t = q.y;
    // The mix moves from sky to floor as t grows, so y points down here. The white horizon peaks
    // at t = -0.05, just above the glowing line at y = 0.
    Col sky = rgb8(200, 214, 235), floor = rgb8(40, 46, 60);
    Col col = mix(sky, floor, smooth(-0.25f, 0.35f, t));
    col = mix(col, rgb8(255, 255, 255), std::exp(-std::pow((t + 0.05f) / 0.06f, 2.f)) * 0.6f);
    s.albedo = col;
    float line = std::exp(-std::pow(q.y / 0.05f, 2.f));
    s.albedo = mix(s.albedo, rgb8(20, 40, 60), line * 0.6f);
    s.emit = scale(rgb8(60, 230, 255), line * 0.9f);
    s.spec = 1.0f;
    s.shininess = 60;
  };
  d.ambient = 0.45f;
  d.wrap = 0.5f;
  return downsample(render_sphere(kBall * kSS, kBall * kSS / 2.f - 0.5f * kSS, d), kSS);
}

Image disc(int size) {
  Canvas cv(size, size);
  cairo_t* cr = cv.cr();
  cairo_arc(cr, size / 2.0, size / 2.0, size / 2.0, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  return cv.image();
}

Image circle32() {
  const int S = 32;
  Canvas cv(S, S);
  cairo_t* cr = cv.cr();
  double c = S / 2.0;
  cairo_arc(cr, c, c, 15.5, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, 0.86, 0.0, 0.0);
  cairo_fill(cr);
  // The dark face has radius 12 on a red disc of 15.5, which leaves a 3.5 px rim. The gradient
  // starts up and to the left of the centre, on the same side as the light arc stroked last.
  cairo_arc(cr, c, c, 12, 0, 2 * M_PI);
  cairo_pattern_t* g = cairo_pattern_create_radial(c - 3, c - 4, 1, c, c, 12);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.22, 0.22, 0.24);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.02, 0.02, 0.03);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_arc(cr, c, c, 15, M_PI * 1.1, M_PI * 1.6);
  cairo_set_line_width(cr, 1.2);
  cairo_set_source_rgba(cr, 1, 0.6, 0.6, 0.7);
  cairo_stroke(cr);
  return cv.image();
}

}  // namespace

// The order of the images is the frame order: for spr_ball, 0 is the plain handball, 1 the fiery
// one and 2 the steel ball.
std::vector<Sprite> make_balls() {
  std::vector<Sprite> out;
  out.push_back(centred("spr_ball", {handball(false), handball(true), steel_ball()}));
  out.push_back(centred("spr_ellipse", {disc(202)}));
  out.push_back(centred("spr_circle32", {circle32()}));
  return out;
}

}  // namespace ok::gen

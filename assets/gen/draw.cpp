/*
 * Wraps Cairo for the drawn art. A Canvas owns a surface and its context; callers draw through the
 * context, with the path helpers and cached fonts here, and then take the pixels out with image().
 * The path helpers only add to the current path, so the caller still has to fill or stroke it.
 */
#include "draw.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <map>
#include <stdexcept>

namespace ok::gen {

const char* const kFontSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const kFontMonoBold = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";
const char* const kFontKorean = "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf";

Canvas::Canvas(int w, int h) {
  s_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cr_ = cairo_create(s_);
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_BEST);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(s_);
}

Image Canvas::image() const {
  return from_cairo(s_);
}

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // A radius above half the shorter side would make the corner arcs overlap; the largest allowed
  // one gives round ends.
  r = std::min(r, std::min(w, h) / 2);
  // Without a new sub-path, cairo_arc would draw a line from the current point to the first
  // corner.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
  cairo_close_path(cr);
}

void set_col(cairo_t* cr, Col c, double a) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

void star_path(cairo_t* cr, double cx, double cy, double ro, double ri, int n, double rot) {
  for (int i = 0; i < 2 * n; ++i) {
    // The -90 puts the first outer point at the top when rot is 0. Outer and inner points then
    // alternate every 180 / n degrees, 36 for a five-pointed star.
    double a = (rot - 90) * M_PI / 180 + i * M_PI / n;
    double r = (i % 2) ? ri : ro;
    if (i == 0)
      cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    else
      cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

namespace {
struct FontCache {
  FT_Library lib = nullptr;
  std::map<std::string, cairo_font_face_t*> faces;
  FontCache() {
    if (FT_Init_FreeType(&lib)) throw std::runtime_error("FreeType init failed");
  }
};
}  // namespace

// Returns the cache's own reference, so callers must not destroy the face. An unreadable font
// throws and leaves no entry behind.
cairo_font_face_t* font_face(const std::string& file) {
  // The faces live until the process ends; the generator is short-lived.
  thread_local FontCache cache;
  auto it = cache.faces.find(file);
  if (it != cache.faces.end()) return it->second;
  FT_Face face;
  if (FT_New_Face(cache.lib, file.c_str(), 0, &face))
    throw std::runtime_error("cannot open font " + file);
  cairo_font_face_t* ff = cairo_ft_font_face_create_for_ft_face(face, 0);
  cache.faces[file] = ff;
  return ff;
}

}  // namespace ok::gen

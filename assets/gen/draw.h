// Cairo conveniences shared by the vector-drawn art: canvases, paths, fonts.
#pragma once

#include <cairo.h>

#include <string>

#include "image.h"

namespace ok::gen {

class Canvas {
 public:
  Canvas(int w, int h);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return s_; }
  Image image() const;

 private:
  cairo_surface_t* s_;
  cairo_t* cr_;
};

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r);
void set_col(cairo_t* cr, Col c, double a = 1.0);
// A closed star path with n points.
void star_path(cairo_t* cr, double cx, double cy, double r_out, double r_in, int n, double rot_deg);

// Font faces loaded from the Debian font files; cached per thread.
cairo_font_face_t* font_face(const std::string& file);
extern const char* const kFontSansBold;
extern const char* const kFontMonoBold;
extern const char* const kFontKorean;

}  // namespace ok::gen

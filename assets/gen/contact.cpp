// The review sheet: every frame on a checkerboard with its name and number.
#include <algorithm>
#include <cmath>
#include <string>

#include "draw.h"
#include "sprites.h"

namespace ok::gen {

namespace {
void checker(cairo_t* cr, double x, double y, double w, double h) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  // The 8 px squares may run past the right and bottom edges; the clip trims them, and the restore
  // at the end lifts it again.
  cairo_clip(cr);
  for (int j = 0; j * 8 < h; ++j)
    for (int i = 0; i * 8 < w; ++i) {
      double g = ((i + j) % 2) ? 0.42 : 0.52;
      cairo_set_source_rgb(cr, g, g, g * 1.05);
      cairo_rectangle(cr, x + i * 8, y + j * 8, 8, 8);
      cairo_fill(cr);
    }
  cairo_restore(cr);
}
}  // namespace

Image make_contact_sheet(const std::vector<Sprite>& sprites, const std::vector<Image>& pitches) {
  const int W = 1800, cell = 132, label = 16, pad = 6;
  // Lay out first to know the height.
  struct Item {
    // Points into the caller's sprites and pitches, which therefore have to stay unchanged until
    // the sheet is drawn.
    const Image* img;
    std::string text;
    int cw;
  };
  std::vector<std::vector<Item>> rows;
  std::vector<Item> cur;
  int x = pad;
  auto push = [&](Item it) {
    // Starts a new row when the item and its padding no longer fit. Plain cells advance by 138 px,
    // so 13 of them fill the 1800 px exactly.
    if (x + it.cw + pad > W) {
      rows.push_back(cur);
      cur.clear();
      x = pad;
    }
    cur.push_back(it);
    x += it.cw + pad;
  };
  for (const Sprite& s : sprites)
    for (size_t f = 0; f < s.frames.size(); ++f) {
      const Image& im = s.frames[f];
      int cw = cell;
      // Wide frames get up to three cells' width (396 px) so that they are not shrunk to a thin
      // strip.
      if (im.w() > im.h() * 1.3 && im.w() > cell) cw = std::min(W - 2 * pad, cell * 3);
      push({&im, s.name + " " + std::to_string(f), cw});
    }
  // push stores a row only when the next item overflows it, so the last one is stored by hand.
  // This also makes the pitches start on a row of their own, three across at 592 px each.
  rows.push_back(cur);
  cur.clear();
  x = pad;
  for (size_t p = 0; p < pitches.size(); ++p)
    push({&pitches[p], "bck_pitch" + std::to_string(p) + ".orbk", (W - 4 * pad) / 3});
  rows.push_back(cur);

  std::vector<int> row_h;
  int H = pad;
  for (auto& r : rows) {
    // A row is at least one cell high and grows with its tallest image, measured without
    // enlargement, up to 420 px. An 800 x 450 image in a 592 px slot needs 333 px.
    int h = cell;
    for (auto& it : r)
      h = std::max(h, int(std::lround(it.img->h() * std::min(1.0, double(it.cw) / it.img->w()))));
    h = std::min(h, 420);
    row_h.push_back(h);
    H += h + label + pad;
  }
  Canvas cv(W, H);
  cairo_t* cr = cv.cr();
  cairo_set_source_rgb(cr, 0.12, 0.12, 0.14);
  cairo_paint(cr);
  cairo_set_font_face(cr, font_face(kFontSansBold));
  cairo_set_font_size(cr, 11);
  int y = pad;
  for (size_t r = 0; r < rows.size(); ++r) {
    int xx = pad;
    for (auto& it : rows[r]) {
      int ch = row_h[r];
      // Small images are shown enlarged (up to 3x) so details can be judged.
      double k = std::min({3.0, double(it.cw) / it.img->w(), double(ch) / it.img->h()});
      double dw = it.img->w() * k, dh = it.img->h() * k;
      checker(cr, xx, y, it.cw, ch);
      cairo_surface_t* s = to_cairo(*it.img);
      cairo_save(cr);
      // Centres the scaled image in its cell: a 24 px ball is enlarged to 72 px and gets 30 px on
      // the left and right of a 132 px cell.
      cairo_translate(cr, xx + (it.cw - dw) / 2, y + (ch - dh) / 2);
      cairo_scale(cr, k, k);
      cairo_set_source_surface(cr, s, 0, 0);
      // The filter belongs to the current source pattern, so it has to be set after the source
      // surface.
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
      cairo_paint(cr);
      cairo_restore(cr);
      cairo_surface_destroy(s);
      cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
      cairo_move_to(cr, xx + 2, y + ch + 12);
      cairo_show_text(cr, it.text.c_str());
      xx += it.cw + pad;
    }
    y += row_h[r] + label + pad;
  }
  return cv.image();
}

}  // namespace ok::gen

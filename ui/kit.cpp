/*
 * Draws frames by cutting corners and edges out of one sprite, and covers by laying four
 * rectangles around a hole. Both work on the engine's current Gfx state; the centre-based box only
 * converts to corners and passes on.
 */
#include "ui/kit.h"

#include "platform/engine.h"

namespace ok {

void draw_roundrect_5(double x1, double y1, double x2, double y2, int fill) {
  Gfx& g = engine().gfx();
  const int spr = g.sprite("spr_roundrect");
  const double w = x2 - x1, h = y2 - y1, a = g.alpha();
  struct Piece {
    double l, t, w, h, x, y;
  };
  // Corners are 10 x 10 and edges 5 thick, cut from an 800 x 450 picture. A 50 x 50 box gets edges
  // 30 long; at 20 x 20 they shrink to 0 and the size test below skips them.
  const Piece pieces[] = {
      {0, 0, 10, 10, x1, y1},          {0, 440, 10, 10, x1, y2 - 10},
      {790, 0, 10, 10, x2 - 10, y1},   {790, 440, 10, 10, x2 - 10, y2 - 10},
      {0, 10, 5, h - 20, x1, y1 + 10}, {795, 10, 5, h - 20, x2 - 5, y1 + 10},
      {10, 0, w - 20, 5, x1 + 10, y1}, {10, 445, w - 20, 5, x1 + 10, y2 - 5},
  };
  for (const Piece& p : pieces)
    if (p.w > 0 && p.h > 0) g.draw_sprite_part(spr, 0, p.l, p.t, p.w, p.h, p.x, p.y, kWhite, a);
  if (fill == 1) g.draw_roundrect(x1 + 5, y1 + 5, x2 - 5, y2 - 5);
}

void draw_roundrect_5_cp(double xm, double ym, double w, double h, int fill) {
  draw_roundrect_5(xm - w / 2, ym - h / 2, xm + w / 2, ym + h / 2, fill);
}

void draw_rectangle_inverse_cp(double xm, double ym, double w, double h) {
  Engine& e = engine();
  Gfx& g = e.gfx();
  const double l = xm - w / 2, r = xm + w / 2, t = ym - h / 2, b = ym + h / 2;
  double cl = 0, ct = 0, cr = e.gfx().width(), cb = e.gfx().height();
  if (e.room() == "rm_system") {
    cl = kSystemCoverL;
    ct = kSystemCoverT;
    cr = kSystemCoverR;
    cb = kSystemCoverB;
  } else if (e.room() == "rm_ingame") {
    cr = e.room_width();
    cb = e.room_height();
  }
  // The side columns take the full height; the top and bottom bars stay one pixel clear of them,
  // so a translucent cover is not drawn twice there. For l = 350 and r = 450 the bars run from 351
  // to 449.
  g.draw_rect(cl, ct, l, cb);
  g.draw_rect(r, ct, cr, cb);
  g.draw_rect(l + 1, ct, r - 1, t);
  g.draw_rect(l + 1, b, r - 1, cb);
}

double maxmin(double a, double b, int which) {
  if (which == 0) return a > b ? a : b;
  return a < b ? a : b;
}

}  // namespace ok

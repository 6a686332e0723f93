/*
 * Paints the two cloud buttons and turns a tap on either into a question held by the lobby.
 * Drawing and tap checks take their boxes from the same functions and the same visible height, so
 * a change of layout belongs there.
 */
#include "shell/cloud_buttons.h"

#include "platform/engine.h"
#include "shell/cloud.h"
#include "shell/sys_lobby.h"

namespace ok {
namespace {

/// A small cloud with an arrow through it, pointing up or down.
void draw_cloud_icon(double cx, double cy, bool up) {
  Gfx& g = engine().gfx();
  g.set_alpha(kMenuAlpha);
  g.set_color(kWhite);
  g.draw_circle(cx - 7, cy + 1, 6);
  g.draw_circle(cx + 1, cy - 4, 8);
  g.draw_circle(cx + 8, cy + 1, 6);
  g.draw_rect(cx - 7, cy + 1, cx + 8, cy + 7);
  g.set_alpha(1);
  g.set_color(kRed);
  // Screen y grows downwards. For an upward arrow at cy = 100 the tip is at 92, the tail at 110
  // and the base of the head at 99, where the shaft stops.
  const double tip = up ? cy - 8 : cy + 10, tail = up ? cy + 10 : cy - 8;
  const double base = up ? tip + 7 : tip - 7;
  g.draw_line(cx, tail, cx, base, 3);
  g.draw_triangle(cx, tip, cx - 6, base, cx + 6, base);
  g.set_color(kWhite);
}

}  // namespace

void SysCloudButtons::on_step() {
  SysLobby* lobby = engine().first<SysLobby>();
  // Nothing reacts while the nickname question is open.
  if (!lobby || lobby->getnick != 0) return;
  const double h = gs().defh;
  // A nonzero handle means that question is still open; asking again would overwrite the handle
  // its answer is matched by.
  if (tapped(cloud_download_box(h)) && lobby->dialog2 == 0)
    ask_cloud_download(*lobby);
  else if (tapped(cloud_upload_box(h)) && lobby->dialog3 == 0)
    ask_cloud_upload(*lobby);
}

void SysCloudButtons::on_draw() {
  const MenuOrigin o = menu_origin();
  const double h = gs().defh;
  for (const bool up : {false, true}) {
    const Box b = up ? cloud_upload_box(h) : cloud_download_box(h);
    draw_button_box(o.x + b.cx, o.y + b.cy, b.w, b.h);
    draw_cloud_icon(o.x + b.cx, o.y + b.cy, up);
  }
}

void create_cloud_buttons() {
  if (!engine().first<SysCloudButtons>()) engine().create<SysCloudButtons>(0, 0);
}

}  // namespace ok

#include "shell/sys_logo.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/reals.h"
#include "state/game_state.h"

namespace ok {

void SysLogo::on_create() {
  engine().gfx().flush_texture_cache();
  a = kTop;
  fading_in = false;
}

void SysLogo::leave() {
  if (leaving_) return;
  leaving_ = true;
  engine().goto_room("rm_lobby");
}

void SysLogo::on_draw() {
  // The logo art the cover fades over, at the centre of the visible area.
  Engine& e = engine();
  Gfx& g = e.gfx();
  const View& v = e.view();
  g.draw_sprite(g.sprite("spr_logo"), 0, v.x + v.w / 2, v.y + v.h / 2);
}

void SysLogo::on_draw_overlay() {
  // The timeline runs in this pass: 20 frames black, 40 fading out, 120 of
  // logo, 40 fading in, 20 black, then the lobby on frame 241.
  if (feq(a, -kTop)) fading_in = true;
  if (feq(a, kTop) && fading_in) leave();
  a += fading_in ? kStep : -kStep;
  a = std::clamp(a, -kTop, kTop);
  Gfx& g = engine().gfx();
  g.set_color(kBlack);
  g.set_alpha(std::clamp(a, 0.0, 1.0));
  g.draw_rect(0, 0, gs().defw > 0 ? gs().defw : g.width(), gs().defh > 0 ? gs().defh : g.height());
  g.set_alpha(1);
  g.set_color(kWhite);
}

void SysLogo::on_key_press(Key /*k*/) {
  leave();
}

}  // namespace ok

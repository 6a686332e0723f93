/*
 * Runs the title room: creating it readies the shared services and loads the options, each draw
 * shows the logo and version, and input ends it. A touch is polled in the step while keys arrive
 * by their own callback, so both routes test and set leaving_ to ask for only one departure.
 */
#include "shell/sys_title.h"

#include <string>

#include "platform/engine.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "state/saves.h"
#include "ui/menu_kit.h"

namespace ok {

void SysTitle::on_create() {
  Engine& e = engine();
  e.gfx().flush_texture_cache();
  // The same services start-up brings up, for a run that begins here.
  Services& s = e.services();
  if (!s.game.started()) s.game.start();
  if (!s.ads.started()) s.ads.start(settings().ad_unit_id, settings().ad_test_device);
  if (!s.analytics.started()) s.analytics.start();
  option_load();
}

void SysTitle::on_step() {
  if (leaving_) return;
  if (engine().input().touch_released(0)) {
    leaving_ = true;
    engine().goto_next_room();
  }
}

void SysTitle::on_key_press(Key k) {
  if (leaving_) return;
  leaving_ = true;
  // Backspace quits instead of moving on, and leaving_ is already set, so a touch released
  // afterwards cannot still start a room change.
  if (k == Key::Backspace)
    engine().request_quit();
  else
    engine().goto_next_room();
}

void SysTitle::on_draw() {
  Gfx& g = engine().gfx();
  const MenuOrigin o = menu_origin();
  // The room's art: the game's logo over the menu background.
  draw_menu_background();
  g.draw_sprite(g.sprite("spr_logo"), 0, o.x + gs().defw / 2.0, o.y + gs().defh / 2.0);
  g.set_font(FontId::Def);
  g.set_color(kWhite);
  g.set_alpha(1);
  g.set_halign(HAlign::Left);
  g.set_valign(VAlign::Top);
  g.draw_text(o.x + 6, o.y + 6, std::string("Release Version ") + kTitleVersion, 0.125, 0.125);
  g.set_font(text_font());
}

}  // namespace ok

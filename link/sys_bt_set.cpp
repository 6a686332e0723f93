#include "link/sys_bt_set.h"

#include "link/link_texts.h"
#include "link/sys_bluetooth.h"
#include "platform/engine.h"

namespace ok {
Box SysBtSet::server_box() {
  return {gs().defw / 2.0, gs().defh / 2.0 - 80, 150, 50};
}

Box SysBtSet::client_box() {
  return {gs().defw / 2.0, gs().defh / 2.0 + 80, 150, 50};
}

void rm_bt_set_create() {
  engine().create<SysBtSet>(0, 0);
}

void SysBtSet::on_create() {
  // One link object at a time: a return here after a lost connection
  // starts a fresh one in place of the old.
  for (SysBluetooth* b : engine().all<SysBluetooth>()) b->destroy();
  engine().create<SysBluetooth>(0, 0);
  lang_title = tr(kLinkTexts.bt_title);
  lang_server = tr(kLinkTexts.bt_server);
  lang_client = tr(kLinkTexts.bt_client);
}

void SysBtSet::on_step() {
  step_menu_background();
  // The head-to-head mode is not ready: both choices only say so.
  if (tapped(server_box()) || tapped(client_box())) show_message(kLinkTexts.bt_work_in_progress);
}

void SysBtSet::on_key_press(Key k) {
  if (k == Key::Backspace) engine().goto_room("rm_lobby");
}

void SysBtSet::on_draw() {
  Gfx& g = engine().gfx();
  const MenuOrigin o = menu_origin();
  draw_menu_background();
  for (const auto& [box, label] :
       {std::pair{server_box(), &lang_server}, std::pair{client_box(), &lang_client}})
    draw_label_button(o.x + box.cx, o.y + box.cy, box.w, box.h, *label, true);
  draw_currency_line(o.x, o.y);
  g.set_font(text_font());
  g.set_color(kWhite);
  g.set_alpha(1);
  g.set_halign(HAlign::Center);
  g.set_valign(VAlign::Top);
  g.draw_text(o.x + gs().defw / 2.0, o.y + title_y(), lang_title, 0.25, 0.25);
}

double SysBtSet::title_y() {
  // On a narrow screen large balances reach the centre: the title then
  // moves under the currency line instead of running into it.
  Gfx& g = engine().gfx();
  g.set_font(text_font());
  const std::string line = currency_line();
  const double line_right = 10 + g.text_width(line, 0.125);
  const double title_left = gs().defw / 2.0 - g.text_width(lang_title, 0.25) / 2;
  if (fge(title_left, line_right + 8)) return 10;
  return 15 + g.text_height(line, 0.125) + 6;
}

}  // namespace ok

#include "economy/money_screen.h"

#include "platform/engine.h"

namespace ok {
namespace {

double W() {
  return gs().defw;
}
double H() {
  return gs().defh;
}

/// Scale that draws a sprite frame `size` pixels wide.
double fit(Gfx& g, int spr, double size) {
  const SpriteInfo& inf = g.sprite_info(spr);
  return inf.w > 0 ? size / inf.w : 1;
}

}  // namespace

std::string_view room_for_mode(int mode) {
  switch (mode) {
    case 0:
      return "rm_planet";
    case 2:
      return "rm_bt_set";
    default:
      return "rm_lobby";
  }
}

Box SysMoneyScreen::balance_box() {
  return {W() / 2 + 8, H() - 41.25, 240, 34.5};
}

void SysMoneyScreen::on_create() {
  coupon.enter();
}

void SysMoneyScreen::on_step() {
  step_menu_background();
  if (tapped(coupon_box())) coupon.start();
}

void SysMoneyScreen::on_key_press(Key k) {
  if (k != Key::Backspace) return;
  // Leaving now would drop the answer to a code the server may already have
  // taken; the check ends within its time limit.
  if (coupon.waiting()) return;
  goto_room_if_present(room_for_mode(gs().mode));
}

void SysMoneyScreen::on_async(const AsyncEvent& e) {
  coupon.on_async(e);
}

void SysMoneyScreen::draw_label(double x, double y, double scale) {
  Gfx& g = engine().gfx();
  g.set_font(text_font());
  g.set_halign(HAlign::Center);
  g.set_valign(VAlign::Middle);
  g.set_alpha(1);
  draw_text_red_edge(x, y, tr(kCouponLabel.en, kCouponLabel.ko), scale);
}

void SysMoneyScreen::draw_balance(double ox, double oy) {
  Gfx& g = engine().gfx();
  const Box b = balance_box();
  draw_button_box(ox + b.cx, oy + b.cy, b.w, b.h);
  const double lx = ox + b.cx - b.w / 2, y = oy + b.cy;
  g.set_alpha(1);
  g.set_color(kRed);
  g.draw_circle(lx, y, 23.625);
  g.set_color(kBlack);
  g.draw_circle(lx, y, 17.25);
  const int money = g.sprite("spr_money");
  const double s = fit(g, money, 39);
  g.draw_sprite(money, money_frame(), lx, y, s, s);
  g.set_font(FontId::Def);
  g.set_color(kWhite);
  g.set_halign(HAlign::Left);
  g.set_valign(VAlign::Middle);
  const std::int64_t v = balance();
  g.draw_text(lx + 31.5, y, commadraw(static_cast<std::uint64_t>(v < 0 ? 0 : v)), 0.25, 0.25);
}

void SysMoneyScreen::on_draw() {
  Gfx& g = engine().gfx();
  const MenuOrigin o = menu_origin();
  draw_menu_background();
  draw_balance(o.x, o.y);
  draw_coupon(o.x, o.y);
  const CouponText t = title();
  g.set_font(text_font());
  g.set_color(kWhite);
  g.set_alpha(1);
  g.set_halign(HAlign::Center);
  g.set_valign(VAlign::Top);
  g.draw_text(o.x + W() / 2, o.y + 10, tr(t.en, t.ko), 0.25, 0.25);
}

// ---------------------------------------------------------------- Meteor

Box SysMoney::coupon_box() const {
  return {W() / 2, H() / 2 - 12, 300, 300};
}

std::int64_t SysMoney::balance() const {
  return gs().money;
}

void SysMoney::draw_coupon(double ox, double oy) {
  Gfx& g = engine().gfx();
  const Box b = coupon_box();
  const double cx = ox + b.cx, cy = oy + b.cy;
  draw_button_box(cx, cy, b.w, b.h);
  g.draw_sprite(g.sprite("spr_coupon"), 0, cx, cy);
  draw_label(cx, cy, 0.3);
}

// ---------------------------------------------------------------- Super Money

Box SysSmoney::coupon_box() const {
  return {W() * 3 / 4, H() / 2 + 72, 150, 150};
}

std::int64_t SysSmoney::balance() const {
  return gs().smoney;
}

void SysSmoney::draw_coupon(double ox, double oy) {
  Gfx& g = engine().gfx();
  const Box b = coupon_box();
  const double cx = ox + b.cx, cy = oy + b.cy;
  draw_button_box(cx, cy, b.w, b.h);
  g.draw_sprite(g.sprite("spr_coupon"), 0, cx, cy, 0.5, 0.5, 0, kWhite, kMenuAlpha);
  // Small enough to sit between the ticket's stub line and its right end.
  draw_label(cx, cy, 0.15);
}

}  // namespace ok

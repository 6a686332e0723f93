/*
 * Runs the two currency screens, Meteor and Super Money, each showing a balance and a place to
 * enter a coupon. SysMoneyScreen holds the common flow: it passes taps and async events to coupon
 * and draws the balance, the coupon area and the title, while SysMoney and SysSmoney supply their
 * own box, amount and coupon drawing. Boxes are kept relative to the visible area; the draw
 * methods add the menu origin, and the tap test uses the box as it is.
 */
#include "economy/money_screen.h"

#include <algorithm>

#include "platform/engine.h"

namespace ok {
namespace {

double W() {
  return gs().defw;
}
double H() {
  return gs().defh;
}

/// The Super Money screen's info panel: room to the tile, inner padding,
/// its icon's size, its text size; the big emblem's size; where the title ends.
constexpr double kInfoGap = 16, kInfoPad = 14, kInfoIcon = 52, kInfoScale = 0.1875;
constexpr double kHeroSize = 120, kTitleBottom = 40;

/// Scale that draws a sprite frame `size` pixels wide.
double fit(Gfx& g, int spr, double size) {
  // A sprite 78 wide drawn at size 39 gets 0.5; a width of 0 gives 1 instead of a division by
  // zero.
  const SpriteInfo& inf = g.sprite_info(spr);
  return inf.w > 0 ? size / inf.w : 1;
}

}  // namespace

// Any mode other than 0 and 2 leads to the lobby. The views point at string literals, so they stay
// valid after the return.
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
  // On a screen 450 high the centre is at 408.75 and the box spans 391.5 to 426, which leaves 24
  // below it.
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
  draw_text_red_edge(x, y, tr(kCouponTexts.label), scale);
}

void SysMoneyScreen::draw_balance(double ox, double oy) {
  Gfx& g = engine().gfx();
  const Box b = balance_box();
  draw_button_box(ox + b.cx, oy + b.cy, b.w, b.h);
  // lx is the box's left edge, so the round badge centred there sticks out to the left by its
  // radius.
  const double lx = ox + b.cx - b.w / 2, y = oy + b.cy;
  g.set_alpha(1);
  g.set_color(kRed);
  g.draw_circle(lx, y, 23.625);
  g.set_color(kBlack);
  // The smaller black disc over the red one leaves a red ring 6.375 wide; its radius is half the
  // box's height.
  g.draw_circle(lx, y, 17.25);
  const int money = g.sprite("spr_money");
  const double s = fit(g, money, 39);
  g.draw_sprite(money, money_frame(), lx, y, s, s);
  g.set_font(FontId::Def);
  g.set_color(kWhite);
  g.set_halign(HAlign::Left);
  g.set_valign(VAlign::Middle);
  const std::int64_t v = balance();
  // Clamped before the cast, as a negative amount would turn into a huge unsigned number.
  g.draw_text(lx + 31.5, y, commadraw(static_cast<std::uint64_t>(v < 0 ? 0 : v)), 0.25, 0.25);
}

void SysMoneyScreen::on_draw() {
  Gfx& g = engine().gfx();
  const MenuOrigin o = menu_origin();
  draw_menu_background();
  draw_balance(o.x, o.y);
  draw_coupon(o.x, o.y);
  const Text& t = title();
  // Text state is set afresh because draw_coupon leaves the font, alignment and colour of its own
  // label behind.
  g.set_font(text_font());
  g.set_color(kWhite);
  g.set_alpha(1);
  g.set_halign(HAlign::Center);
  g.set_valign(VAlign::Top);
  g.draw_text(o.x + W() / 2, o.y + 10, tr(t), 0.25, 0.25);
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

Box SysSmoney::info_box() const {
  const Box t = coupon_box();
  // The panel fills the space left of the coupon tile. At a width of 800 it runs from 40 to 509;
  // at 640 the left edge would be 0, so the minimum of 24 applies and it runs to 389.
  const double right = t.cx - t.w / 2 - kInfoGap;
  const double left = std::max(kInfoGap + 8, W() / 4 - 160);
  return {(left + right) / 2, t.cy, right - left, t.h};
}

void SysSmoney::draw_info(double ox, double oy) {
  Gfx& g = engine().gfx();
  const Box b = info_box();
  const double cx = ox + b.cx, cy = oy + b.cy;
  draw_button_box(cx, cy, b.w, b.h);
  // The currency's emblem large above the row, the same one small in the panel.
  const int money = g.sprite("spr_money");
  const double top = oy + kTitleBottom, row = cy - b.h / 2;
  // The emblem is centred between the title and the panel. At a height of 450 that gap is 40 to
  // 222, so it gets its full 120; at 320 the gap ends at 157 and leaves 101.
  const double hero_y = (top + row) / 2, hero = std::min(kHeroSize, row - top - 16);
  // With too little height left the emblem is dropped altogether; this also keeps a negative size
  // from being drawn.
  if (hero > 24) {
    g.set_color(kRed);
    g.set_alpha(kMenuAlpha);
    g.draw_circle(ox + W() / 2, hero_y, hero * 0.62);
    g.set_color(kBlack);
    g.set_alpha(1);
    g.draw_circle(ox + W() / 2, hero_y, hero * 0.5);
    const double hs = fit(g, money, hero * 0.8);
    g.draw_sprite(money, 1, ox + W() / 2, hero_y, hs, hs);
  }
  const double icon_x = cx - b.w / 2 + kInfoPad + kInfoIcon / 2;
  const double s = fit(g, money, kInfoIcon);
  g.draw_sprite(money, 1, icon_x, cy, s, s);
  // The text takes the rest of the panel, shrinking on narrow screens.
  const std::string_view text = tr(kCouponTexts.smoney_info);
  const double tx = icon_x + kInfoIcon / 2 + kInfoPad;
  const double room_w = cx + b.w / 2 - kInfoPad - tx, room_h = b.h - 2 * kInfoPad;
  g.set_font(text_font());
  double scale = kInfoScale;
  const double tw = g.text_width(text, scale), th = g.text_height(text, scale);
  // The smaller of the two ratios makes the text fit both ways. Text 400 wide in a room of 300,
  // with height to spare, goes from 0.1875 to about 0.14. Text that already fits is not enlarged.
  if (tw > room_w || th > room_h) scale *= std::min(room_w / tw, room_h / th);
  g.set_color(kWhite);
  g.set_halign(HAlign::Left);
  g.set_valign(VAlign::Middle);
  g.draw_text(tx, cy, text, scale, scale);
}

void SysSmoney::draw_coupon(double ox, double oy) {
  draw_info(ox, oy);
  Gfx& g = engine().gfx();
  const Box b = coupon_box();
  const double cx = ox + b.cx, cy = oy + b.cy;
  draw_button_box(cx, cy, b.w, b.h);
  // Half size and see-through here, so draw_label has to set alpha itself before writing over it.
  g.draw_sprite(g.sprite("spr_coupon"), 0, cx, cy, 0.5, 0.5, 0, kWhite, kMenuAlpha);
  // Small enough to sit between the ticket's stub line and its right end.
  draw_label(cx, cy, 0.15);
}

}  // namespace ok

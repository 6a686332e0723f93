// Drawing of the planet market: the shown planet with its stats and prices,
// the tab band, the arrows and BUY, the balances and the title.
#include <string>

#include "economy/market.h"
#include "platform/engine.h"
#include "platform/reals.h"

namespace ok {
namespace {

constexpr double kTabTop = 42.5, kTabBottom = 77.5;
constexpr double kRuleWidth = 5;
constexpr double kTabVeilAlpha = 0.38;
constexpr double kTextScale = 0.25;
/// The price rows: icon top and the text's bottom edge.
constexpr double kPriceIconTop[2] = {151, 251};
constexpr double kPriceBottom[2] = {177, 277};
constexpr double kMoneyIcon = 26;

/// Scale that draws a sprite `size` pixels wide (or high).
double fit(double size, int px) {
  return px > 0 ? size / px : 1;
}

void red_rule(double x1, double x2, double y, double width) {
  Gfx& g = engine().gfx();
  g.set_color(kRed);
  g.set_alpha(1);
  g.draw_line(x1, y, x2, y, width);
}

}  // namespace

void SysMarket::on_draw() {
  const MenuOrigin o = menu_origin();
  const MarketLayout l = market_layout();
  draw_menu_background();
  if (shown() >= 0) {
    look_up();
    draw_planet(o.x, o.y, l);
    draw_stats(o.x, o.y, l);
    draw_prices(o.x, o.y, l);
  } else {
    Gfx& g = engine().gfx();
    g.set_font(text_font());
    g.set_color(kWhite);
    g.set_alpha(1);
    g.set_halign(HAlign::Center);
    g.set_valign(VAlign::Middle);
    g.draw_text(o.x + l.w / 2, o.y + l.h / 2, tr(kMarketTexts.empty), kTextScale, kTextScale);
  }
  draw_frame(o.x, o.y, l);
}

// As on the training screen: a disc in the planet's colour under its face,
// SATURN's ring over it, the SUN's corona under it and no disc.
void SysMarket::draw_planet(double ox, double oy, const MarketLayout& l) {
  Gfx& g = engine().gfx();
  const int s = shown();
  const double px = ox + l.planet_x(), py = oy + l.planet_y();
  const int player = g.sprite("spr_player");
  const int deco = g.sprite("spr_player_deco");
  const int disc = g.sprite("spr_ellipse");
  const SpriteInfo& pi = g.sprite_info(player);
  const SpriteInfo& di = g.sprite_info(deco);
  const SpriteInfo& ei = g.sprite_info(disc);
  g.set_alpha(1);
  if (s == kSun)
    g.draw_sprite(deco, 1, px, py, fit(288, di.w), fit(288, di.h));
  else
    g.draw_sprite(disc, 0, px, py, fit(174, ei.w), fit(174, ei.h), 0, rec.titlecol);
  g.draw_sprite(player, s, px, py, fit(144, pi.w), fit(144, pi.h));
  if (s == kSaturn) g.draw_sprite(deco, 0, px, py, fit(288, di.w), fit(288, di.h));

  // The name, with a thin edge of the planet's colour above the white.
  g.set_font(text_font());
  g.set_halign(HAlign::Center);
  g.set_valign(VAlign::Bottom);
  g.set_color(rec.titlecol);
  g.draw_text(px, oy + 152, rec.title, kTextScale, kTextScale);
  g.set_color(kWhite);
  g.draw_text(px, oy + 153, rec.title, kTextScale, kTextScale);
}

// Base values, no training, each rounded half to even.
void SysMarket::draw_stats(double ox, double oy, const MarketLayout& l) {
  Gfx& g = engine().gfx();
  const int icon = g.sprite("spr_stat");
  const double values[4] = {(rec.spp + rec.mxspp) / 2, rec.gvp, rec.fnsp, rec.shtp};
  g.set_font(FontId::Def);
  g.set_halign(HAlign::Left);
  g.set_valign(VAlign::Middle);
  for (int k = 0; k < 4; ++k) {
    const double x = ox + l.stat_x(k), y = oy + l.stat_y(k);
    g.draw_sprite(icon, k, x, y, 0.8, 0.8);
    g.set_color(kWhite);
    g.set_alpha(1);
    g.draw_text(x + 50, y, std::to_string(round_even_ll(values[k])), kTextScale, kTextScale);
  }
}

void SysMarket::draw_prices(double ox, double oy, const MarketLayout& l) {
  Gfx& g = engine().gfx();
  g.set_font(FontId::Def);
  g.set_color(kWhite);
  g.set_alpha(1);
  g.set_halign(HAlign::Right);
  g.set_valign(VAlign::Bottom);
  const std::string meteor =
      price < 0 ? std::string(kNoPrice) : commadraw(static_cast<std::uint64_t>(price));
  g.draw_text(ox + l.w - 10, oy + kPriceBottom[0], meteor, kTextScale, kTextScale);
  g.draw_text(ox + l.w - 10, oy + kPriceBottom[1],
              commadraw(static_cast<std::uint64_t>(sprice < 0 ? 0 : sprice)), kTextScale,
              kTextScale);
}

void SysMarket::draw_frame(double ox, double oy, const MarketLayout& l) {
  Gfx& g = engine().gfx();
  const double w = l.w, h = l.h;

  // Currency icons and the rules under the price rows.
  const int money = g.sprite("spr_money");
  const SpriteInfo& mi = g.sprite_info(money);
  for (int i = 0; i < 2; ++i) {
    g.draw_sprite(money, i, ox + w - 115 + kMoneyIcon / 2, oy + kPriceIconTop[i] + kMoneyIcon / 2,
                  fit(kMoneyIcon, mi.w), fit(kMoneyIcon, mi.h));
    red_rule(ox + w - 120, ox + w, oy + kPriceBottom[i] + 3, 2);
  }

  // The tab band between its rules, the current tab under a red veil.
  g.set_color(kBlack);
  g.set_alpha(kMenuAlpha);
  g.draw_rect(ox, oy + kTabTop, ox + w, oy + kTabBottom);
  red_rule(ox, ox + w, oy + 40, kRuleWidth);
  red_rule(ox, ox + w, oy + 80, kRuleWidth);
  const Box cur = l.tab_box(page);
  g.set_color(kRed);
  g.set_alpha(kTabVeilAlpha);
  g.draw_rect(ox + cur.cx - cur.w / 2, oy + kTabTop, ox + cur.cx + cur.w / 2, oy + kTabBottom);
  g.set_alpha(1);
  g.set_color(kWhite);
  g.set_font(text_font());
  g.set_halign(HAlign::Center);
  g.set_valign(VAlign::Middle);
  for (int i = 1; i <= kMarketPages; ++i) {
    const MarketPageRow& row = market_page_row(i);
    g.draw_text(ox + l.tab_box(i).cx, oy + (kTabTop + kTabBottom) / 2, tr(row.label), kTextScale,
                kTextScale);
  }

  // Bottom band: rules, arrows and BUY.
  red_rule(ox, ox + w, oy + h - 84, kRuleWidth);
  red_rule(ox, ox + w, oy + h - 16, kRuleWidth);
  const bool empty = shown() < 0;
  const int mv = g.sprite("spr_move");
  const Box pb = l.prev_box(), nb = l.next_box(), bb = l.buy_box();
  g.draw_sprite(mv, 1, ox + pb.cx, oy + pb.cy, 1, 1, 0, empty || selbuy <= 1 ? kGrey : kWhite,
                kMenuAlpha);
  g.draw_sprite(mv, 1, ox + nb.cx, oy + nb.cy, -1, 1, 0, empty || selbuy >= buynum ? kGrey : kWhite,
                kMenuAlpha);
  draw_label_button(ox + bb.cx, oy + bb.cy, bb.w, bb.h, tr(kMarketTexts.buy), !empty);

  // Balances and title.
  draw_currency_line(ox, oy);
  g.set_font(text_font());
  g.set_halign(HAlign::Center);
  g.set_valign(VAlign::Top);
  draw_text_red_edge(ox + w / 2, oy + 10, tr(kMarketTexts.title), kTextScale);
  g.set_color(kWhite);
  g.set_alpha(1);
}

}  // namespace ok

// Drawing of the training screen: the planet large, its name, one row per
// stat (bar, name, icon, level, value, upgrade button and price) and the
// top line.
#include <algorithm>
#include <string>

#include "economy/economy_draw.h"
#include "economy/economy_planet.h"
#include "economy/training.h"
#include "platform/engine.h"

namespace ok {
namespace {

constexpr double kPlanetX = 125, kPlanetY = 240;
constexpr PlanetArt kBigPlanet{87, 144, 288};
constexpr double kBarX = 525, kBarW = 320, kBarH = 23, kBarInner = 310;
constexpr double kNameRight = 320, kIconX = 345, kIconSize = 26;
// The value starts a little right of the button's edge (731) so the two do not touch.
constexpr double kButtonX = 705, kValueX = 738;
// The price sits under the 52-pixel button, not over its picture.
constexpr double kPriceDy = 34;
// SATURN's ring reaches ~95% of its picture; it is shrunk to stay on the screen.
constexpr double kRingReach = 0.95, kEdgeGap = 4;
constexpr double kMoneyIcon = 13;

}  // namespace

void SysUpg::on_draw() {
  Gfx& g = engine().gfx();
  const GameState& s = gs();
  const EconomyFrame f = EconomyFrame::current();
  draw_menu_background();
  const bool ok = valid_kind(s.selinv);

  if (ok) {
    // 1. The planet, and 2. its name with a thin coloured edge above.
    ptf(s.selinv, rec);
    PlanetArt art = kBigPlanet;
    if (s.selinv == kSaturn) {
      const double k = std::min(1.0, (kPlanetX - kEdgeGap) / (kRingReach * art.deco / 2));
      art = {art.disc_radius * k, art.face * k, art.deco * k};
    }
    draw_planet_art(f, s.selinv, kPlanetX, kPlanetY, art, rec.titlecol);
    g.set_font(text_font());
    g.set_halign(HAlign::Center);
    g.set_valign(VAlign::Bottom);
    g.set_color(rec.titlecol);
    g.draw_text(f.x(kPlanetX), f.y(152), rec.title, f.text(0.25), f.text(0.25));
    g.set_color(kWhite);
    g.draw_text(f.x(kPlanetX), f.y(153), rec.title, f.text(0.25), f.text(0.25));
  }

  // 3. One row per stat.
  const std::array<double, kStats> base = base_stats(rec);
  const int stat_icons = g.sprite("spr_stat");
  const SpriteInfo& si = g.sprite_info(stat_icons);
  const int up = g.sprite("spr_statup");
  const int money = g.sprite("spr_money");
  const SpriteInfo& mi = g.sprite_info(money);
  for (int k = 0; k < kStats && ok; ++k) {
    const TrainingStat& t = kTrainingStats[k];
    const double y = row_y(f, k);
    const int lv = stat_level(s, s.selinv, k);

    draw_frame_box(f, {kBarX, y, kBarW, kBarH});
    const StatBarLengths bar = stat_bar(base[k], upeff[k], kBarInner);
    const double left = kBarX - kBarInner / 2, top = y - kBarH / 2 + 5, bottom = y + kBarH / 2 - 5;
    if (bar.yellow > 0) {
      g.set_color(kStatYellow);
      g.draw_rect(f.x(left), f.y(top), f.x(left + bar.yellow), f.y(bottom));
    }
    if (bar.white > 0) {
      g.set_color(kWhite);
      g.draw_rect(f.x(left), f.y(top), f.x(left + bar.white), f.y(bottom));
    }

    g.set_font(text_font());
    g.set_color(kWhite);
    g.set_halign(HAlign::Right);
    g.set_valign(VAlign::Middle);
    g.draw_text(f.x(kNameRight), f.y(y), tr(t.name), f.text(0.15), f.text(0.15));

    g.draw_sprite(stat_icons, t.icon, f.x(kIconX), f.y(y), si.w > 0 ? f.len(kIconSize) / si.w : 1,
                  si.h > 0 ? f.len(kIconSize) / si.h : 1);
    g.set_halign(HAlign::Center);
    g.set_valign(VAlign::Top);
    g.draw_text(f.x(kIconX), f.y(y + kIconSize / 2 + 1), "(Lv. " + std::to_string(lv) + ")",
                f.text(0.125), f.text(0.125));

    g.set_halign(HAlign::Left);
    g.set_valign(VAlign::Middle);
    g.draw_text(f.x(kValueX), f.y(y), two_decimals(trained_value(base[k], lv)), f.text(0.1875),
                f.text(0.1875));

    g.draw_sprite(up, 1, f.x(kButtonX), f.y(y), f.len(1), f.len(1), 0,
                  lv >= kStatMax ? kGrey : kWhite, 1);
    if (lv < kStatMax && price[k] >= 0) {
      const std::string number = std::to_string(price[k]);
      const std::string text = "  " + number;
      const double sc = f.text(0.125);
      g.set_font(FontId::Def);
      g.set_halign(HAlign::Center);
      g.set_valign(VAlign::Middle);
      g.draw_text(f.x(kButtonX), f.y(y + kPriceDy), text, sc, sc);
      // The Meteor icon sits in the two spaces, just left of the number.
      const double number_left =
          f.x(kButtonX) + g.text_width(text, sc) / 2 - g.text_width(number, sc);
      const double ms = mi.w > 0 ? f.len(kMoneyIcon) / mi.w : 1;
      g.draw_sprite(money, 0, number_left - f.len(kMoneyIcon) / 2, f.y(y + kPriceDy), ms, ms);
    }
  }

  // 4. Balances and title.
  draw_economy_header(f, tr(kTrainingTexts.title));
}

}  // namespace ok

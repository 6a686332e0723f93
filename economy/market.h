// The planet market `rm_market` and its controller `sys_market`: four pages
// of planets not owned yet, one shown at a time with its picture, base stats
// and two prices; BUY pays with Meteor or Super Money after the questions,
// saves the purchase and offers to equip the new planet.
#pragma once

#include <string_view>
#include <vector>

#include "economy/market_offers.h"
#include "economy/market_texts.h"
#include "platform/object.h"
#include "rules/catalogue.h"
#include "ui/menu_kit.h"

namespace ok {

inline constexpr const char* kMarketRoom = "rm_market";

/// Where the market's controls sit on a visible area of W x H. Wide and
/// standard screens use the design positions; on screens narrower than the
/// design width the tabs share the width and the picture, stats and prices
/// move closer together so nothing runs off the edge or overlaps.
struct MarketLayout {
  double w = 800, h = 450;
  /// Width of one tab: 200, or a quarter of a narrower screen.
  double tab_w() const;
  Box tab_box(int page) const;
  Box prev_box() const;
  Box next_box() const;
  Box buy_box() const;
  /// Centre of the large planet picture.
  double planet_x() const;
  double planet_y() const { return 240; }
  /// Stat icon k (0..3): running power, gravity, finisher, shooting.
  double stat_x(int k) const;
  double stat_y(int k) const { return k < 2 ? 160 : 300; }
};
MarketLayout market_layout();

/// How a purchase is paid.
enum class Pay { kMeteor, kSmoney };

class SysMarket : public Object {
 public:
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void on_key_press(Key k) override;
  void on_async(const AsyncEvent& e) override;
  void on_room_end() override;
  std::string_view name() const override { return "sys_market"; }

  /// Current page 1..4.
  int page = kPageNew;
  /// Planets offered on the current page, in order.
  std::vector<int> buywhat;
  int buynum = 0;
  /// 1-based position of the shown planet in buywhat.
  int selbuy = 1;
  /// Planet bought last; the equip question is about it.
  int lastbuy = 0;
  /// Prices of the shown planet: Meteor (-1 when not sold for it) and Super Money.
  int price = -1, sprice = 0;
  /// The shown planet's catalogue record.
  PlanetRecord rec;

  /// Handles of the pending questions (0 none): dialog1 pay with Super Money?,
  /// dialog2 go recharging?, dialog3 are you sure? (paying by `sure_pay`),
  /// dialog4 then with Meteor?, dialog5 equip it now?
  int dialog1 = 0, dialog2 = 0, dialog3 = 0, dialog4 = 0, dialog5 = 0;
  /// Handle of the "Buying complete." message; its dismissal opens dialog5.
  int boughtmsg = 0;
  Pay sure_pay = Pay::kMeteor;

  /// Rebuilds the offer list of the current page and clamps selbuy into it.
  void bwr();
  /// The planet shown, or -1 when the page is empty.
  int shown() const;
  /// Looks up the shown planet's record and prices.
  void look_up();

 private:
  void buy_tapped();
  void ask(int& handle, const Text& text);
  void buy(Pay pay);
  void draw_planet(double ox, double oy, const MarketLayout& l);
  void draw_stats(double ox, double oy, const MarketLayout& l);
  void draw_prices(double ox, double oy, const MarketLayout& l);
  void draw_frame(double ox, double oy, const MarketLayout& l);
};

/// The analytics event of a purchase: the planet's shown name lower-cased
/// (ASCII letters only; other scripts stay as they are) and "_buy".
std::string buy_event_name(std::string_view title);

}  // namespace ok

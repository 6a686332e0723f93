/*
 * Runs the purchase of a planet, from the list of offers to the saved result. bwr builds the
 * page's list, shown turns the 1-based selbuy into a planet, and look_up refreshes its record and
 * prices. Questions do not block: ask stores a handle, and on_async matches the answer to it and
 * moves on to the next question, the purchase or the equip offer. A handle of 0 means nothing is
 * pending, so it is cleared when its answer arrives.
 */
#include "economy/market.h"

#include <algorithm>
#include <string>

#include "platform/analytics.h"
#include "platform/engine.h"
#include "platform/services.h"
#include "state/saves.h"

namespace ok {
namespace {

/// Screens narrower than this pull the market's columns together.
constexpr double kDesignW = 800;

}  // namespace

// ---------------------------------------------------------------- layout

double MarketLayout::tab_w() const {
  return std::min(200.0, w / kMarketPages);
}
Box MarketLayout::tab_box(int page) const {
  const double tw = tab_w();
  // Boxes are given by their centre: with tabs 200 wide, page 3 is centred on 500 and spans 400 to
  // 600.
  return {tw * (page - 0.5), 60, tw, 35};
}
Box MarketLayout::prev_box() const {
  return {49, h - 49, 50, 50};
}
Box MarketLayout::next_box() const {
  return {w - 49, h - 49, 50, 50};
}
Box MarketLayout::buy_box() const {
  return {w / 2, h - 49, 150, 50};
}
double MarketLayout::planet_x() const {
  return 150 + std::min(0.0, w - kDesignW) / 4;
}
double MarketLayout::stat_x(int k) const {
  // On a screen 640 wide d is -160, so the columns move from 325 and 525 to 245 and 405, while
  // planet_x goes from 150 to 110. On wide screens d is 0.
  const double d = std::min(0.0, w - kDesignW);
  return k % 2 == 0 ? 325 + d / 2 : 525 + d * 3 / 4;
}

MarketLayout market_layout() {
  return {static_cast<double>(gs().defw), static_cast<double>(gs().defh)};
}

std::string buy_event_name(std::string_view title) {
  std::string out(title);
  // The explicit A to Z range leaves the bytes of other scripts untouched; "EARTH" becomes
  // "earth_buy".
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out + "_buy";
}

// ---------------------------------------------------------------- the offer

void SysMarket::on_create() {
  page = kPageNew;
  selbuy = 1;
  lastbuy = 0;
  dialog1 = dialog2 = dialog3 = dialog4 = dialog5 = 0;
  boughtmsg = 0;
  bwr();
}

void SysMarket::bwr() {
  // The order of HOT is cosmetic: it must not change what a match draws.
  buywhat = market_offers(page, gs(), engine().device().visual_rng());
  buynum = static_cast<int>(buywhat.size());
  // After the last of four planets is bought, position 4 becomes 3. The inner max keeps the upper
  // bound at 1 on an empty page, since std::clamp needs low <= high.
  selbuy = std::clamp(selbuy, 1, std::max(1, buynum));
  look_up();
}

int SysMarket::shown() const {
  if (buynum <= 0 || selbuy < 1 || selbuy > buynum) return -1;
  return buywhat[static_cast<std::size_t>(selbuy - 1)];
}

void SysMarket::look_up() {
  const int s = shown();
  // On an empty page rec and the prices keep their old values, so callers test shown() before
  // using them.
  if (s < 0) return;
  ptf(s, rec);
  ppm(s, price, sprice);
}

void SysMarket::on_room_end() {
  buywhat.clear();
  buywhat.shrink_to_fit();
  buynum = 0;
}

// ---------------------------------------------------------------- input

void SysMarket::on_step() {
  step_menu_background();
  const MarketLayout l = market_layout();
  for (int i = 1; i <= kMarketPages; ++i) {
    if (tapped(l.tab_box(i))) {
      page = i;
      selbuy = 1;
      bwr();
    }
  }
  // Comes after the tabs so that the player can still leave an empty page.
  if (buynum == 0) return;
  if (tapped(l.buy_box())) buy_tapped();
  if (tapped(l.prev_box())) selbuy = std::max(1, selbuy - 1);
  if (tapped(l.next_box())) selbuy = std::min(buynum, selbuy + 1);
  look_up();
}

void SysMarket::on_key_press(Key k) {
  if (k != Key::Backspace) return;
  switch (gs().mode) {
    case 0:
      goto_room_if_present("rm_planet");
      break;
    case 2:
      goto_room_if_present("rm_bt_set");
      break;
    default:
      goto_room_if_present("rm_lobby");
      break;
  }
}

void SysMarket::ask(int& handle, const Text& text) {
  handle = engine().dialogs().question(std::string(tr(text)), lang_ko());
}

// Super Money is offered first whenever it can pay.
void SysMarket::buy_tapped() {
  if (shown() < 0) return;
  look_up();
  const GameState& g = gs();
  if (price < 0) {
    if (g.smoney >= sprice)
      ask(dialog1, kMarketTexts.ask_pay_smoney);
    else
      ask(dialog2, kMarketTexts.ask_recharge);
  } else if (g.smoney < sprice) {
    if (g.money >= price) {
      // dialog3 serves both currencies, so sure_pay must be set before it is asked.
      sure_pay = Pay::kMeteor;
      ask(dialog3, kMarketTexts.ask_sure);
    } else {
      show_message(kMenuTexts.no_meteor);
    }
  } else {
    ask(dialog1, kMarketTexts.ask_pay_smoney);
  }
}

void SysMarket::on_async(const AsyncEvent& e) {
  // Idle handles hold 0, so an event with handle 0 would otherwise match the first of them.
  if (e.kind != AsyncEvent::Kind::Dialog || e.handle == 0) return;
  const bool yes = e.status == 1;
  if (e.handle == dialog1) {
    dialog1 = 0;
    look_up();
    // Without a Meteor price there is no alternative to offer: yes buys at once and no ends the
    // exchange.
    if (price < 0) {
      if (yes) buy(Pay::kSmoney);
    } else if (yes) {
      sure_pay = Pay::kSmoney;
      ask(dialog3, kMarketTexts.ask_sure);
    } else if (gs().money >= price) {
      ask(dialog4, kMarketTexts.ask_then_meteor);
    } else {
      show_message(kMenuTexts.no_meteor);
    }
  } else if (e.handle == dialog2) {
    dialog2 = 0;
    if (yes) goto_room_if_present("rm_smoney");
  } else if (e.handle == dialog3) {
    dialog3 = 0;
    if (yes) buy(sure_pay);
  } else if (e.handle == dialog4) {
    dialog4 = 0;
    if (yes) buy(Pay::kMeteor);
  } else if (e.handle == boughtmsg) {
    // The equip question waits until the player has read the message.
    boughtmsg = 0;
    ask(dialog5, kMarketTexts.ask_equip);
  } else if (e.handle == dialog5) {
    dialog5 = 0;
    if (yes) {
      // lastbuy ties the answer to the planet bought, even if selbuy has changed since.
      gs().meplanet = lastbuy;
      storage_save();
    }
    // The bought planet leaves the page only now.
    bwr();
  }
}

// Acts on the planet shown and its prices at the moment of the final yes.
void SysMarket::buy(Pay pay) {
  const int s = shown();
  if (s < 0) return;
  GameState& g = gs();
  // A bought planet stays in buywhat until the next bwr, so this stops it from being paid for
  // twice.
  if (g.inv[s] != 0) return;
  look_up();
  // A balance never goes below zero, whatever happened while the question was open.
  const bool can_pay = pay == Pay::kMeteor ? price >= 0 && g.money >= price : g.smoney >= sprice;
  if (!can_pay) {
    // Starts the questions again, now judged by the current balances.
    buy_tapped();
    return;
  }
  analytics_event(buy_event_name(rec.title), pay == Pay::kMeteor ? 0 : 1);
  if (pay == Pay::kMeteor)
    add_money(g, -price);
  else
    add_smoney(g, -sprice);
  g.inv[s] = 1;
  lastbuy = s;
  // Saved after both the payment and the ownership are set, so the two are stored together.
  storage_save();
  boughtmsg = engine().dialogs().message(std::string(tr(kMarketTexts.bought)), lang_ko());
}

}  // namespace ok

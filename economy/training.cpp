#include "economy/training.h"

#include <algorithm>
#include <string>

#include "economy/economy_planet.h"
#include "platform/analytics.h"
#include "platform/engine.h"
#include "platform/reals.h"
#include "platform/services.h"
#include "state/saves.h"

namespace ok {
namespace {

/// How much of the yellow tail grows per frame after an upgrade.
constexpr double kUpeffStep = 0.01;

/// The planet to train: selected, in the catalogue and owned.
bool trainable(const GameState& s) {
  return valid_kind(s.selinv) && s.inv[s.selinv] == 1;
}

}  // namespace

long long training_price(int base, int level) {
  if (level < 0) level = 0;
  if (level >= kStatMax) return -1;
  return static_cast<long long>(base) * (1 + level * (level + 1) / 2);
}

double SysUpg::row_y(const EconomyFrame& f, int s) {
  return f.h / 2 - f.dy + 73.0 * (s - 2);
}

Box SysUpg::upgrade_box(const EconomyFrame& f, int s) {
  return {705, row_y(f, s), 52, 52};
}

void SysUpg::upr() {
  for (int s = 0; s < kStats; ++s)
    price[s] = trainable(gs())
                   ? training_price(kTrainingStats[s].base_price, stat_level(gs(), gs().selinv, s))
                   : -1;
}

void SysUpg::on_create() {
  engine().gfx().flush_texture_cache();
  const GameState& s = gs();
  upr();
  for (int k = 0; k < kStats; ++k)
    upeff[k] = trainable(s) ? kStatPerLevel * stat_level(s, s.selinv, k) : 0;
  dialog.fill(0);
  rec = PlanetRecord{};
  if (trainable(s))
    ptf(s.selinv, rec);
  else
    // Only the inventory's training button leads here; without an owned
    // planet there is nothing to train.
    goto_room_if_present("rm_inven");
}

void SysUpg::ask(int s) {
  const GameState& g = gs();
  if (!trainable(g) || stat_level(g, g.selinv, s) >= kStatMax || price[s] < 0) return;
  if (g.money >= price[s])
    dialog[s] = ask_question(kTrainingTexts.upgrade_question);
  else
    show_message(kMenuTexts.no_meteor);
}

void SysUpg::upgrade(int s) {
  GameState& g = gs();
  if (!trainable(g)) return;
  int& level = g.stat[g.selinv][s];
  const int before = stat_level(g, g.selinv, s);
  // The balance is checked again here: the question may have been answered
  // after something else spent the Meteor it was asked with.
  if (before >= kStatMax || price[s] < 0) return;
  if (g.money < price[s]) {
    show_message(kMenuTexts.no_meteor);
    return;
  }
  analytics_event(kTrainingStats[s].event, before);
  add_money(g, -price[s]);
  level = std::min(kStatMax, before + 1);
  storage_save();
  upr();
}

void SysUpg::on_step() {
  step_menu_background();
  const GameState& g = gs();
  for (int s = 0; s < kStats; ++s) {
    const double target = trainable(g) ? kStatPerLevel * stat_level(g, g.selinv, s) : 0;
    const double grown = upeff[s] + kUpeffStep;
    upeff[s] = fgt(grown, target) ? target : grown;
  }
  const EconomyFrame f = EconomyFrame::current();
  for (int s = 0; s < kStats; ++s)
    if (f.tapped(upgrade_box(f, s))) ask(s);
}

void SysUpg::on_key_press(Key k) {
  if (k == Key::Backspace) goto_room_if_present("rm_inven");
}

void SysUpg::on_async(const AsyncEvent& e) {
  if (e.kind != AsyncEvent::Kind::Dialog || e.handle == 0) return;
  for (int s = 0; s < kStats; ++s) {
    if (dialog[s] != e.handle) continue;
    dialog[s] = 0;
    if (e.status == 1) upgrade(s);
    return;
  }
}

}  // namespace ok

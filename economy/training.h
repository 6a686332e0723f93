// The training screen `rm_upg`: spends Meteor to raise the five stats of the
// planet selected in the inventory, one level (+0.25) at a time up to level
// 10, at a price that grows with the level reached. The back key returns to
// the inventory.
#pragma once

#include <array>
#include <string_view>

#include "economy/economy_frame.h"
#include "platform/object.h"
#include "rules/catalogue.h"
#include "ui/menu_kit.h"

namespace ok {

/// One trainable stat: its long name, icon frame of `spr_stat`, base price and
/// the analytics event of an upgrade.
struct TrainingStat {
  Text name;
  int icon;
  int base_price;
  std::string_view event;
};

// clang-format off
inline constexpr std::array<TrainingStat, kStats> kTrainingStats{{
  {{"Instant#Running Power", "순간 속력"}, 0, 5,  "stat_upgrade_irp"},
  {{"Max#Running Power",     "최대 속력"}, 0, 20, "stat_upgrade_mrp"},
  {{"Gravity Power",         "중력 파워"}, 1, 10, "stat_upgrade_gp"},
  {{"Finisher Power",        "골 결정력"}, 2, 10, "stat_upgrade_fp"},
  {{"Shooting Power",        "슈팅 파워"}, 3, 5,  "stat_upgrade_sp"},
}};
// clang-format on

/// The training screen's texts (the stats' names are in their table).
struct TrainingTexts {
  Text title{"TRAINING", "트레이닝"};
  Text upgrade_question{"Are you sure you want to upgrade?", "정말로 업그레이드하시겠습니까?"};
};
inline constexpr TrainingTexts kTrainingTexts{};

/// Price of the next level of a stat at `level` with base price `base`:
/// base x (1 + L(L + 1)/2); -1 at level 10 (nothing more to buy).
long long training_price(int base, int level);

class SysUpg : public Object {
 public:
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void on_key_press(Key k) override;
  void on_async(const AsyncEvent& e) override;
  std::string_view name() const override { return "sys_upg"; }

  /// Price of the next level of each stat (price1 .. price5); -1 at level 10.
  std::array<long long, kStats> price{};
  /// Training bonus of each stat as currently drawn (grows after an upgrade).
  std::array<double, kStats> upeff{};
  /// Pending question per stat (dialog1 .. dialog5), 0 for none.
  std::array<int, kStats> dialog{};
  /// Catalogue values of the planet.
  PlanetRecord rec;

  /// Recomputes the prices from the levels of `selinv`.
  void upr();

  /// Upgrade button of stat s, and the y of its row (layout coordinates).
  static double row_y(const EconomyFrame& f, int s);
  static Box upgrade_box(const EconomyFrame& f, int s);

 private:
  void ask(int s);
  void upgrade(int s);
};

}  // namespace ok

// The two currency screens: "EARN METEOR" (`rm_money`, `sys_money`) and
// "EARN SUPER MONEY" (`rm_smoney`, `sys_smoney`). Each shows its balance and
// a coupon control that redeems a code of its own type; the back key leaves
// by `mode`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "economy/coupon_redeemer.h"
#include "platform/object.h"
#include "ui/menu_kit.h"

namespace ok {

/// Where the back key of the economy screens leads for a `mode` value.
std::string_view room_for_mode(int mode);

/// What both currency screens share: the redemption, the background drift,
/// the balance panel, the title and the back key.
class SysMoneyScreen : public Object {
 public:
  explicit SysMoneyScreen(const CouponType& type) : coupon(type) {}

  void on_create() override;
  void on_step() override;
  void on_key_press(Key k) override;
  void on_async(const AsyncEvent& e) override;
  void on_draw() override;

  /// The coupon control in screen coordinates.
  virtual Box coupon_box() const = 0;
  /// The 240 x 34.5 balance panel centred at (W/2 + 8, H - 41.25).
  static Box balance_box();

  CouponRedeemer coupon;

 protected:
  /// Frame of `spr_money` and the balance shown in the panel.
  virtual int money_frame() const = 0;
  virtual std::int64_t balance() const = 0;
  virtual const Text& title() const = 0;
  /// The coupon control with its picture and label (world pass, origin ox, oy).
  virtual void draw_coupon(double ox, double oy) = 0;
  void draw_balance(double ox, double oy);
  void draw_label(double x, double y, double scale);
};

class SysMoney : public SysMoneyScreen {
 public:
  SysMoney() : SysMoneyScreen(kMeteorCoupon) {}
  std::string_view name() const override { return "sys_money"; }
  /// A 300 x 300 panel centred at (W/2, H/2 - 12).
  Box coupon_box() const override;

 protected:
  int money_frame() const override { return 0; }
  std::int64_t balance() const override;
  const Text& title() const override { return kCouponTexts.meteor_title; }
  void draw_coupon(double ox, double oy) override;
};

class SysSmoney : public SysMoneyScreen {
 public:
  SysSmoney() : SysMoneyScreen(kSmoneyCoupon) {}
  std::string_view name() const override { return "sys_smoney"; }
  /// A 150 x 150 tile centred at (3W/4, H/2 + 72).
  Box coupon_box() const override;
  /// The panel beside the tile that says what Super Money is for: the same
  /// row, from near the left edge to a little short of the tile.
  Box info_box() const;

 protected:
  int money_frame() const override { return 1; }
  std::int64_t balance() const override;
  const Text& title() const override { return kCouponTexts.smoney_title; }
  void draw_coupon(double ox, double oy) override;

 private:
  void draw_info(double ox, double oy);
};

}  // namespace ok

// The logo screen `rm_logo`: a black cover fades out over the logo art, holds
// for two seconds, fades back in, and the lobby follows; any key leaves at once.
#pragma once

#include "platform/object.h"

namespace ok {

class SysLogo : public Object {
 public:
  /// Fade step per frame and the fade's turning points.
  static constexpr double kStep = 0.025;
  static constexpr double kTop = 1.5;

  void on_create() override;
  void on_draw() override;
  void on_draw_overlay() override;
  void on_key_press(Key k) override;
  std::string_view name() const override { return "sys_logo"; }

  /// Opacity of the black cover, -1.5 .. 1.5 (drawn clamped to 0 .. 1).
  double a = kTop;
  /// False while the cover fades out, true once it fades back in.
  bool fading_in = false;

 private:
  bool leaving_ = false;
  void leave();
};

}  // namespace ok

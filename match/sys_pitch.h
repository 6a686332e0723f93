// The pitch drawer `sys_pitch`: loads the pitch image when none is loaded
// (after a rematch from the pause menu) and paints it under everything.
#pragma once

#include <string>

#include "platform/object.h"

namespace ok {

/// "bck_pitch" + kind + ".orbk".
std::string pitch_file(int pitch);
/// Loads the pitch image for `gs().pitch` into `gs().bck_pitch` unless one is
/// loaded; true when an image is loaded afterwards.
bool ensure_pitch_image();

class SysPitch : public Object {
 public:
  std::string_view name() const override { return "sys_pitch"; }
  void on_create() override;
  void on_draw() override;
};

}  // namespace ok

// The title screen: starts the platform services and loads the options,
// shows the release version and waits for a touch or a key.
#pragma once

#include "platform/object.h"

namespace ok {

/// Version shown on the title screen.
inline constexpr const char* kTitleVersion = "1.0.0";

class SysTitle : public Object {
 public:
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void on_key_press(Key k) override;
  std::string_view name() const override { return "sys_title"; }

 private:
  bool leaving_ = false;
};

}  // namespace ok

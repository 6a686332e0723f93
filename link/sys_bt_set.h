// The connection-choice screen `rm_bt_set`: BE SERVER or BE CLIENT for the
// head-to-head mode still to come, the currency line and the title. Entering
// it starts the link object; the back key returns to the lobby.
#pragma once

#include <string>

#include "platform/object.h"
#include "ui/menu_kit.h"

namespace ok {

class SysBtSet : public Object {
 public:
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void on_key_press(Key k) override;
  std::string_view name() const override { return "sys_bt_set"; }

  /// 150 x 50 centred at (W/2, H/2 - 80).
  static Box server_box();
  /// 150 x 50 centred at (W/2, H/2 + 80).
  static Box client_box();
  /// Top of the title: 10, or under the currency line when they would meet.
  double title_y();

  std::string lang_title, lang_server, lang_client;
};

/// Creates the screen's controller (the room's create function).
void rm_bt_set_create();

}  // namespace ok

// The head-to-head screens `rm_bt_server` and `rm_bt_client`, controller
// `sys_bt_peer`: both players' planets, nicknames and readiness, the match
// settings, the state of the connection and the last result, and the ready
// button (Enter, Space or a pad's A through the focus ring). Back returns to the lobby, which
// closes the link. Reached only from the command line (--host, --join).
#pragma once

#include <string>

#include "platform/object.h"
#include "ui/menu_kit.h"

namespace ok {

class SysNetplay;

class SysBtPeer : public Object {
 public:
  explicit SysBtPeer(bool server) : server_(server) {}
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void on_key_press(Key k) override;
  std::string_view name() const override { return "sys_bt_peer"; }

  /// 150 x 50 centred at (W/2, H - 45).
  static Box ready_box();
  /// The line that says where the connection stands.
  std::string connection_line() const;

 private:
  SysNetplay* netplay() const;
  void toggle_ready();
  bool server_;
};

void rm_bt_server_create();
void rm_bt_client_create();

}  // namespace ok

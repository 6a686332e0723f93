// The link object `sys_bluetooth`: started by the connection-choice screen,
// it lives across screens until the lobby closes the link. It switches the
// link on, answers a connection on the server or client screen with that
// side's greeting, and on a lost connection tells the player and returns to
// the connection-choice screen.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "link/greeting.h"
#include "platform/object.h"

namespace ok {

inline constexpr std::string_view kLinkUuid = "670D03EE-8283-48CE-ABC4-4964A1F7EF67";
/// The screens of the head-to-head mode that the link object answers on.
inline constexpr std::string_view kRoomBtServer = "rm_bt_server";
inline constexpr std::string_view kRoomBtClient = "rm_bt_client";

class SysBluetooth : public Object {
 public:
  void on_create() override;
  /// The link has no thread: it is pumped here once per frame.
  void on_begin_step() override;
  void on_async(const AsyncEvent& e) override;
  std::string_view name() const override { return "sys_bluetooth"; }

  /// "NULL", "Server" or "Client".
  std::string state = "NULL";
  std::string address, device_name;
  /// The last greeting the peer sent that passed every check (nothing shows
  /// it yet; the head-to-head screens will).
  std::optional<Greeting> peer;
  /// Greetings sent on this link.
  int greetings_sent = 0;

 private:
  void connected();
  void disconnected();
};

/// The lobby's tear-down: closes every side of the link, switches it off and
/// removes every link object.
void close_link();

}  // namespace ok

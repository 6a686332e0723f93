/*
 * Keeps the link running and reacts to its events. on_begin_step() polls the link, and on_async()
 * sorts the events into connections, disconnections and messages. A lost connection leads back to
 * the connection-choice room, while close_link() is the fuller tear-down that also disables the
 * link.
 */
#include "link/sys_bluetooth.h"

#include "link/link_texts.h"
#include "link/sys_netplay.h"
#include "platform/engine.h"
#include "platform/link.h"
#include "state/game_state.h"

namespace ok {

void SysBluetooth::on_create() {
  set_persistent(true);
  state = "NULL";
  link().request_enable();
  link().set_service_uuid(kLinkUuid);
  address = link().address();
  device_name = link().name();
}

void SysBluetooth::on_begin_step() {
  link().poll();
}

void SysBluetooth::on_async(const AsyncEvent& e) {
  if (e.kind != AsyncEvent::Kind::Link) return;
  if (e.what == link_event::kConnected) {
    connected();
  } else if (e.what == link_event::kDisconnected) {
    disconnected();
  } else if (e.what == link_event::kMessage) {
    // Anything that is not a well-formed greeting is ignored.
    if (auto g = read_greeting(e.text)) peer = std::move(*g);
  }
}

void SysBluetooth::connected() {
  Link& l = link();
  if (l.discovering()) l.cancel_discovery();
  const std::string& room = engine().room();
  const bool server = room == kRoomBtServer;
  // In any other room the connection gets no greeting and state keeps its value.
  if (!server && room != kRoomBtClient) return;
  state = server ? "Server" : "Client";
  const LinkMessage m = server ? server_greeting(gs()) : client_greeting(gs());
  // A failed send is not reported.
  if (!m.bytes().empty() && l.send(m)) ++greetings_sent;
}

void SysBluetooth::disconnected() {
  // One box however often the link drops before the player reads it.
  Dialogs& d = engine().dialogs();
  if (!d.showing(kBtDisconnected)) d.message(std::string(kBtDisconnected));
  state = "NULL";
  peer.reset();
  Link& l = link();
  l.disconnect_client();
  l.disconnect_server();
  l.close_socket();
  // Entering this room replaces this object: SysBtSet destroys it and creates a new one, which
  // asks for the link to be enabled again.
  engine().goto_room("rm_bt_set");
}

void close_link() {
  Link& l = link();
  l.disconnect_client();
  l.disconnect_server();
  l.close_socket();
  l.disable();
  for (SysBluetooth* b : engine().all<SysBluetooth>()) b->destroy();
  // SysNetplay is persistent too, so a room change does not by itself remove it.
  for (SysNetplay* n : engine().all<SysNetplay>()) n->destroy();
}

}  // namespace ok

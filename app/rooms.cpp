/*
 * Holds a fixed table that pairs each room name with a function creating its contents, and copies
 * it row by row into the engine. Registering builds no screen, since the functions are only
 * stored. Table order is registration order, so a row put in the middle shifts the ones after it.
 */
#include "app/rooms.h"

#include <functional>
#include <string_view>

#include "app/startup.h"
#include "campaign/planet_select.h"
#include "campaign/result.h"
#include "campaign/system_select.h"
#include "economy/inventory.h"
#include "economy/market.h"
#include "economy/money_screen.h"
#include "economy/training.h"
#include "link/sys_bt_peer.h"
#include "link/sys_bt_set.h"
#include "match/rm_ingame.h"
#include "platform/engine.h"
#include "shell/sys_credit.h"
#include "shell/sys_lobby.h"
#include "shell/sys_logo.h"
#include "shell/sys_option.h"
#include "shell/sys_title.h"

namespace ok {
namespace {

// The lambdas given as `create` capture nothing and ask for engine() only when they run, so
// building the table at program start does not touch the engine. `persistent` is true for the
// lobby alone.
struct RoomEntry {
  std::string_view name;
  std::function<void()> create;
  bool persistent;
};

// Room order: start-up first, then the screens in the order the game meets them.
const RoomEntry kRooms[] = {
    {"rm_init", [] { engine().create<SysInit>(0, 0); }, false},
    {"rm_logo", [] { engine().create<SysLogo>(0, 0); }, false},
    // Reached only with --room: its next room is the lobby.
    {"rm_title", [] { engine().create<SysTitle>(0, 0); }, false},
    {"rm_lobby", [] { engine().create<SysLobby>(0, 0); }, true},
    {"rm_system", [] { engine().create<SysSystem>(0, 0); }, false},
    {"rm_planet", [] { engine().create<SysPlanet>(0, 0); }, false},
    {"rm_ingame", rm_ingame_create, false},
    {"rm_result", rm_result_create, false},
    {"rm_option", [] { engine().create<SysOption>(0, 0); }, false},
    {"rm_inven", [] { engine().create<SysInven>(0, 0); }, false},
    {"rm_upg", [] { engine().create<SysUpg>(0, 0); }, false},
    {"rm_market", [] { engine().create<SysMarket>(0, 0); }, false},
    {"rm_money", [] { engine().create<SysMoney>(0, 0); }, false},
    {"rm_smoney", [] { engine().create<SysSmoney>(0, 0); }, false},
    {"rm_credit", [] { engine().create<SysCredit>(0, 0); }, false},
    {"rm_bt_set", rm_bt_set_create, false},
    // The head-to-head screens, reached only with --host and --join.
    {"rm_bt_server", rm_bt_server_create, false},
    {"rm_bt_client", rm_bt_client_create, false},
};

}  // namespace

void register_rooms() {
  Engine& e = engine();
  for (const RoomEntry& r : kRooms) {
    RoomDef def;
    // RoomDef gets its own string here, because the table holds only a view of the name.
    def.name = std::string(r.name);
    def.create = r.create;
    def.persistent = r.persistent;
    e.add_room(std::move(def));
  }
}

}  // namespace ok

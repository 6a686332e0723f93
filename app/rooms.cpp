#include "app/rooms.h"

#include <functional>
#include <string_view>

#include "app/startup.h"
#include "match/rm_ingame.h"
#include "platform/engine.h"

namespace ok {
namespace {

struct RoomEntry {
  std::string_view name;
  std::function<void()> create;
  bool persistent;
};

// Room order: start-up first, then the screens in the order the game meets them.
const RoomEntry kRooms[] = {
    {"rm_init", [] { engine().create<SysInit>(0, 0); }, false},
    {"rm_ingame", rm_ingame_create, false},
};

}  // namespace

void register_rooms() {
  Engine& e = engine();
  for (const RoomEntry& r : kRooms) {
    RoomDef def;
    def.name = std::string(r.name);
    def.create = r.create;
    def.persistent = r.persistent;
    e.add_room(std::move(def));
  }
}

}  // namespace ok

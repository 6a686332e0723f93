/*
 * Gives the match room the size of the pitch image, or the arena's default when no usable image is
 * loaded, both before entry and again while the room is filled.
 */
#include "match/rm_ingame.h"

#include "match/arena.h"
#include "match/sys_ingame.h"
#include "match/sys_pitch.h"
#include "state/game_state.h"

namespace ok {
namespace {
void size_from_pitch() {
  Engine& e = engine();
  Gfx& g = e.gfx();
  const ImageId img = gs().bck_pitch;
  if (g.image_loaded(img) && g.image_width(img) > 0 && g.image_height(img) > 0)
    e.set_room_size(kMatchRoom, g.image_width(img), g.image_height(img));
  else
    e.set_room_size(kMatchRoom, kArenaW, kArenaH);
}
}  // namespace

void rm_ingame_create() {
  // Sizing comes before the controller, which lays out walls, goals and bodies from the room's
  // size.
  size_from_pitch();
  engine().create<SysIngame>(0, 0);
}

RoomDef rm_ingame_def() {
  RoomDef def;
  def.name = kMatchRoom;
  def.create = rm_ingame_create;
  def.width = kArenaW;
  def.height = kArenaH;
  return def;
}

bool prepare_match_room() {
  const bool ok = ensure_pitch_image();
  size_from_pitch();
  return ok;
}

}  // namespace ok

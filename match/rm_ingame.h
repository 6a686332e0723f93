// The match room `rm_ingame`: its definition for the room table, and the
// preparation the screens that lead into a match do before entering it
// (load the pitch image, size the room from it).
#pragma once

#include "platform/engine.h"

namespace ok {

inline constexpr const char* kMatchRoom = "rm_ingame";

/// Fills the match room on entry: sizes it from the pitch image (the fixed
/// arena size when none is loaded yet) and creates the controller.
void rm_ingame_create();
/// The room's definition (name, creator, size), for the room table.
RoomDef rm_ingame_def();
/// Loads the pitch image of `gs().pitch` if none is loaded and sizes the
/// match room from it; what the planet select and result screens call
/// before going to the match. False when the image could not be loaded.
bool prepare_match_room();

}  // namespace ok

// The engine set up as the game runs it: device, drawing, sound, the rooms
// and every hook between the subsystems. The game's entry and the
// benchmarks that measure the game's own frame share it.
#pragma once

#include <string>

#include "platform/gfx.h"

namespace ok {

class Engine;

/// Prepares `eng` for its first room with the drawing set up by `gc` (its
/// `headless` decides the clock, and the sound unless `sound` says); false
/// (with `err`) when the display cannot be opened. A Gfx that is up already
/// (handed over) is kept as it is.
bool init_session(Engine& eng, const GfxConfig& gc, std::string* err);
bool init_session(Engine& eng, const GfxConfig& gc, std::string* err, bool sound);

}  // namespace ok

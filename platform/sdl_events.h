// Desktop input: turns the SDL events of one frame into the game's raw
// InputEvents (screen coordinates of the visible area), and switches the
// system's text input on and off for text entries.
#pragma once

#include <vector>

#include "platform/events.h"
#include "platform/gamepad.h"
#include "platform/gfx.h"

namespace ok {

/// Drains SDL's queue. The left mouse button is finger 0, touch fingers take
/// the lowest free index 0..2, F11 toggles fullscreen here and is not passed
/// on, key repeats are dropped; controllers' events go through `pads`.
void poll_sdl_events(Gfx& g, Gamepads& pads, std::vector<InputEvent>& out);

/// Starts or stops delivery of typed text (Kind::Text events).
void set_text_input(bool on);

}  // namespace ok

// The room table: every screen of the game in room order, with the code
// that fills it.
#pragma once

namespace ok {

/// Registers every room with the engine, in room order.
void register_rooms();

}  // namespace ok

// Connects the subsystems at start-up: the match's hooks to the AI, the
// controls, the display and the rewards, and the state dump to the match.
#pragma once

namespace ok {

/// Sets every hook; called once per engine, before the first room.
void wire_game();

}  // namespace ok

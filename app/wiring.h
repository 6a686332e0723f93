// Connects the subsystems at start-up: the match's hooks to the AI, the
// controls, the display and the rewards, and the state dump to the match.
#pragma once

namespace ok {

/// Sets every hook of the current context for its engine, before the first
/// room. Idempotent: a second call leaves the same wiring as one.
void wire_game();

}  // namespace ok

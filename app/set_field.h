// Setting a game-state field by its name from text ("planet=9",
// "lvlck[0][3]=2"), for --set.
#pragma once

#include <string>
#include <string_view>

#include "state/game_state.h"

namespace ok {

/// False (with the reason in *error, and `g` unchanged) for an unknown
/// field, a bad index, a value that is not of the field's type or one
/// outside the field's range (state/field_ranges.h).
bool set_field(GameState& g, std::string_view field, std::string_view value, std::string* error);

}  // namespace ok

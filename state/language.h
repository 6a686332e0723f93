// The profile's language: which side of a catalogue text the player reads.
#pragma once

#include <string_view>

#include "platform/text.h"
#include "state/game_state.h"

namespace ok {

/// True when the profile asks for the Korean texts.
inline bool lang_ko() {
  return is_korean(gs().language);
}

/// A catalogue text in the profile's language.
inline std::string_view tr(const Text& t) {
  return t.in(lang_ko());
}

}  // namespace ok

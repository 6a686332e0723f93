// The match-track choice `rsr`, the track names by index and applying the
// music volume.
#pragma once

#include <string_view>

#include "match/music_tracks.h"

namespace ok {

struct GameState;

/// Sound name of track `index`; the menu track for an index outside the table.
std::string_view music_track(int index);

/// Track of the coming match, from `system` and `planet` of gs(): 2 against
/// the SUN, 1 otherwise.
int rsr();

/// Gain of every music track from `bgmvol` (0 silent, 1 full).
void apply_music_gain(const GameState& g);

}  // namespace ok

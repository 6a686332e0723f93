// The music tracks by sound index (0 the lobby and menu music, 1 and 2 the
// match tracks), the match-track choice `rsr`, and applying the music volume.
#pragma once

#include <array>
#include <string_view>

namespace ok {

struct GameState;

inline constexpr std::array<std::string_view, 3> kMusicTracks = {
    "snd_bgm1",       // 0: lobby and menus
    "snd_bgm_match",  // 1: matches
    "snd_bgm_boss",   // 2: the match against the SUN
};
inline constexpr int kMenuTrack = 0;

/// Sound name of track `index`; the menu track for an index outside the table.
std::string_view music_track(int index);

/// Track of the coming match, from `system` and `planet` of gs(): 2 against
/// the SUN, 1 otherwise.
int rsr();

/// Gain of every music track from `bgmvol` (0 silent, 1 full).
void apply_music_gain(const GameState& g);

}  // namespace ok

// The music tracks by sound index: 0 the lobby and menu music, 1 and 2 the
// match tracks. One table for the lobby, the match and the background
// services.
#pragma once

#include <array>
#include <string_view>

namespace ok {

inline constexpr std::array<std::string_view, 3> kMusicTracks = {
    "snd_bgm1",       // 0: lobby and menus
    "snd_bgm_match",  // 1: matches
    "snd_bgm_boss",   // 2: the match against the SUN
};
inline constexpr int kMenuTrack = 0;
inline constexpr int kFirstMatchTrack = 1;

}  // namespace ok

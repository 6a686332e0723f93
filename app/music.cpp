#include "app/music.h"

#include <algorithm>

#include "platform/engine.h"
#include "rules/catalogue.h"
#include "state/game_state.h"

namespace ok {

std::string_view music_track(int index) {
  if (index < 0 || index >= static_cast<int>(kMusicTracks.size())) return kMusicTracks[kMenuTrack];
  return kMusicTracks[static_cast<std::size_t>(index)];
}

int rsr() {
  // Only the solar system leads to a match; any other system gets the
  // ordinary match track.
  const GameState& g = gs();
  if (g.system == 1 && g.planet == kSun) return 2;
  return 1;
}

void apply_music_gain(const GameState& g) {
  if (!Engine::exists()) return;
  const double gain = std::clamp(static_cast<double>(g.bgmvol), 0.0, 1.0);
  for (std::string_view t : kMusicTracks) engine().audio().set_gain(t, gain);
}

}  // namespace ok

// The replay viewer's bar along the bottom of the match view: what plays
// (title, speed or pause, the time), the keys, a message, and the timeline
// with the goals marked and the point now shown; or the timeline alone.
#pragma once

#include <string>
#include <vector>

namespace ok {

class Gfx;

struct ReplayPanel {
  long long from = 1, to = 1, now = 1;
  std::vector<long long> goals;
  bool paused = false;
  double speed = 1;
  bool diverged = false;
  /// Shown instead of the keys while not empty.
  std::string message;
  /// Only the timeline, as a thin strip, so the match is seen whole.
  bool compact = false;
};

/// Height of the bar in overlay pixels, whole and as a strip.
inline constexpr double kReplayPanelHeight = 58;
inline constexpr double kReplayStripHeight = 12;

/// Draws the bar in the overlay pass (opaque, so drawing it again over the
/// same frame gives the same picture).
void draw_replay_panel(Gfx& g, const ReplayPanel& p);

/// "M:SS" of a frame count at 60 frames per second.
std::string replay_clock(long long frames);

}  // namespace ok

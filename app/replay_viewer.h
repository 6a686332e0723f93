// The replay viewer: `orbitkick --replay FILE` plays a recording (a kept
// match, a clip, any --record file) in the game's own view, with pause,
// 0.25x to 4x speed, a frame at a time, jumps to the previous and next goal,
// a timeline with the goals marked, and a key that saves the 30 seconds
// before the current point as a clip that plays on its own.
#pragma once

#include <filesystem>

#include "app/script.h"
#include "platform/gfx.h"

namespace ok {

struct ViewerSetup {
  std::filesystem::path file;  ///< the recording to watch
  /// Drawing as the game's (window or headless).
  GfxConfig gfx;
  /// Headless, the viewer's keys come from here, numbered by the viewer's
  /// own display frames (key_down, screenshot, dump, quit); the viewer ends
  /// after the last line.
  Script controls;
  /// Where clips go: the player's save folder.
  std::filesystem::path save_dir;
};

/// Plays the recording until the player leaves; the exit code (2 for a
/// file that is no recording, 1 when the display cannot be opened).
int run_viewer(const ViewerSetup& setup);

/// Display speeds, slowest first; the viewer starts at 1x.
inline constexpr double kViewerSpeeds[] = {0.25, 0.5, 1, 2, 4};
/// A clip holds this many frames before the point it was saved at.
inline constexpr long long kClipFrames = 30 * 60;

}  // namespace ok

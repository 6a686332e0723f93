// The frame-rate watchdog `sys_frameskip`: holds a match to 60 logic frames
// per real second on a device that cannot draw every frame in time. Each
// frame is compared with a fixed 16, 17, 17 ms schedule; frames that are
// behind run undrawn at a 90 frames-per-second target until the schedule has
// caught up, and a match more than 3 s behind is abandoned for the lobby.
// Lives only in the match room (the pause object creates and destroys it).
#pragma once

#include "platform/object.h"

namespace ok {

class SysFrameskip : public Object {
 public:
  /// Normal and catch-up target frame rates.
  static constexpr int defrsp = 60;
  static constexpr int fastfps = defrsp * 3 / 2;
  /// Whole milliseconds of one frame, and the fraction left over.
  static constexpr int defdel = 1000 / defrsp;
  static constexpr double delta = 1000.0 / defrsp - defdel;
  /// Lateness past which the match is abandoned.
  static constexpr long long kTimeoutMs = 3000;

  /// Accumulated fractions of a millisecond, 0..1.
  double ndelta = 0;
  /// Scheduled time of the current frame (monotonic ms).
  long long nextim = 0;
  /// Time at which the last drawn frame finished drawing.
  long long prvtim = 0;
  /// Whether this frame is drawn, and the switch applied at the end of its logic.
  int drawin = 1;
  int dee = 1;

  /// Restarts the schedule from now (CONTINUE in the pause menu).
  void restart_schedule();

  std::string_view name() const override { return "sys_frameskip"; }
  void on_create() override;
  void on_begin_step() override;
  void on_end_step() override;
  void on_draw_end() override;
  void on_destroy() override;

 private:
  void time_out();
  bool timed_out_ = false;
};

/// The watchdog of this room, or nullptr.
SysFrameskip* frameskip();

}  // namespace ok

// Per-frame input record: touch points 0..2 (the mouse is finger 0), keys and
// the wheel, with pressed / released / held for the current frame.
#pragma once

#include <array>
#include <string>

#include "platform/events.h"
#include "platform/keys.h"
#include "platform/view.h"

namespace ok {

class Input {
 public:
  static constexpr int kFingers = 3;

  /// Clears the per-frame edges; held state and positions carry over.
  void begin_frame();
  /// Applies one raw event to this frame's record.
  void apply(const InputEvent& e);
  /// Drops everything held (a dialog took the input, or the window lost focus).
  void release_all();

  bool touch_held(int f) const { return ok(f) && touch_[f].held; }
  bool touch_pressed(int f) const { return ok(f) && touch_[f].pressed; }
  bool touch_released(int f) const { return ok(f) && touch_[f].released; }
  /// Position in screen coordinates of the visible area.
  double touch_x(int f) const { return ok(f) ? touch_[f].x : 0; }
  double touch_y(int f) const { return ok(f) ? touch_[f].y : 0; }
  /// Position in room coordinates through a view.
  double touch_room_x(int f, const View& v) const { return v.room_x(touch_x(f)); }
  double touch_room_y(int f, const View& v) const { return v.room_y(touch_y(f)); }
  /// Position in physical device pixels.
  double touch_device_x(int f) const;
  double touch_device_y(int f) const;

  bool key_held(Key k) const { return keys_[idx(k)].held; }
  bool key_pressed(Key k) const { return keys_[idx(k)].pressed; }
  bool key_released(Key k) const { return keys_[idx(k)].released; }
  bool any_key_pressed() const;
  /// +1 per wheel step up, -1 per step down, this frame.
  int wheel() const { return wheel_; }
  /// Text typed this frame (UTF-8).
  const std::string& typed() const { return typed_; }
  /// The window lost focus (or the app went to the background) this frame.
  bool focus_lost() const { return focus_lost_; }

  /// Scale from screen coordinates to device pixels (set by start-up).
  void set_device_scale(double sx, double sy) {
    dev_sx_ = sx;
    dev_sy_ = sy;
  }

 private:
  struct Touch {
    bool held = false, pressed = false, released = false;
    double x = 0, y = 0;
  };
  struct KeyState {
    bool held = false, pressed = false, released = false;
  };
  static bool ok(int f) { return f >= 0 && f < kFingers; }
  static int idx(Key k) { return static_cast<int>(k); }
  std::array<Touch, kFingers> touch_{};
  std::array<KeyState, kKeyCount> keys_{};
  int wheel_ = 0;
  bool focus_lost_ = false;
  std::string typed_;
  double dev_sx_ = 1, dev_sy_ = 1;
};

}  // namespace ok

// Per-frame input record: touch points 0..2 (the mouse is finger 0), keys,
// gamepad buttons and axes and the wheel, with pressed / released / held for
// the current frame. The game's record also reads some keys and buttons as
// others (the key aliases below), so every screen gets the gamepad and the
// arrow keys without code of its own.
#pragma once

#include <array>
#include <string>

#include "platform/events.h"
#include "platform/keys.h"
#include "platform/view.h"

namespace ok {

/// A direction of menu navigation.
enum class NavDir { None, Up, Down, Left, Right };

class Input {
 public:
  static constexpr int kFingers = 3;

  /// The game's record (not a dialog's) reads Escape as the back key
  /// (Backspace), the arrow keys as W, A, S, D, and the gamepad as keys: A as
  /// Enter and F, the right trigger as F, B as Escape, Y as U, Start as
  /// Pause, the D-pad as the arrow keys.
  void set_game_aliases(bool on) { aliases_ = on; }
  /// Stick travel read as rest (0..0.9).
  void set_dead_zone(double dz) { dead_zone_ = dz; }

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

  /// Raw value of a gamepad axis.
  double pad_axis(PadAxis a) const { return axes_[static_cast<int>(a)]; }
  /// The left stick with its dead zone taken out: 0 inside it, rising to 1
  /// at full travel, on each axis.
  double stick_x() const;
  double stick_y() const;
  /// Gamepads connected now; one was connected / disconnected this frame.
  int pads() const { return pads_; }
  bool pad_added() const { return pad_added_; }
  bool pad_removed() const { return pad_removed_; }
  /// A menu step this frame: an arrow key, the D-pad, or the left stick
  /// pushed past half its travel.
  NavDir nav_pressed() const;
  /// The stick's part of it: a push past half its travel this frame.
  NavDir stick_nav() const { return stick_edge_; }
  /// The last thing used was the keyboard or a gamepad (not a touch), so
  /// menus show where their focus is.
  bool navigating() const { return navigating_; }
  /// Carries that over from the other record (the game's and a dialog's).
  void set_navigating(bool on) { navigating_ = on; }

  /// A press or release of finger 0 made by the game itself (a menu's focus
  /// activating its control); it does not hide the focus as a touch does.
  void inject_touch(bool down, double x, double y);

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
    bool raw = false;  ///< held by its own source (not through an alias)
    int holders = 0;   ///< sources holding it: itself and keys aliased to it
  };
  void source_down(Key k);
  void source_up(Key k);
  void hold(Key k);
  void let_go(Key k);
  bool aliases_ = false;
  double dead_zone_ = 0.25;
  std::array<double, kPadAxisCount> axes_{};
  bool trigger_held_ = false;
  NavDir stick_dir_ = NavDir::None, stick_edge_ = NavDir::None;
  int pads_ = 0;
  bool pad_added_ = false, pad_removed_ = false, navigating_ = false;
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

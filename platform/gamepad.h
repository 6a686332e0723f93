// Gamepads through SDL's game-controller API, with hot-plug: connected
// controllers are opened and their buttons and axes become the game's
// InputEvents. A virtual controller stands in for a real one in scripted and
// headless runs (pad_add, pad_button, pad_axis, pad_remove).
#pragma once

#include <memory>
#include <vector>

#include "platform/events.h"

namespace ok {

class Gamepads {
 public:
  Gamepads();
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  /// Starts SDL's controller support. With `virtual_only` (headless runs)
  /// real controllers on the machine are ignored, so only a script plays.
  /// False when the platform has none; the game then runs without pads.
  bool init(bool virtual_only);
  void shutdown();

  /// Drains the controller events SDL has queued (headless runs, where
  /// nothing else reads SDL's queue).
  void poll(std::vector<InputEvent>& out);
  /// Turns one SDL event into InputEvents; false when it is not a controller's.
  /// `sdl_event` is an SDL_Event (kept opaque so this header needs no SDL).
  bool translate(const void* sdl_event, std::vector<InputEvent>& out);

  /// Plays a scripted gamepad event (PadAdded, PadRemoved, PadAxis, or
  /// KeyDown/KeyUp of a pad button) on the virtual controller; its effects
  /// arrive through poll() like a real controller's. False when it cannot.
  bool drive(const InputEvent& e);

  /// Controllers open now.
  int count() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// True for events a script plays through the virtual controller.
bool is_pad_event(const InputEvent& e);

}  // namespace ok

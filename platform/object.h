// The base class of every screen controller and match object: the handlers
// the frame loop calls, numbered frame timers, position, depth and the
// persistent / active flags.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "platform/events.h"
#include "platform/keys.h"
#include "platform/types.h"

namespace ok {

class Engine;

class Object {
 public:
  static constexpr int kTimers = 12;

  Object() { timer.fill(-1); }
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Handlers, in the order the frame loop calls them.
  virtual void on_create() {}
  virtual void on_begin_step() {}
  virtual void on_timer(int /*n*/) {}
  virtual void on_step() {}
  /// A physics contact began with `other` (a body of another object).
  virtual void on_contact(Object& /*other*/) {}
  virtual void on_end_step() {}
  /// World pass, through the room's view.
  virtual void on_draw() {}
  /// Screen-space overlay pass, in screen coordinates of the visible area.
  virtual void on_draw_overlay() {}
  virtual void on_draw_end() {}
  virtual void on_key_press(Key /*k*/) {}
  virtual void on_room_start() {}
  virtual void on_room_end() {}
  virtual void on_async(const AsyncEvent& /*e*/) {}
  virtual void on_destroy() {}

  /// Name for state dumps and debugging ("sys_ingame", "ball", ...).
  virtual std::string_view name() const { return "object"; }

  /// Starts timer n with a length in frames (a real length is cut down to whole frames).
  void set_timer(int n, double frames);
  /// Starts timer n with a length in multiples of the frame rate in force.
  void set_timer_seconds(int n, double multiple);
  int timer_value(int n) const { return timer[n]; }

  ObjId id() const { return id_; }
  bool alive() const { return alive_; }
  bool active() const { return active_; }
  /// Suspended objects get no step, no timers and are not drawn.
  void set_active(bool a) { active_ = a; }
  bool persistent() const { return persistent_; }
  /// A persistent object survives room changes and runs in every room.
  void set_persistent(bool p) { persistent_ = p; }
  bool visible = true;
  /// Larger depth draws first (further back).
  int depth = 0;
  double x = 0, y = 0;
  /// Frame timers: -1 idle, otherwise frames left.
  std::array<int, kTimers> timer;

  /// Ends this object at the end of the current handler; it gets no further events.
  void destroy();

  /// The per-frame handlers, as bits: the frame loop skips a handler a class
  /// does not override instead of calling the empty one on every object.
  enum Handler : std::uint8_t {
    kBeginStep = 1,
    kStep = 2,
    kEndStep = 4,
    kDraw = 8,
    kDrawOverlay = 16,
    kDrawEnd = 32,
    kAllHandlers = 63,
  };
  /// The handlers class T overrides (known when it is compiled).
  template <class T>
  static constexpr std::uint8_t handlers_of() {
    using Plain = void (Object::*)();
    std::uint8_t m = 0;
    if (!std::is_same_v<decltype(&T::on_begin_step), Plain>) m |= kBeginStep;
    if (!std::is_same_v<decltype(&T::on_step), Plain>) m |= kStep;
    if (!std::is_same_v<decltype(&T::on_end_step), Plain>) m |= kEndStep;
    if (!std::is_same_v<decltype(&T::on_draw), Plain>) m |= kDraw;
    if (!std::is_same_v<decltype(&T::on_draw_overlay), Plain>) m |= kDrawOverlay;
    if (!std::is_same_v<decltype(&T::on_draw_end), Plain>) m |= kDrawEnd;
    return m;
  }

 private:
  friend class Engine;
  std::uint8_t handlers_ = kAllHandlers;
  ObjId id_ = kNoObj;
  bool alive_ = true;
  bool active_ = true;
  bool persistent_ = false;
  long long created_seq_ = 0;
};

}  // namespace ok

/*
 * Turns input events into state that game code can query each frame. begin_frame() clears the
 * one-frame marks, apply() then feeds in events, and the query methods read the result. Key events
 * pass through source_down() and source_up(), which drop repeats, to hold() and let_go(), which
 * count holders and follow the alias table. The right trigger joins at hold() as one more source
 * of F, while the stick keeps its own direction for menu steps.
 */
#include "platform/input.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ok {
namespace {

// What the game's record reads each key or button as, besides itself.
// Aliases chain: the D-pad's up is the arrow key up, which steers as W.
constexpr std::pair<Key, Key> kAliases[] = {
    {Key::Escape, Key::Backspace}, {Key::Up, Key::W},           {Key::Down, Key::S},
    {Key::Left, Key::A},           {Key::Right, Key::D},        {Key::PadA, Key::Enter},
    {Key::PadA, Key::F},           {Key::PadB, Key::Escape},    {Key::PadY, Key::U},
    {Key::PadStart, Key::Pause},   {Key::PadUp, Key::Up},       {Key::PadDown, Key::Down},
    {Key::PadLeft, Key::Left},     {Key::PadRight, Key::Right},
};

// The right trigger fires past this much travel, and lets go below the lower mark.
constexpr double kTriggerOn = 0.5, kTriggerOff = 0.3;
// The stick makes a menu step past this much travel.
constexpr double kStickStep = 0.5;

// The axis with more travel wins and a tie goes to x: (0.6, 0.6) is Right, (0.6, 0.8) is Down.
// Travel of exactly 0.5 is still None.
NavDir stick_direction(double x, double y) {
  if (std::abs(x) >= std::abs(y) && std::abs(x) > kStickStep)
    return x < 0 ? NavDir::Left : NavDir::Right;
  if (std::abs(y) > kStickStep) return y < 0 ? NavDir::Up : NavDir::Down;
  return NavDir::None;
}

// Rescales what lies beyond the zone so output starts at 0 and still reaches 1. With a zone of
// 0.2, 0.6 becomes 0.4 / 0.8 = 0.5. A zone of 1 or more returns early, which also avoids dividing
// by zero.
double dead_zoned(double v, double dz) {
  const double m = std::abs(v);
  if (m <= dz || dz >= 1) return 0;
  return std::copysign(std::min(1.0, (m - dz) / (1 - dz)), v);
}

}  // namespace

// Call before applying the frame's events, or their presses and typed text are lost. Held keys,
// touch positions and axes carry over.
void Input::begin_frame() {
  for (auto& t : touch_) t.pressed = t.released = false;
  for (auto& k : keys_) k.pressed = k.released = false;
  wheel_ = 0;
  focus_lost_ = false;
  pad_added_ = pad_removed_ = false;
  stick_edge_ = NavDir::None;
  typed_.clear();
}

// Counts holders because several sources can reach one key. With aliases on, Up and W pressed
// together give W two holders, so releasing one leaves W held. Only the first holder marks a
// press. The recursion follows chains such as PadUp to Up to W, so the table must never form a
// loop.
void Input::hold(Key k) {
  KeyState& s = keys_[idx(k)];
  if (s.holders++ == 0) {
    s.held = true;
    s.pressed = true;
  }
  if (!aliases_) return;
  for (const auto& [from, to] : kAliases)
    if (from == k) hold(to);
}

// Mirrors hold() along the same aliases; only the last holder leaving marks a release.
void Input::let_go(Key k) {
  KeyState& s = keys_[idx(k)];
  if (s.holders > 0 && --s.holders == 0) {
    s.held = false;
    s.released = true;
  }
  if (!aliases_) return;
  for (const auto& [from, to] : kAliases)
    if (from == k) let_go(to);
}

void Input::source_down(Key k) {
  KeyState& s = keys_[idx(k)];
  navigating_ = true;
  // `raw` is the key's own down state, apart from its aliases. Without this check, key repeat
  // would add holders that a single key up could not remove.
  if (s.raw) return;
  s.raw = true;
  hold(k);
}

void Input::source_up(Key k) {
  KeyState& s = keys_[idx(k)];
  // Ignores a key up whose key down was never seen or was wiped by release_all().
  if (!s.raw) return;
  s.raw = false;
  let_go(k);
}

void Input::apply(const InputEvent& e) {
  using K = InputEvent::Kind;
  switch (e.kind) {
    case K::TouchDown:
      if (!ok(e.finger)) return;
      touch_[e.finger].held = true;
      touch_[e.finger].pressed = true;
      touch_[e.finger].x = e.x;
      touch_[e.finger].y = e.y;
      navigating_ = false;
      break;
    case K::TouchMove:
      if (!ok(e.finger)) return;
      touch_[e.finger].x = e.x;
      touch_[e.finger].y = e.y;
      break;
    case K::TouchUp:
      if (!ok(e.finger)) return;
      touch_[e.finger].held = false;
      touch_[e.finger].released = true;
      touch_[e.finger].x = e.x;
      touch_[e.finger].y = e.y;
      break;
    case K::KeyDown:
      if (e.key == Key::None) return;
      source_down(e.key);
      break;
    case K::KeyUp:
      if (e.key == Key::None) return;
      source_up(e.key);
      break;
    case K::PadAxis: {
      const int a = static_cast<int>(e.axis);
      if (a < 0 || a >= kPadAxisCount) return;
      axes_[a] = std::clamp(e.x, -1.0, 1.0);
      if (e.axis == PadAxis::TriggerRight) {
        // Two marks stop a trigger resting near one from firing repeatedly: 0.6 fires, 0.4 keeps
        // holding, 0.3 lets go, and 0.4 then does not fire again.
        const bool on = trigger_held_ ? axes_[a] > kTriggerOff : axes_[a] > kTriggerOn;
        if (on != trigger_held_ && aliases_) on ? hold(Key::F) : let_go(Key::F);
        trigger_held_ = on;
      }
      const NavDir d = stick_direction(axes_[0], axes_[1]);
      // Steps only when the direction changes, so a stick held over moves a menu once. Returning
      // to the centre clears stick_dir_, which arms the next step.
      if (d != stick_dir_ && d != NavDir::None) {
        stick_edge_ = d;
        navigating_ = true;
      }
      stick_dir_ = d;
      break;
    }
    case K::PadAdded:
      ++pads_;
      pad_added_ = true;
      break;
    case K::PadRemoved:
      pads_ = std::max(0, pads_ - 1);
      pad_removed_ = true;
      break;
    case K::WheelUp:
      ++wheel_;
      break;
    case K::WheelDown:
      --wheel_;
      break;
    case K::Text:
      typed_ += e.text;
      break;
    case K::FocusLost:
      focus_lost_ = true;
      break;
    default:
      break;
  }
}

// Drops everything held, marking it released for this frame so that code waiting for a release
// still sees one. Connected pads are still counted.
void Input::release_all() {
  for (auto& t : touch_) {
    if (t.held) t.released = true;
    t.held = t.pressed = false;
  }
  for (auto& k : keys_) {
    if (k.held) k.released = true;
    k.held = k.pressed = k.raw = false;
    k.holders = 0;
  }
  axes_ = {};
  trigger_held_ = false;
  stick_dir_ = stick_edge_ = NavDir::None;
  wheel_ = 0;
  typed_.clear();
}

void Input::inject_touch(bool down, double x, double y) {
  InputEvent e;
  e.kind = down ? InputEvent::Kind::TouchDown : InputEvent::Kind::TouchUp;
  e.x = x;
  e.y = y;
  // A touch down in apply() turns navigating_ off; restoring it keeps an injected touch from
  // looking like the player changing input method.
  const bool nav = navigating_;
  apply(e);
  navigating_ = nav;
}

double Input::stick_x() const {
  return dead_zoned(axes_[static_cast<int>(PadAxis::LeftX)], dead_zone_);
}
double Input::stick_y() const {
  return dead_zoned(axes_[static_cast<int>(PadAxis::LeftY)], dead_zone_);
}

// The first match in table order wins, so Up beats Left when both are pressed in one frame, and
// keys beat the stick. The pad entries matter when aliases are off and the D-pad does not reach
// the arrow keys.
NavDir Input::nav_pressed() const {
  constexpr std::pair<Key, NavDir> kNav[] = {
      {Key::Up, NavDir::Up},        {Key::Down, NavDir::Down},      {Key::Left, NavDir::Left},
      {Key::Right, NavDir::Right},  {Key::PadUp, NavDir::Up},       {Key::PadDown, NavDir::Down},
      {Key::PadLeft, NavDir::Left}, {Key::PadRight, NavDir::Right},
  };
  for (const auto& [k, d] : kNav)
    if (key_pressed(k)) return d;
  return stick_edge_;
}

double Input::touch_device_x(int f) const {
  return touch_x(f) * dev_sx_;
}
double Input::touch_device_y(int f) const {
  return touch_y(f) * dev_sy_;
}

// Aliased keys count too, so with aliases on a trigger pull registers through F. Touches and stick
// steps do not.
bool Input::any_key_pressed() const {
  for (auto& k : keys_)
    if (k.pressed) return true;
  return false;
}

}  // namespace ok

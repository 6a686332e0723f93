#include "platform/input.h"

namespace ok {

void Input::begin_frame() {
  for (auto& t : touch_) t.pressed = t.released = false;
  for (auto& k : keys_) k.pressed = k.released = false;
  wheel_ = 0;
  focus_lost_ = false;
  typed_.clear();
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
      if (!keys_[idx(e.key)].held) keys_[idx(e.key)].pressed = true;
      keys_[idx(e.key)].held = true;
      break;
    case K::KeyUp:
      if (e.key == Key::None) return;
      if (keys_[idx(e.key)].held) keys_[idx(e.key)].released = true;
      keys_[idx(e.key)].held = false;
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

void Input::release_all() {
  for (auto& t : touch_) {
    if (t.held) t.released = true;
    t.held = t.pressed = false;
  }
  for (auto& k : keys_) {
    if (k.held) k.released = true;
    k.held = k.pressed = false;
  }
  wheel_ = 0;
  typed_.clear();
}

double Input::touch_device_x(int f) const {
  return touch_x(f) * dev_sx_;
}
double Input::touch_device_y(int f) const {
  return touch_y(f) * dev_sy_;
}

bool Input::any_key_pressed() const {
  for (auto& k : keys_)
    if (k.pressed) return true;
  return false;
}

}  // namespace ok

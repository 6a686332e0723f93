/*
 * Sets an object's frame timers and marks it dead, running its destroy handler once.
 */
#include "platform/object.h"

#include <cmath>

#include "platform/engine.h"

namespace ok {

void Object::set_timer(int n, double frames) {
  if (n < 0 || n >= kTimers) return;
  timer[n] = static_cast<int>(std::trunc(frames));
}

void Object::set_timer_seconds(int n, double multiple) {
  set_timer(n, multiple * Engine::get().fps());
}

void Object::destroy() {
  if (!alive_) return;
  // Cleared first, so a destroy() call inside on_destroy() returns at once.
  alive_ = false;
  on_destroy();
}

}  // namespace ok

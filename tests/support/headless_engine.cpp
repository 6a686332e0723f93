/*
 * Drives an Engine for tests, by default on SDL's dummy drivers. The constructor sets the save
 * directory, clock and seed before it starts graphics and audio; a test then queues key or touch
 * events and steps frames. Rasterising is on only for the frame run by run_drawn.
 */
#include "support/headless_engine.h"

#include <cstdlib>
#include <stdexcept>

#include "platform/files.h"

namespace ok::test {

HeadlessEngine::HeadlessEngine(int w, int h, unsigned long long seed) {
  // The last argument, 0, leaves a driver already set in the environment alone.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // dir_ is declared before engine_, so the directory outlives the engine.
  files::set_save_dir(dir_.path());
  engine_.device().set_virtual_clock(true);
  engine_.device().seed(seed);
  GfxConfig gc;
  gc.headless = true;
  gc.width = w;
  gc.height = h;
  gc.asset_dir = OK_ASSET_DIR;
  std::string err;
  if (!engine_.gfx().init(gc, &err)) throw std::runtime_error("gfx: " + err);
  engine_.gfx().set_rasterize(false);
  engine_.audio().init(gc.asset_dir, false);
}

void HeadlessEngine::run(int n) {
  for (int i = 0; i < n; ++i) engine_.run_frame();
}

int HeadlessEngine::run_until(const std::function<bool()>& done, int limit) {
  int n = 0;
  // The limit is tested first, so 0 runs nothing and never calls done. With limit 3, a result of 3
  // can mean done turned true after the third frame or not at all.
  while (n < limit && !done()) {
    engine_.run_frame();
    ++n;
  }
  return n;
}

void HeadlessEngine::run_drawn() {
  engine_.gfx().set_rasterize(true);
  engine_.run_frame();
  engine_.gfx().set_rasterize(false);
}

namespace {
InputEvent key_event(InputEvent::Kind k, Key key) {
  InputEvent e;
  e.kind = k;
  e.key = key;
  return e;
}
InputEvent touch_event(InputEvent::Kind k, int f, double x, double y) {
  InputEvent e;
  e.kind = k;
  e.finger = f;
  e.x = x;
  e.y = y;
  return e;
}
}  // namespace

void HeadlessEngine::key_down(Key k) {
  engine_.queue_input(key_event(InputEvent::Kind::KeyDown, k));
}
void HeadlessEngine::key_up(Key k) {
  engine_.queue_input(key_event(InputEvent::Kind::KeyUp, k));
}
void HeadlessEngine::touch_down(int f, double x, double y) {
  engine_.queue_input(touch_event(InputEvent::Kind::TouchDown, f, x, y));
}
void HeadlessEngine::touch_move(int f, double x, double y) {
  engine_.queue_input(touch_event(InputEvent::Kind::TouchMove, f, x, y));
}
void HeadlessEngine::touch_up(int f, double x, double y) {
  engine_.queue_input(touch_event(InputEvent::Kind::TouchUp, f, x, y));
}

}  // namespace ok::test

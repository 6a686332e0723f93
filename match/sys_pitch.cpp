#include "match/sys_pitch.h"

#include "platform/engine.h"
#include "state/game_state.h"

namespace ok {

std::string pitch_file(int pitch) {
  return "bck_pitch" + std::to_string(pitch) + ".orbk";
}

bool ensure_pitch_image() {
  Gfx& g = engine().gfx();
  GameState& s = gs();
  if (g.image_loaded(s.bck_pitch)) return true;
  s.bck_pitch = g.load_image(pitch_file(s.pitch));
  return g.image_loaded(s.bck_pitch);
}

void SysPitch::on_create() {
  // Drawn first of all, under the walls, goals, bodies and ball.
  depth = 1000000;
  ensure_pitch_image();
}

void SysPitch::on_draw() {
  Gfx& g = engine().gfx();
  if (g.image_loaded(gs().bck_pitch)) g.draw_image(gs().bck_pitch, 0, 0, 1);
}

}  // namespace ok

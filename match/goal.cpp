/*
 * Draws the goal image that each subclass names and reports that image's height to other code.
 */
#include "match/goal.h"

#include "platform/engine.h"

namespace ok {

int ParGoal::image_height() const {
  Gfx& g = engine().gfx();
  return g.sprite_info(g.sprite(sprite_name())).h;
}

void ParGoal::on_draw() {
  Gfx& g = engine().gfx();
  g.draw_sprite(g.sprite(sprite_name()), image_frame, x, y);
}

}  // namespace ok

/*
 * Builds one JSON entry for each body that exists, in the order ball, player1, player2; a missing
 * body is skipped, so readers should go by the name and not the index.
 */
#include "match/match_dump.h"

#include "match/ball.h"
#include "match/par_player.h"
#include "platform/engine.h"

namespace ok {

nlohmann::json match_bodies_json() {
  nlohmann::json out = nlohmann::json::array();
  if (!Engine::exists()) return out;
  Engine& e = engine();
  auto add = [&](const ParCollision* c) {
    if (!c) return;
    out.push_back({{"name", std::string(c->name())},
                   {"x", c->x},
                   {"y", c->y},
                   {"vx", c->vx()},
                   {"vy", c->vy()}});
  };
  add(e.first<Ball>());
  add(e.first<Player1>());
  add(e.first<Player2>());
  return out;
}

}  // namespace ok

// The match part of the state dump: name, position and velocity of the ball
// and the two planets.
#pragma once

#include <nlohmann/json.hpp>

namespace ok {

/// [{"name","x","y","vx","vy"}, ...] for ball, player1, player2; [] outside a match.
nlohmann::json match_bodies_json();

}  // namespace ok

// A match against another copy of the game over the link: who the other
// player is, what both sides share, and the per-frame steering command that
// stands in for local input on both bodies, so that both copies run the
// same simulation. Absent (nullptr) in every other match.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "state/constants.h"

namespace ok {

/// One frame of a body's steering: the joystick, the four direction keys, a
/// gamepad's stick and the shot control held or let go.
struct SteerCmd {
  enum Bit : std::uint8_t {
    kUp = 1,
    kDown = 2,
    kLeft = 4,
    kRight = 8,
    kCharge = 16,  ///< the shot control is held
    kFire = 32,    ///< the shot control was let go this frame
  };
  static constexpr std::uint8_t kAllBits = 63;
  /// Joystick direction (degrees) and knob displacement (0 = released).
  double dir = 0, dis = 0;
  /// A gamepad's stick, -1..1 on each axis, its dead zone taken out.
  double sx = 0, sy = 0;
  std::uint8_t bits = 0;
  bool has(Bit b) const { return (bits & b) != 0; }
  bool operator==(const SteerCmd&) const = default;
};

struct NetMatch {
  /// This side steers `player2` at kick-off (the server steers `player1`).
  bool client = false;
  /// The other player's planet, its five trained stat levels and nickname.
  int peer_kind = 0;
  std::array<int, kStats> peer_stats{};
  std::string peer_nick;
  /// The server's match settings.
  int pitch = 0, ball = 0;
};

/// The link match being played, or nullptr.
const NetMatch* net_match();

}  // namespace ok

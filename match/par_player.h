// The planet bodies (`par_player`: `player1` on the left attacking goal2,
// `player2` on the right attacking goal1): steering by keys and joystick,
// the per-axis speed cap, heading, the gravity grab with its shot gauge, the
// shot, the re-aim timer, and drawing by planet kind. Also the in-match form
// of the catalogue lookup `ptf`, which adds the training bonus to the
// player's body and rebuilds the body's fixture.
#pragma once

#include <optional>
#include <string>

#include "match/net_match.h"
#include "match/par_collision.h"
#include "rules/catalogue.h"

namespace ok {

class Ball;

class ParPlayer : public ParCollision, public PlanetRecord {
 public:
  /// Timers of a body.
  static constexpr int kShotTimer = 0;    ///< when it fires, the body shoots
  static constexpr int kReaimTimer = 1;   ///< re-arms itself with a random length
  static constexpr int kAiShotTimer = 2;  ///< set and read only by the opponent AI

  /// Planet kind: catalogue index and frame of spr_player.
  int kind = 0;
  /// Name tag drawn by the match display.
  std::string ndraw;
  /// Heading in degrees: direction of the last movement, or the resting heading.
  double mydir = 0;
  /// Shot gauge 0..100.
  double sgage = 0;
  /// The opponent AI's aim error and wander direction.
  double error = 0, rdir = 0;
  /// The opponent AI's hold counter.
  int term = 0;
  /// Joystick input for the player's body: direction (degrees) and knob
  /// displacement (px, 0 = released). The touch controls write them each
  /// frame before the bodies' step; any dis > 0 steers at full strength.
  double dir = 0, dis = 0;
  /// Strength of the last shot (N), for the display of tests and tools.
  double last_shot = 0;
  /// In a link match, this frame's steering of this body, in place of the
  /// keys and the joystick (set before the bodies' step).
  std::optional<SteerCmd> cmd;

  /// Direction the body faces when standing: 0 for player1, 180 for player2.
  virtual double rest_dir() const = 0;
  /// Centre of the goal this body attacks.
  virtual double target_x() const = 0;
  double target_y() const;

  /// Distance from this body's 48 x 48 square to the ball's centre; large without a ball.
  double reach() const;
  /// Distance from the ball's bounding square to this body's centre.
  double ball_gap() const;
  /// The ball is within this body's gravity range (the grab test).
  bool holds_ball() const;
  /// This body is the one the player steers (mytid[0]).
  bool is_player() const;

  /// Shot strength for a gauge, this body's speed and ball gap, and the random term u.
  double shot_strength(double gauge, double speed, double gap, double u) const;
  /// Replaces the body's fixture from `weight` (circle of 24 px).
  void rebuild_fixture();

  void on_create() override;
  void on_timer(int n) override;
  void on_step() override;
  void on_draw() override;

 private:
  void shoot();
};

class Player1 : public ParPlayer {
 public:
  std::string_view name() const override { return "player1"; }
  double rest_dir() const override { return 0; }
  double target_x() const override;
};

class Player2 : public ParPlayer {
 public:
  std::string_view name() const override { return "player2"; }
  double rest_dir() const override { return 180; }
  double target_x() const override;
};

/// ptf for a planet body: the record as the catalogue gives it; inside the
/// match room also the training bonus (on the player's body only) and a new
/// fixture. A kind outside 0..14 changes nothing.
bool ptf(int kind, ParPlayer& body);

/// What this device's keys and joystick ask of `me` this frame; the touch
/// shot control is added by its caller.
SteerCmd local_steer(const ParPlayer& me);

/// The ball of the match, or nullptr.
Ball* match_ball();

}  // namespace ok

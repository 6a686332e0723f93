// The opponent AI `sys_ai`: once per frame it steers the body the player
// does not control (`optid[0]`) the way the player's controls steer theirs:
// velocity pushes of the joystick's size, the shot gauge's charging steps and
// the body's own shot timer. Its only state is the start-delay timer that
// holds it back after every kick-off.
#pragma once

#include "match/match_hooks.h"
#include "platform/object.h"

namespace ok {

class ParPlayer;

class SysAi : public Object {
 public:
  static constexpr int kStartDelayTimer = kAiStartDelayTimer;

  std::string_view name() const override { return "sys_ai"; }
  void on_create() override;
  void on_step() override;
};

/// Creates the match's `sys_ai` (what the match controller's create_ai hook calls).
void create_match_ai();

/// The least gauge that throws the ball out of this body's grasp, from its
/// current speed and reach distance (0 or 1 with the catalogue's stats).
double sgagemin(const ParPlayer& body);

}  // namespace ok

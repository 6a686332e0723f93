// The goals (`par_goal`): `goal1` on the left at (0, H/2) and `goal2` on the
// right at (W, H/2). Images and aim points only.
#pragma once

#include "platform/object.h"

namespace ok {

class ParGoal : public Object {
 public:
  /// 0 on white-UI pitches, 1 otherwise.
  int image_frame = 0;
  virtual const char* sprite_name() const = 0;
  /// Height of the goal image (the minimap's goal marks).
  int image_height() const;
  void on_draw() override;
};

class Goal1 : public ParGoal {
 public:
  std::string_view name() const override { return "goal1"; }
  const char* sprite_name() const override { return "spr_goal1"; }
};

class Goal2 : public ParGoal {
 public:
  std::string_view name() const override { return "goal2"; }
  const char* sprite_name() const override { return "spr_goal2"; }
};

}  // namespace ok

// A wall segment (`block`): an immovable 50 x 50 square placed by its
// top-left corner. No logic and nothing drawn; the pitch image shows the walls.
#pragma once

#include "platform/object.h"
#include "platform/physics.h"

namespace ok {

class Block : public Object {
 public:
  PhysicsWorld::BodyId body = PhysicsWorld::kNoBody;
  std::string_view name() const override { return "block"; }
  void on_create() override;
};

}  // namespace ok

#include "match/block.h"

#include "match/arena.h"
#include "platform/engine.h"

namespace ok {
namespace {
// The walls are not specified further than immovable; a little bounce and grip.
constexpr double kRestitution = 0.1;
constexpr double kFriction = 0.2;
}  // namespace

void Block::on_create() {
  visible = false;
  PhysicsWorld* w = engine().physics();
  if (!w) return;
  body = w->create_body(PhysicsWorld::BodyType::Static, x, y, id());
  w->add_box(body, kWallSize, kWallSize, 0, kRestitution, kFriction, kWallSize / 2.0,
             kWallSize / 2.0);
}

}  // namespace ok

// What screens other than the lobby may read of the lobby controller. The
// lobby implements it; the tutorial finds it by this type instead of by name.
#pragma once

#include "platform/object.h"

namespace ok {

class LobbyView : public Object {
 public:
  /// True while the nickname question is open.
  virtual bool asking_nickname() const = 0;
  /// True while the difficulty choice of the mode panel is open.
  virtual bool choosing_difficulty() const = 0;
};

}  // namespace ok

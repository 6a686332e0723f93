#include "shell/lobby_hooks.h"

namespace ok {

LobbyHooks& lobby_hooks() {
  static LobbyHooks h;
  return h;
}

}  // namespace ok

/*
 * Hands out the LobbyHooks held by whichever Context is current.
 */
#include "shell/lobby_hooks.h"

#include "platform/context.h"

namespace ok {

LobbyHooks& lobby_hooks() {
  return Context::current().get<LobbyHooks>();
}

}  // namespace ok

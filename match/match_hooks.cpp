#include "match/match_hooks.h"

#include "platform/context.h"

namespace ok {

MatchHooks& match_hooks() {
  return Context::current().get<MatchHooks>();
}

}  // namespace ok

/*
 * Keeps the hooks in the current Context and reads an unset net_match hook as no link match.
 */
#include "match/match_hooks.h"

#include "match/net_match.h"
#include "platform/context.h"

namespace ok {

MatchHooks& match_hooks() {
  return Context::current().get<MatchHooks>();
}

}  // namespace ok

namespace ok {

const NetMatch* net_match() {
  const auto& f = match_hooks().net_match;
  return f ? f() : nullptr;
}

}  // namespace ok

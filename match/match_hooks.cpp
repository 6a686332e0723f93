#include "match/match_hooks.h"

namespace ok {

MatchHooks& match_hooks() {
  static MatchHooks hooks;
  return hooks;
}

}  // namespace ok

// Comparing a replay with the checks its recording carries: which field of
// the state left the recorded run first.
#pragma once

#include <optional>
#include <string>

#include "app/script.h"
#include "app/state_dump.h"

namespace ok {

/// Nothing when `now` matches the recorded check; otherwise the line that
/// says so: the frame and, when the recording carries field digests, the
/// first field that differs and how many more do.
std::optional<std::string> check_replay(const Script& script, const ScriptLine& check,
                                        long long frame, const StateDigest& now);

}  // namespace ok

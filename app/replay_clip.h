// Cutting a clip out of a recording: everything up to the clip's last frame
// (a replay needs all that came before), a "# view" line naming the frames
// the clip shows, and its own end.
#pragma once

#include <string>
#include <string_view>

namespace ok {

/// `text` (a recording) cut after frame `to` and shown from `from`: its
/// header, start and file lines, its lines up to `to` (its own view and
/// quit left out), then `closing` (the quit and check of frame `to`).
std::string cut_clip(std::string_view text, long long from, long long to,
                     const std::string& closing);

}  // namespace ok

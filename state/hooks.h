// Links from the save code to services that the app wires in at start-up:
// the message shown to the player when a save fails, analytics user
// properties, and applying the saved options to audio and drawing. Unset
// hooks do nothing, which is what headless tests get.
#pragma once

#include <functional>
#include <string_view>

namespace ok {

struct GameState;

/// Shows `text` to the player (the app passes it to a message dialog). Called
/// once per failed save operation, never on success.
using SaveFailureReporter = std::function<void(std::string_view text)>;
void set_save_failure_reporter(SaveFailureReporter reporter);

/// Sets an analytics user property ("Straights").
using UserPropertyHook = std::function<void(std::string_view name, std::string_view value)>;
void set_user_property_hook(UserPropertyHook hook);
void set_user_property(std::string_view name, std::string_view value);

/// Applies the options just saved: music gain of tracks 0 to 2 from `bgmvol`
/// and the vector anti-aliasing level from `aa`.
using OptionsApplier = std::function<void(const GameState&)>;
void set_options_applier(OptionsApplier applier);

namespace hooks_detail {
void report_save_failure(std::string_view text);
void apply_options(const GameState& g);
}  // namespace hooks_detail

}  // namespace ok

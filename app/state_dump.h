// The state dump: frame, room, the game-state record, open dialogs, texts
// shown, sounds played and, in a match, the bodies.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

namespace ok {

nlohmann::json state_dump();
bool write_state_dump(const std::filesystem::path& file);
/// A checksum of the state dump, for recordings.
std::uint64_t state_checksum();

/// The match supplies its bodies (name, x, y, velocity) while it runs.
void set_bodies_provider(std::function<nlohmann::json()> provider);

}  // namespace ok

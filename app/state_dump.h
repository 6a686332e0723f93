// The state dump: frame, room, the game-state record, open dialogs, texts
// shown, sounds played and, in a match, the bodies.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace ok {

nlohmann::json state_dump();
bool write_state_dump(const std::filesystem::path& file);
/// A checksum of the state dump, for recordings.
std::uint64_t state_checksum();

/// The state dump cut into named fields ("room", "messages", "state.money",
/// "bodies.ball", ...), each with a short digest, so that a replay that
/// leaves its recording can say which field went first.
struct StateDigest {
  std::uint64_t checksum = 0;  ///< state_checksum() of the same dump
  std::vector<std::string> fields;
  /// Four hexadecimal digits per field, in the order of `fields`.
  std::string digests;
};
StateDigest state_digest();
/// How a recording that stops at `frame` ends: "quit", then the field list
/// and the check of the state as it is now.
std::string closing_lines(long long frame);

/// The match supplies its bodies (name, x, y, velocity) while it runs.
void set_bodies_provider(std::function<nlohmann::json()> provider);

}  // namespace ok

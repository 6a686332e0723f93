/*
 * Compares a replayed state with a recorded check by checksum, and goes through the field digests
 * just when the checksums differ, to name the first field that does.
 */
#include "app/replay_check.h"

#include <map>
#include <string_view>

namespace ok {

std::optional<std::string> check_replay(const Script& script, const ScriptLine& check,
                                        long long frame, const StateDigest& now) {
  if (now.checksum == check.checksum) return std::nullopt;
  std::string line = "replay diverged from the recording at frame " + std::to_string(frame);
  if (check.fields < 0 || check.fields >= static_cast<int>(script.field_sets.size())) return line;
  std::map<std::string_view, std::string_view> current;
  // Digests are packed four characters to a field, in field order: field 2 has characters 8 to 11.
  for (std::size_t i = 0; i < now.fields.size(); ++i)
    current[now.fields[i]] = std::string_view(now.digests).substr(4 * i, 4);
  const auto& recorded = script.field_sets[static_cast<std::size_t>(check.fields)];
  std::string first;
  int differing = 0;
  auto differs = [&](const std::string& name) {
    if (first.empty()) first = name;
    ++differing;
  };
  for (std::size_t i = 0; i < recorded.size(); ++i) {
    auto it = current.find(recorded[i]);
    if (it == current.end() || it->second != std::string_view(check.digests).substr(4 * i, 4))
      differs(recorded[i]);
    // Compared fields leave the map, so what remains after the loop exists in the current state
    // alone.
    if (it != current.end()) current.erase(it);
  }
  // Fields the recorded run did not have (a match that should not have started).
  for (const std::string& name : now.fields)
    if (current.count(name)) differs(name);
  // The checksums differ although the short digests of all fields agree.
  if (first.empty()) return line + " (no single field shows where)";
  line += ", first in " + first;
  if (differing > 1)
    line +=
        " (and " + std::to_string(differing - 1) + " more field" + (differing > 2 ? "s" : "") + ")";
  return line;
}

}  // namespace ok

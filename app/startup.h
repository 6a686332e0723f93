// Start-up: the controller of the first room, `rm_init`, and the choices the
// command line makes for it (display size, seed, a room to go straight to).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/object.h"

namespace ok {

struct StartOptions {
  int display_w = 1920, display_h = 1080;
  std::optional<std::uint64_t> seed;
  /// --room: go straight there after loading as the lobby loads.
  std::string room;
  /// --set FIELD=VALUE, applied in order after loading.
  std::vector<std::pair<std::string, std::string>> sets;
};

StartOptions& start_options();

/// The start-up controller: runs the whole start-up sequence when created.
class SysInit : public Object {
 public:
  void on_create() override;
  std::string_view name() const override { return "sys_init"; }
};

/// Loads options, profile and match flag as the lobby does (no question is
/// opened), then applies the --set list. Used for --room.
void load_for_direct_room();

}  // namespace ok

// The greeting each side sends when a peer connects: the server's equipped
// planet, nickname and match settings, the client's planet and nickname;
// and the checked reading of a peer's greeting.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/link.h"
#include "state/game_state.h"

namespace ok {

inline constexpr std::size_t kServerGreetingBytes = 40;
inline constexpr std::size_t kClientGreetingBytes = 20;

/// meplanet, nick, pitch, ball. Empty when a field does not fit.
LinkMessage server_greeting(const GameState& s);
/// meplanet, nick. Empty when a field does not fit.
LinkMessage client_greeting(const GameState& s);

/// A peer's greeting after every field passed its check.
struct Greeting {
  bool from_server = false;
  int planet = 0;
  std::string nick;
  /// Only in a server's greeting; -1 otherwise.
  int pitch = -1, ball = -1;
};

/// Reads a greeting from a peer's message: the layout of either side, a
/// planet kind of the catalogue, a valid nickname (1..8 letters or digits),
/// and for the server a known pitch and ball. Nullopt for anything else.
std::optional<Greeting> read_greeting(std::string_view bytes);

}  // namespace ok

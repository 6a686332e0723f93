// The messages of a link match, besides the two greetings: who plays with
// what, ready and start, the per-frame steering commands with a check of
// the simulation, and a round-trip probe. Each is a small binary frame
// behind a four-byte tag that no greeting can start with; reading one checks
// every field, and anything malformed, oversized or unknown is refused.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "match/net_match.h"
#include "state/constants.h"

namespace ok::net {

/// Longest message of a link match (the link carries at most 256 bytes).
inline constexpr std::size_t kMaxBytes = 64;
/// Bumped when a message changes; both sides must agree.
inline constexpr std::uint8_t kVersion = 1;
/// Largest input delay in frames either side accepts.
inline constexpr int kMaxDelay = 30;

/// A player's planet with its trained stats, and whether the tutorial is done.
struct Hello {
  std::uint8_t version = kVersion;
  int kind = 0;
  std::array<int, kStats> stats{};
  std::string nick;
  bool tutorial_done = false;
};
struct Ready {
  bool ready = false;
};
/// The server starts a match: the seed both simulations draw from, the
/// input delay in frames, and the pitch and ball.
struct Start {
  std::uint64_t seed = 0;
  int delay = 0;
  int pitch = 0, ball = 0;
};
/// The sender's command for match frame `frame`, and its simulation's
/// checksum at the end of match frame `check_frame`, the frame it was made in.
struct Input {
  std::uint32_t frame = 0;
  SteerCmd cmd;
  std::uint32_t check_frame = 0;
  std::uint64_t check = 0;
};
struct Ping {
  std::uint64_t token = 0;
};
struct Pong {
  std::uint64_t token = 0;
};
/// The sender found the two simulations apart at this match frame.
struct Desync {
  std::uint32_t frame = 0;
};

using Message = std::variant<Hello, Ready, Start, Input, Ping, Pong, Desync>;

std::string encode(const Message& m);

/// What reading a message gives: the message, or why it was refused
/// (empty when the bytes are not a link-match message at all, such as a
/// greeting).
struct Decoded {
  std::optional<Message> message;
  std::string refused;
};
Decoded decode(std::string_view bytes);

}  // namespace ok::net

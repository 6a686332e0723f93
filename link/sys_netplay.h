// The head-to-head match over the link, `sys_netplay`: lives from the server
// or client screen through the match and back. It swaps the players' planets
// and readiness, measures the round trip, starts both simulations from one
// seed with a fixed input delay, and then runs them in lockstep: each frame
// both sides' steering commands are applied to both bodies, every command
// carries the sender's checksum of the simulation, and a mismatch stops the
// match on both sides. A peer that stays silent for 3 s holds the match
// with a notice; a lost link is handled by the link object.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "link/net_messages.h"
#include "match/net_match.h"
#include "platform/object.h"

namespace ok {

class SysNetplay : public Object {
 public:
  enum class Phase { kLobby, kMatch };
  /// The other side's commands may lag this long before the match is held.
  static constexpr std::chrono::milliseconds kStallLimit{3000};
  /// Round-trip samples the server takes before it will start; the first
  /// (the peer may still be settling in) does not count.
  static constexpr int kRttSamples = 5;
  /// Refused messages named on the error output, per link screen visit.
  static constexpr int kRefusalsLogged = 8;

  /// This copy listens (player1 at kick-off) rather than connects.
  bool server = false;
  Phase phase = Phase::kLobby;
  /// The other player, once it introduced itself.
  std::optional<net::Hello> peer;
  bool ready = false, peer_ready = false;
  /// Longest round trip measured on this link, ms (server only).
  std::optional<double> rtt_ms;
  /// Input delay of the current or last match, frames.
  int delay = 0;
  /// Frames of the current match run so far.
  long long match_frame = 0;
  /// The match settings both sides play with.
  NetMatch match;
  /// Goals of this side and the other in the last finished match.
  struct Result {
    int mine = 0, theirs = 0;
  };
  std::optional<Result> last;
  /// The match is held for a silent peer.
  bool held = false;
  /// Messages refused as malformed, oversized or out of order.
  int refused = 0;
  /// Check frames compared with the peer and found equal.
  long long checks_matched = 0;

  /// This side's own introduction.
  static net::Hello own_hello();
  /// The link match in progress, or nullptr.
  const NetMatch* current_match() const { return phase == Phase::kMatch ? &match : nullptr; }
  /// Both players are known, ready and past the tutorial.
  bool can_start() const;
  void set_ready(bool r);
  /// Checksum of what the two simulations must agree on.
  static std::uint64_t sim_checksum();

  void on_create() override;
  void on_destroy() override;
  ~SysNetplay() override;
  void on_async(const AsyncEvent& e) override;
  void on_step() override;
  void on_end_step() override;
  void on_room_start() override;
  std::string_view name() const override { return "sys_netplay"; }

  /// End of the match (all black): back to this side's link screen.
  void match_over();

 private:
  bool gate();
  void observe(const AsyncEvent& e);
  void handle(const net::Message& m);
  void send(const net::Message& m);
  void start_match(const net::Start& s);
  void end_match();
  void withdraw_leave_question();
  void compare(std::uint32_t frame);
  void desync(std::uint32_t frame, bool tell_peer);
  void hold();
  void resume();
  void probe();
  void detach();
  void refuse(const std::string& what);
  void retry_connect();
  void maybe_start();

  std::map<std::uint32_t, SteerCmd> local_, remote_;
  std::map<std::uint32_t, std::uint64_t> local_checks_, remote_checks_;
  /// Last command frame the peer sent (seen on arrival, before delivery).
  std::uint32_t peer_seen_ = 0, peer_last_ = 0;
  bool waiting_ = false, start_seen_ = false, news_ = false, held_shown_ = false;
  bool hold_posted_ = false, resume_posted_ = false, connected_ = false;
  std::chrono::steady_clock::time_point next_connect_;
  std::chrono::steady_clock::time_point wait_since_;
  int rtt_samples_ = 0;
  int held_notice_ = 0;
  int leave_question_ = 0;
  bool attached_ = false;
};

/// The screen each side's link match returns to.
std::string_view net_home_room(bool server);

}  // namespace ok

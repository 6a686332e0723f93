// What a peer may send over the two-device link: the stream of frames,
// arriving in any pieces, goes through the handshake and on to the game's
// message readers (the greetings and the match messages). Frames come out the same however the
// stream was cut, none is over the size limit, only a proper hello opens the talk, and every
// greeting read is one this game would send. Discovery datagrams likewise.
#include <cstdlib>
#include <string>
#include <vector>

#include "link/greeting.h"
#include "link/net_messages.h"
#include "link/sys_bluetooth.h"
#include "platform/link_wire.h"
#include "state/game_state.h"

namespace {

namespace wire = ok::link_wire;

constexpr std::string_view kUuid = ok::kLinkUuid;

struct Talk {
  std::vector<wire::Frame> frames;
  bool closed = false;
  std::string peer;
};

bool printable_name(std::string_view s) {
  if (s.empty() || s.size() > ok::kLinkMaxName) return false;
  for (char c : s)
    if (c < 0x20 || c > 0x7e) return false;
  return true;
}

/// A greeting read from `bytes` reads the same from what this game would send.
void check_greeting(std::string_view bytes) {
  const auto g = ok::read_greeting(bytes);
  if (!g) return;
  ok::GameState s;
  s.meplanet = g->planet;
  s.nick = g->nick;
  if (g->from_server) {
    s.pitch = g->pitch;
    s.ball = g->ball;
  }
  const ok::LinkMessage m = g->from_server ? ok::server_greeting(s) : ok::client_greeting(s);
  const auto again = ok::read_greeting(m.bytes());
  if (!again || again->from_server != g->from_server || again->planet != g->planet ||
      again->nick != g->nick || again->pitch != g->pitch || again->ball != g->ball)
    std::abort();
}

/// A match message read from `bytes` is written back by this game to bytes
/// that read the same.
void check_match_message(std::string_view bytes) {
  const ok::net::Decoded d = ok::net::decode(bytes);
  if (!d.message) return;
  const std::string once = ok::net::encode(*d.message);
  const ok::net::Decoded again = ok::net::decode(once);
  if (!again.message || ok::net::encode(*again.message) != once) std::abort();
}

/// The connection's reading, as the link runs it, over the stream cut into `pieces`.
Talk run(const std::vector<std::string_view>& pieces) {
  Talk t;
  std::string in;
  std::size_t skip = 0;
  bool ready = false;
  wire::Frame f;
  for (std::string_view piece : pieces) {
    in.append(piece);
    for (;;) {
      const wire::Take took = wire::take_frame(in, skip, f);
      if (took == wire::Take::kNeedMore) break;
      if (took == wire::Take::kTooLong) {
        if (!ready) {
          t.closed = true;
          return t;
        }
        continue;
      }
      if (f.payload.size() > ok::kLinkMaxMessage) std::abort();
      t.frames.push_back(f);
      if (!ready) {
        const auto name =
            f.type == wire::kHello ? wire::read_hello(f.payload, kUuid) : std::nullopt;
        if (!name) {
          t.closed = true;
          return t;
        }
        if (!printable_name(*name)) std::abort();
        t.peer = *name;
        ready = true;
      } else if (f.type == wire::kData && !f.payload.empty()) {
        check_greeting(f.payload);
        check_match_message(f.payload);
      }
    }
  }
  return t;
}

bool same(const Talk& a, const Talk& b) {
  if (a.closed != b.closed || a.peer != b.peer || a.frames.size() != b.frames.size()) return false;
  for (std::size_t i = 0; i < a.frames.size(); ++i)
    if (a.frames[i].type != b.frames[i].type || a.frames[i].payload != b.frames[i].payload)
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte sets where the stream is cut; the rest is the stream.
  const std::uint8_t cut = size > 0 ? data[0] : 0;
  const std::string_view stream(reinterpret_cast<const char*>(data) + (size > 0),
                                size - (size > 0));
  const Talk whole = run({stream});
  std::vector<std::string_view> pieces;
  for (std::size_t at = 0, n = 1; at < stream.size(); at += n, n = n % (cut | 1) + 1)
    pieces.push_back(stream.substr(at, std::min(n, stream.size() - at)));
  if (!same(whole, run(pieces))) std::abort();

  // The same bytes as a datagram, and as a message on its own.
  if (const auto name = wire::read_probe_reply(stream, kUuid); name && !printable_name(*name))
    std::abort();
  if (wire::is_probe(stream, kUuid) && !wire::looks_like_probe(stream)) std::abort();
  check_greeting(stream);
  check_match_message(stream);
  return 0;
}

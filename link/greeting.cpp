/*
 * Builds the greeting for either side and checks the one a peer sent. Both layouts start with
 * planet and nickname, and the server's adds pitch and ball. No field names the sender, so the
 * reader tells them apart by whether bytes remain after the nickname. The field order in build and
 * read_greeting must therefore match.
 */
#include "link/greeting.h"

#include <cmath>

#include "platform/reals.h"
#include "rules/catalogue.h"
#include "state/constants.h"
#include "state/saves.h"

namespace ok {
namespace {

/// A whole number in [0, count) sent as a double.
std::optional<int> index_in(std::optional<double> v, int count) {
  if (!v || !std::isfinite(*v)) return std::nullopt;
  const double r = round_even(*v);
  // With a count of 5, 2.5 fails for not equalling its rounded value and 5 fails as out of range,
  // so the cast only sees a valid index.
  if (!feq(*v, r) || flt(r, 0) || fge(r, count)) return std::nullopt;
  return static_cast<int>(r);
}

LinkMessage build(const GameState& s, bool server) {
  LinkMessage m(server ? kServerGreetingBytes : kClientGreetingBytes);
  bool ok = m.put_double(s.meplanet) && m.put_string(s.nick);
  if (server) ok = ok && m.put_double(s.pitch) && m.put_double(s.ball);
  // A half-written greeting would tell the peer nonsense: send nothing instead.
  return ok ? m : LinkMessage(m.capacity());
}

}  // namespace

LinkMessage server_greeting(const GameState& s) {
  return build(s, true);
}

LinkMessage client_greeting(const GameState& s) {
  return build(s, false);
}

std::optional<Greeting> read_greeting(std::string_view bytes) {
  if (bytes.size() > kServerGreetingBytes) return std::nullopt;
  LinkReader r(bytes);
  Greeting g;
  const auto planet = index_in(r.get_double(), kPlanetKinds);
  const auto nick = r.get_string(kNickMaxLen);
  if (!planet || !nick || !valid_nickname(*nick)) return std::nullopt;
  g.planet = *planet;
  g.nick = *nick;
  if (r.at_end()) {
    // Ending here means the client's layout, so its smaller size limit applies; pitch and ball
    // stay -1.
    if (bytes.size() > kClientGreetingBytes) return std::nullopt;
    return g;
  }
  const auto pitch = index_in(r.get_double(), static_cast<int>(kPitches.size()));
  const auto ball = index_in(r.get_double(), static_cast<int>(kBalls.size()));
  if (!pitch || !ball || !r.at_end()) return std::nullopt;
  g.from_server = true;
  g.pitch = *pitch;
  g.ball = *ball;
  return g;
}

}  // namespace ok

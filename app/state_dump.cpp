/*
 * Builds one JSON picture of the running game and derives everything else from it: a checksum,
 * short digests per field, the closing lines of a recording and a dump file. Because they share
 * state_dump(), a key added there changes the checksum and the field list as well, and with them
 * what older recordings are compared against. The bodies come from a provider kept in the current
 * context, which the match supplies.
 */
#include "app/state_dump.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "app/script.h"
#include "link/sys_netplay.h"
#include "platform/context.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/fnv1a.h"
#include "state/game_state.h"

namespace ok {
namespace {
// Wrapping the function gives it a type of its own to ask the context for.
struct BodiesProvider {
  std::function<nlohmann::json()> provide;
};

std::function<nlohmann::json()>& bodies_provider() {
  return Context::current().get<BodiesProvider>().provide;
}
}  // namespace

// An empty function switches the bodies off again, since state_dump() tests the provider before
// calling it.
void set_bodies_provider(std::function<nlohmann::json()> provider) {
  bodies_provider() = std::move(provider);
}

// nlohmann::json keeps object keys sorted, so the order of the assignments here does not affect
// the text or its checksum.
nlohmann::json state_dump() {
  Engine& e = engine();
  nlohmann::json j;
  j["frame"] = e.frame();
  j["room"] = e.room();
  nlohmann::json st;
  to_json(st, gs());
  j["state"] = st;
  nlohmann::json open = nlohmann::json::array();
  for (const Dialog& d : e.dialogs().open()) {
    const char* kind = d.kind == Dialog::Kind::Message    ? "message"
                       : d.kind == Dialog::Kind::Question ? "question"
                                                          : "text";
    open.push_back({{"kind", kind}, {"text", d.text}});
  }
  j["dialogs_open"] = open;
  j["messages"] = e.dialogs().shown();
  j["sounds"] = e.audio().effects_played();
  // Only a list cut short says how many there were, so shorter runs dump as before.
  if (e.audio().effects_total() > e.audio().effects_played().size())
    j["sounds_total"] = e.audio().effects_total();
  if (e.room() == "rm_ingame" && bodies_provider()) j["bodies"] = bodies_provider()();
  // Only while a head-to-head link is up, so other dumps stay as they were.
  if (const SysNetplay* n = e.first<SysNetplay>()) {
    nlohmann::json np;
    np["server"] = n->server;
    np["phase"] = n->phase == SysNetplay::Phase::kMatch ? "match" : "lobby";
    np["ready"] = n->ready;
    np["peer_ready"] = n->peer_ready;
    np["peer_nick"] = n->peer ? n->peer->nick : "";
    np["delay"] = n->delay;
    np["match_frame"] = n->match_frame;
    np["checks_matched"] = n->checks_matched;
    np["refused"] = n->refused;
    np["held"] = n->held;
    // The key is absent, not null, until there is a pair to compare.
    if (n->last) np["last"] = {n->last->mine, n->last->theirs};
    j["netplay"] = np;
  }
  return j;
}

std::uint64_t state_checksum() {
  return fnv1a(state_dump().dump());
}

// One dump serves both the checksum and the digests, so they describe the same moment.
StateDigest state_digest() {
  const nlohmann::json j = state_dump();
  StateDigest d;
  d.checksum = fnv1a(j.dump());
  auto add = [&](std::string name, const nlohmann::json& value) {
    // The four 16-bit quarters are XORed together: 0x0001000200030004 gives 1 ^ 2 ^ 3 ^ 4 = 4,
    // written as "0004".
    const std::uint64_t h = fnv1a(value.dump());
    // Folded to 16 bits: enough to point at a field, short enough to store often.
    const auto folded = static_cast<unsigned>((h ^ (h >> 16) ^ (h >> 32) ^ (h >> 48)) & 0xffff);
    char hex[5];
    std::snprintf(hex, sizeof hex, "%04x", folded);
    // Names and digests grow together: the digest of field i starts at character 4 * i.
    d.fields.push_back(std::move(name));
    d.digests += hex;
  };
  for (const auto& [key, value] : j.items()) {
    if (key == "state") {
      for (const auto& [field, v] : value.items()) add("state." + field, v);
    } else if (key == "bodies" && value.is_array()) {
      // Each body is one field, so a difference names the body, not the coordinate. A body without
      // a name is listed as "?".
      for (const auto& body : value) add("bodies." + body.value("name", std::string("?")), body);
    } else {
      add(key, value);
    }
  }
  return d;
}

std::string closing_lines(long long frame) {
  const StateDigest d = state_digest();
  return std::to_string(frame) + " quit\n" + format_fields(d.fields) + "\n" +
         format_check(frame, d.checksum, d.digests) + "\n";
}

bool write_state_dump(const std::filesystem::path& file) {
  nlohmann::json j = state_dump();
  // Outside the checksum: a replay never acts on the press, so its checks hold.
  if (const auto& asked = engine().device().replays_asked(); !asked.empty())
    j["replays_asked"] = asked;
  // The file is indented for reading; the checksum is taken over the compact form, so it cannot be
  // recomputed from these bytes directly.
  std::string text = j.dump(2) + "\n";
  return files::write_output(
      file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace ok

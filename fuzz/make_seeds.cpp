// Writes the seed corpus of the fuzz targets from what the game and the
// server themselves write: a first launch, a few profiles, used-code lists,
// the match flag, recording lines, the servers' replies, cloud snapshots and
// uploads, settings files and the link's frames.
// Usage: make_seeds CORPUS_DIR
#include <stdlib.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/script.h"
#include "economy/coupon.h"
#include "link/greeting.h"
#include "link/net_messages.h"
#include "link/sys_bluetooth.h"
#include "platform/base64.h"
#include "platform/files.h"
#include "platform/link_wire.h"
#include "server/server_clock.h"
#include "state/cloud_snapshot.h"
#include "state/game_state.h"
#include "state/saves.h"

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

fs::path g_corpus;
// Counts over all targets together, so no two seeds of a run share a name, and a target's numbers
// have gaps.
int g_count = 0;

// Creates the target's directory on first use. g_corpus must be set before the first call.
void seed(const char* target, const Bytes& bytes) {
  const fs::path dir = g_corpus / target;
  fs::create_directories(dir);
  std::ofstream out(dir / ("seed" + std::to_string(++g_count)), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A file that does not exist gives the same empty bytes as an empty one, so a seed can be packed
// whichever files the game has written.
Bytes file(std::string_view name) {
  auto b = ok::files::read(name);
  return b ? *b : Bytes{};
}

// The counterpart of Parts::part: low byte of the length, high byte, then the data. A piece of 300
// bytes starts with 0x2C 0x01. Two bytes hold lengths up to 65535, so a longer piece would get a
// wrapped length and its tail would be read as the next part.
void part(Bytes& out, const Bytes& p) {
  out.push_back(static_cast<std::uint8_t>(p.size() & 0xFF));
  out.push_back(static_cast<std::uint8_t>(p.size() >> 8));
  out.insert(out.end(), p.begin(), p.end());
}

/// The files of the save directory packed as the storage_load target reads them.
void storage_seed(std::uint8_t flags) {
  Bytes in{flags};
  part(in, file(ok::kPlayerFile));
  part(in, file(ok::kProfileFile));
  part(in, file(ok::kStateFile));
  const Bytes ini = file(ok::kDatasizeFile);
  // The last piece goes in without a length, so it simply runs to the end of the input.
  in.insert(in.end(), ini.begin(), ini.end());
  seed("storage_load", in);
}

Bytes bytes_of(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

void part(Bytes& out, std::string_view p) {
  part(out, bytes_of(p));
}

/// The cloud server's replies to a device holding this snapshot, and the
/// upload the device sends, packed as the cloud_reply and server_request
/// targets read them.
void cloud_seeds(const std::string& snapshot, const std::string& nick, int version) {
  const std::string description = "Current Data of " + nick;
  const nlohmann::json slot = {{"version", version},
                               {"description", description},
                               {"data", snapshot},
                               {"updated", "2026-12-24T04:10:00Z"}};
  // flags (bit 0: transfer broken, bit 1: conditional), status index, held version.
  const struct {
    // `status` is an index into kStatuses of the cloud_reply target: 0 stands for 200, 1 for 304,
    // 2 for 412, 3 for 413 and 4 for 401. The broken transfer uses 9, whose entry is HTTP status
    // 0.
    std::uint8_t flags, status;
    std::string body;
  } replies[] = {
      {0, 0, slot.dump()},
      {2, 1, ""},
      {0, 0, nlohmann::json{{"version", version + 1}}.dump()},
      {0, 2, nlohmann::json{{"error", "version mismatch"}, {"version", version}}.dump()},
      {0, 4, nlohmann::json{{"error", "unauthorized"}}.dump()},
      {0, 3, nlohmann::json{{"error", "snapshot too large"}}.dump()},
      {1, 9, ""},
  };
  for (const auto& r : replies) {
    // The held version has a single byte here; main passes 1 to 4. The order must match the
    // target's reads: three bytes, the reply body, the slot data, and the rest as the description.
    Bytes in{r.flags, r.status, static_cast<std::uint8_t>(version)};
    part(in, r.body);
    part(in, snapshot);
    const Bytes d = bytes_of(description);
    in.insert(in.end(), d.begin(), d.end());
    seed("cloud_reply", in);
  }

  // What the game sends: a coupon check, and the cloud slot's upload with its
  // token and version precondition.
  const std::string id = "0f1e2d3c4b5a6978";
  // Odd versions check a Meteor coupon and even ones a Super Money coupon, so the four profiles
  // cover both types.
  const auto& type = version % 2 ? ok::kMeteorCoupon : ok::kSmoneyCoupon;
  Bytes check;
  part(check, ok::coupon_url("", type, "ABCD1234EFGH", id));
  // The byte before the headers counts name and value pairs, not strings: 1 here for the two parts
  // that follow, 3 below for six.
  check.push_back(1);
  part(check, "Host");
  part(check, "127.0.0.1:8470");
  seed("server_request", check);
  const std::string token = "7." + std::string(64, 'c');
  Bytes req;
  part(req, "/server/cloud/slot?request_id=" + id);
  req.push_back(3);
  // Names and values alternate in one flat list. The version in If-Match is wrapped in quotes
  // because HTTP entity tags are quoted strings.
  for (const std::string& h : {std::string("Authorization"), "Bearer " + token,
                               std::string("Content-Type"), std::string("application/json"),
                               std::string("If-Match"), "\"" + std::to_string(version) + "\""})
    part(req, h);
  const nlohmann::json upload = {{"data", snapshot}, {"description", description}};
  const Bytes body = bytes_of(upload.dump(-1, ' ', false));
  req.insert(req.end(), body.begin(), body.end());
  seed("server_request", req);

  Bytes raw{1};
  const Bytes text = bytes_of(snapshot);
  raw.insert(raw.end(), text.begin(), text.end());
  seed("cloud_snapshot", raw);
  raw[0] = 14 | 16;  // no failing write, a match flag on disk
  seed("cloud_snapshot", raw);
  const auto decoded = ok::base64::decode(snapshot);
  // The product puts version % 7 into bits 1 to 3, so versions 1 to 4 give 2, 4, 6 and 8. It
  // cannot reach 14, the value used above for no failing write. This seed carries the decoded
  // bytes, which lets mutations reach the contents without having to keep the Base64 text valid.
  Bytes inner{static_cast<std::uint8_t>(2 * (version % 7))};
  inner.insert(inner.end(), decoded->begin(), decoded->end());
  seed("cloud_snapshot", inner);
}

/// A connection as the link sees it from the other side: the hello, then
/// the greeting of a server or a client.
void link_seed(const ok::GameState& g, bool server) {
  namespace wire = ok::link_wire;
  const ok::LinkMessage m = server ? ok::server_greeting(g) : ok::client_greeting(g);
  std::string stream = wire::frame(wire::kHello, wire::hello(ok::kLinkUuid, "Orbitkick 8480")) +
                       wire::frame(wire::kData, m.bytes());
  // The match that follows: who plays with what, ready, start, steering, probes.
  ok::net::Hello hello;
  // main sets meplanet, pitch and ball just before the call. For the second profile they are 6, 2
  // and 0.
  hello.kind = g.meplanet;
  hello.nick = g.nick;
  ok::net::Start start;
  start.seed = 42;
  start.pitch = g.pitch;
  start.ball = g.ball;
  // Every message travels in a data frame of its own, after the hello and greeting frames already
  // in the stream.
  for (const ok::net::Message& msg :
       {ok::net::Message(hello), ok::net::Message(ok::net::Ready{true}), ok::net::Message(start),
        ok::net::Message(ok::net::Input{}), ok::net::Message(ok::net::Ping{7}),
        ok::net::Message(ok::net::Pong{7}), ok::net::Message(ok::net::Desync{300})})
    stream += wire::frame(wire::kData, ok::net::encode(msg));
  Bytes in{static_cast<std::uint8_t>(server ? 7 : 200)};
  const Bytes b = bytes_of(stream);
  in.insert(in.end(), b.begin(), b.end());
  seed("link", in);
  Bytes reply{0};
  const Bytes r = bytes_of(wire::probe_reply(ok::kLinkUuid, "Orbitkick 8481"));
  reply.insert(reply.end(), r.begin(), r.end());
  seed("link", reply);
}

/// One recording line of every event kind, as --record writes them.
void script_seed() {
  using K = ok::InputEvent::Kind;
  std::string rec = ok::recording_header(42, "1920x1080") + "\n";
  long long frame = 1;
  // Relies on the kinds being numbered from 0 without gaps and on PadRemoved being the last one; a
  // kind added after it would get no line.
  for (int k = 0; k <= static_cast<int>(K::PadRemoved); ++k) {
    ok::InputEvent e;
    e.kind = static_cast<K>(k);
    // The quit line is written by hand at the end, one frame after everything else.
    if (e.kind == K::Quit) continue;
    e.finger = k % 3;
    // An axis event gets a signed fraction, the others a position with a fractional part: kind 3
    // has x = 300.75 and y = 1069.5.
    e.x = e.kind == K::PadAxis ? -0.75 : 100.25 * k;
    e.y = 1080 - 3.5 * k;
    e.key = k % 2 ? ok::Key::A : ok::Key::PadA;
    e.text = k % 2 ? "Nova7" : "abcd1234efgh";
    e.ms = 250;
    rec += ok::format_event(frame, e) + "\n";
    // The gap grows with the kind. Kind 0 adds nothing, so the frame is still 1 when kind 1 is
    // reached.
    frame += k;
  }
  rec += ok::format_check(frame, 1234567890123ULL, "") + "\n";
  rec += std::to_string(frame) + " screenshot shot.png\n" + std::to_string(frame) +
         " dump state.json\n" + std::to_string(frame + 1) + " quit\n";
  seed("script", bytes_of(rec));
}

// The last time lies beyond 2147483647, so it needs a time_t wider than 32 signed bits. The coupon
// amounts include a negative number, zero and the largest unsigned 16-bit and 32-bit values.
void reply_seeds() {
  // The time server answers with its clock; these are days that matter.
  for (std::time_t t :
       {std::time_t{0}, std::time_t{951782400}, std::time_t{1798070400}, std::time_t{4102444799}})
    seed("time_reply", bytes_of(ok::local_digits(t)));
  for (const char* amount : {"-1", "0", "100", "65535", "4294967295"})
    seed("coupon_reply", bytes_of(amount));
}

void settings_seeds() {
  seed("settings",
       bytes_of("[servers]\ntime=http://127.0.0.1:8470\ncoupon=http://127.0.0.1:8470\n"
                "cloud=http://127.0.0.1:8470\n[ads]\nunit_id=orbitkick-house-"
                "interstitial\ntest_device=orbitkick-desktop\n[pages]\nstore=https:"
                "//orbitkick.example/store\nsocial=https://orbitkick.example/community\n"));
  // Starts with a UTF-8 byte order mark and uses CRLF line ends, a `;` comment, spaces around `=`
  // and a quoted value.
  seed("settings", bytes_of("\xEF\xBB\xBF; written on another system\r\n[cloud]\r\ntoken = \"7." +
                            std::string(64, 'a') + "\"\r\n"));
  // Covers a `#` comment, a bracketed IPv6 host with a trailing slash, and a key that is a near
  // miss of `time`.
  seed("settings", bytes_of("# the time server only\n[servers]\ntime = http://[::1]:8470/\n"
                            "tme = http://127.0.0.1:1\n"));
}

// Deletes everything in the current save directory, so init_save_dir must have pointed it at the
// temporary one first. Resetting the record as well keeps one profile's fields out of the next.
// The filesystem calls throw on failure, so a leftover file cannot slip into later seeds
// unnoticed.
void clear_dir() {
  for (const auto& e : fs::directory_iterator(ok::files::save_dir())) fs::remove_all(e.path());
  ok::reset_game_state();
}

}  // namespace

// Runs the game's own load and save functions in a temporary save directory and packs the
// resulting files into seeds. Returns 2 for wrong usage and 1 when the directory or a snapshot
// cannot be made.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
    return 2;
  }
  g_corpus = argv[1];
  std::string tmpl = (fs::temp_directory_path() / "ok-seeds-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) return 1;
  std::string error;
  if (!ok::files::init_save_dir(tmpl, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }

  // First launch: defaults everywhere, a profile without a nickname.
  ok::option_load();
  ok::storage_load("en");
  ok::state_load();
  {
    Bytes opt{0};
    part(opt, file(ok::kOptionFile));
    const Bytes ini = file(ok::kDatasizeFile);
    opt.insert(opt.end(), ini.begin(), ini.end());
    seed("option_load", opt);
    // Same files again, with only the leading flag byte changed.
    opt[0] = 2;
    seed("option_load", opt);
  }
  storage_seed(0);
  seed("ini", file(ok::kDatasizeFile));
  seed("coupon_load", Bytes{0, 0, 0});

  // Profiles further into the game.
  const char* nicks[] = {"Nova7", "A", "Kickers8", "abc123"};
  int n = 0;
  for (const char* nick : nicks) {
    clear_dir();
    ok::GameState& g = ok::gs();
    g.nick = nick;
    // n is raised inside this expression, so the lines below see the new value: the second profile
    // gets money 2000, smoney 14 and wstreak 2. An assignment that uses n must stay below this
    // one.
    g.money = 1000 * ++n;
    g.smoney = 7 * n;
    g.wstreak = n;
    g.tuto = 13;
    g.language = n % 2 ? "en" : "ko";
    // Alternates the values 3 and 4 over the first n * 3 planets, stopping at kPlanetKinds; the
    // first profile gets 3, 4, 3.
    for (int p = 0; p < n * 3 && p < ok::kPlanetKinds; ++p) g.lvlck[0][p] = 3 + p % 2;
    g.inv[n] = 1;
    // n is the stat index here, so the four nicknames use stats 1 to 4. There are five stats, and
    // a fifth nickname would index past them. Level 10 is the top of the training range.
    g.stat[0][n] = 10;
    g.aa = 0.5 * (n % 3);
    g.cmspd = 5 + 10 * n;
    ok::option_save();
    ok::storage_save();
    g.state = n % 2;
    ok::state_save();
    std::vector<std::string> codes;
    // Each code has 12 characters, for example CODE10000000 and CODE10000077 for the second
    // profile.
    for (int i = 0; i < n; ++i) codes.push_back("CODE" + std::to_string(10000000 + i * 77));
    ok::coupon_save("m", codes);
    ok::coupon_save("sm", {});
    storage_seed(static_cast<std::uint8_t>(n % 2 ? 0 : 64));
    storage_seed(32);  // without "datasize.ini"

    Bytes opt{0};
    // Unlike the first-launch seed, this one has nothing after the option file.
    part(opt, file(ok::kOptionFile));
    seed("option_load", opt);
    seed("ini", file(ok::kDatasizeFile));
    Bytes coupons{0};
    const Bytes m = file("m.coupon");
    coupons.insert(coupons.end(), m.begin(), m.end());
    seed("coupon_load", coupons);
    // Three forms for the decoder: the bare nickname, its encoding, and the encoding of a whole
    // player file. A bare nickname can be valid Base64 by itself: "Kickers8" is two groups of four
    // letters from the standard alphabet, while the five characters of "Nova7" do not fill whole
    // groups.
    seed("base64", Bytes(g.nick.begin(), g.nick.end()));
    const std::string nick64 = ok::base64::encode(std::string_view(g.nick));
    seed("base64", Bytes(nick64.begin(), nick64.end()));
    const std::string block64 = ok::base64::encode(file(ok::kPlayerFile));
    seed("base64", Bytes(block64.begin(), block64.end()));

    const auto snapshot = ok::build_cloud_snapshot();
    if (!snapshot) return 1;
    cloud_seeds(*snapshot, g.nick, n);
    // These fields are set for link_seed alone, after this profile's files and snapshot have been
    // made. Odd profiles then give a server's greeting and even ones a client's.
    g.meplanet = n * 3;
    g.pitch = n % 3;
    g.ball = (n + 1) % 3;
    link_seed(g, n % 2);
  }
  script_seed();
  reply_seeds();
  settings_seeds();
  seed("state_load", Bytes{0, 0});
  seed("state_load", Bytes{0, 1});
  seed("state_load", Bytes{0});

  // Has to wait until the seeds are written, because file() reads from this directory.
  fs::remove_all(tmpl);
  std::printf("%d seed files in %s\n", g_count, g_corpus.c_str());
  return 0;
}

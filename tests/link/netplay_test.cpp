// Head-to-head over the link with real copies of the game on loopback: a
// whole match played in step, the same through a slow and jittery relay, a
// cut link, a peer that falls silent, the link screens' own controls, and a
// peer that lies or breaks the protocol (this test itself, speaking through
// the real link layer).
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "link/link_texts.h"
#include "link/net_messages.h"
#include "link/sys_bluetooth.h"
#include "platform/link.h"
#include "support/game_process.h"
#include "support/temp_dir.h"

namespace ok {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A loopback port nobody listens on right now.
int free_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

nlohmann::json read_json(const fs::path& p) {
  std::ifstream f(p);
  if (!f) return nlohmann::json::object();
  return nlohmann::json::parse(f, nullptr, false);
}

void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

// Ready at once; a few keys to move the ball about; a dump after the match.
// Lobby frames wait for the peer, so the match starts within a few frames of
// the same one on every run.
// A dump at frame 400 tells the test that the match is under way; the one
// after the match is the result. The test stops both copies once both have
// written it, so neither sees the other leave before its own dump.
// Script lines sorted by frame, as the script reader wants them.
std::string in_frame_order(const std::string& text) {
  std::multimap<long long, std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.emplace(std::stoll(l), l);
  std::string out;
  for (const auto& [frame, l] : lines) out += l + "\n";
  return out;
}

std::string script(const std::string& keys, long long end_frame) {
  return in_frame_order("20 key_down Enter\n22 key_up Enter\n" + keys + "400 dump playing.json\n" +
                        std::to_string(end_frame) + " dump end.json\n");
}

bool appears(const fs::path& p, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (fs::exists(p)) return true;
    std::this_thread::sleep_for(2ms);
  }
  return false;
}

// In its own folder, in English.
bool launch(test::GameProcess& p, const fs::path& dir, const std::vector<std::string>& args) {
  fs::create_directories(dir);
  return p.start(args, dir / "err.txt", dir, {"LANG=C", "LC_ALL="});
}

std::vector<std::string> side_args(const std::string& role, const std::string& nick,
                                   const std::string& planet) {
  return {"--headless", "--save-dir", "save",  "--seed",       "3",     role,
          "--set",      "tuto=13",    "--set", "nick=" + nick, "--set", "meplanet=" + planet,
          "--script",   "s.txt"};
}

struct Pair {
  test::TempDir dir;
  test::GameProcess host, guest;
  fs::path host_dir() const { return dir.path() / "host"; }
  fs::path guest_dir() const { return dir.path() / "guest"; }

  bool record = false;
  void start(int port, int join_port, long long end_frame) {
    write(host_dir() / "s.txt", script("200 key_down D\n1400 key_up D\n1500 key_down F\n"
                                       "1560 key_up F\n5000 key_down S\n5400 key_up S\n",
                                       end_frame));
    write(guest_dir() / "s.txt",
          script("300 key_down A\n2000 key_up A\n4000 key_down W\n4300 key_up W\n", end_frame));
    auto h = side_args("--host", "Alpha", "0");
    h.insert(h.begin() + 6, std::to_string(port));
    if (record) h.insert(h.end(), {"--record", "side.rec"});
    ASSERT_TRUE(launch(host, host_dir(), h));
    auto g = side_args("--join", "Bravo", "3");
    g.insert(g.begin() + 6, "127.0.0.1:" + std::to_string(join_port));
    if (record) g.insert(g.end(), {"--record", "side.rec"});
    ASSERT_TRUE(launch(guest, guest_dir(), g));
  }
  // Both wrote their result dump in time (then both are stopped).
  bool finish(std::chrono::milliseconds limit) {
    const bool done =
        appears(host_dir() / "end.json", limit) && appears(guest_dir() / "end.json", 30s);
    // Asked to stop, each side ends its recording whole.
    host.signal(SIGTERM);
    guest.signal(SIGTERM);
    host.wait_for(10s);
    guest.wait_for(10s);
    return done;
  }
};

// Both copies end the match on their own screens with the same score, every
// frame's check compared and equal, nothing refused.
void expect_same_match(const nlohmann::json& h, const nlohmann::json& g) {
  ASSERT_TRUE(h.contains("netplay")) << h.dump();
  ASSERT_TRUE(g.contains("netplay")) << g.dump();
  EXPECT_EQ(h["room"], "rm_bt_server");
  EXPECT_EQ(g["room"], "rm_bt_client");
  EXPECT_EQ(h["state"]["point1"], g["state"]["point1"]);
  EXPECT_EQ(h["state"]["point2"], g["state"]["point2"]);
  const auto& hn = h["netplay"];
  const auto& gn = g["netplay"];
  ASSERT_TRUE(hn.contains("last") && gn.contains("last"));
  EXPECT_EQ(hn["last"][0], gn["last"][1]);
  EXPECT_EQ(hn["last"][1], gn["last"][0]);
  EXPECT_EQ(hn["match_frame"], gn["match_frame"]);
  // Each side compares every frame but the last `delay` ones, whose peer
  // checks never come.
  const long long frames = hn["match_frame"];
  EXPECT_GT(frames, 7000);
  EXPECT_GE(hn["checks_matched"].get<long long>(), frames - hn["delay"].get<long long>());
  EXPECT_GE(gn["checks_matched"].get<long long>(), frames - gn["delay"].get<long long>());
  EXPECT_EQ(hn["refused"], 0);
  EXPECT_EQ(gn["refused"], 0);
  EXPECT_TRUE(h["messages"].empty()) << h["messages"].dump();
  EXPECT_TRUE(g["messages"].empty()) << g["messages"].dump();
}

TEST(Netplay, TwoCopiesPlayAWholeMatchInStepAndEachSidesRecordingReplaysAlone) {
  Pair p;
  const int port = free_port();
  p.record = true;
  p.start(port, port, 8200);
  ASSERT_TRUE(p.finish(120s)) << p.host.err_text() << p.guest.err_text();
  const auto h = read_json(p.host_dir() / "end.json");
  const auto g = read_json(p.guest_dir() / "end.json");
  expect_same_match(h, g);

  // Each recording holds everything the link said to its side: it replays
  // to the same match with nobody on the other end.
  struct Side {
    const char* role;
    const char* nick;
    const char* planet;
    fs::path dir;
    const nlohmann::json& end;
    std::string address;
  } sides[] = {
      {"--host", "Alpha", "0", p.host_dir(), h, std::to_string(free_port())},
      {"--join", "Bravo", "3", p.guest_dir(), g, "127.0.0.1:" + std::to_string(free_port())},
  };
  for (const Side& s : sides) {
    SCOPED_TRACE(s.role);
    const fs::path again = p.dir.path() / ("replay" + std::string(s.role));
    auto args = side_args(s.role, s.nick, s.planet);
    args.insert(args.begin() + 6, s.address);
    args.erase(args.begin() + 3, args.begin() + 5);  // the recording has the seed
    args.back() = (s.dir / "side.rec").string();
    args.insert(args.end(), {"--frames", std::to_string(s.end["frame"].get<long long>()),
                             "--dump-state", "replay.json"});
    test::GameProcess replay;
    ASSERT_TRUE(launch(replay, again, args));
    EXPECT_EQ(replay.wait_for(60s), 0) << replay.err_text();
    EXPECT_EQ(replay.err_text().find("diverged"), std::string::npos) << replay.err_text();
    const auto r = read_json(again / "replay.json");
    EXPECT_EQ(r["frame"], s.end["frame"]);
    EXPECT_EQ(r["room"], s.end["room"]);
    EXPECT_EQ(r["state"], s.end["state"]);
    EXPECT_EQ(r["netplay"]["last"], s.end["netplay"]["last"]);
    EXPECT_EQ(r["netplay"]["match_frame"], s.end["netplay"]["match_frame"]);
  }
}

// A TCP relay that holds every chunk 50 ms +- 20 ms (in order), until cut.
class Relay {
 public:
  Relay(int to_port) : to_(to_port) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listen_, 4);
    socklen_t len = sizeof a;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { run(); });
  }
  ~Relay() {
    stop_ = true;
    thread_.join();
    ::close(listen_);
  }
  int port() const { return port_; }
  void cut() { cut_ = true; }

 private:
  struct Chunk {
    std::chrono::steady_clock::time_point due;
    std::string bytes;
  };
  void run() {
    int a = -1, b = -1;
    std::deque<Chunk> ab, ba;
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> jitter(-20, 20);
    auto last_ab = std::chrono::steady_clock::now(), last_ba = last_ab;
    const auto deadline = std::chrono::steady_clock::now() + 300s;
    while (!stop_ && std::chrono::steady_clock::now() < deadline) {
      if (cut_) {
        if (a >= 0) ::close(a);
        if (b >= 0) ::close(b);
        a = b = -1;
        std::this_thread::sleep_for(5ms);
        continue;
      }
      if (a < 0) {
        pollfd p{listen_, POLLIN, 0};
        if (::poll(&p, 1, 5) <= 0) continue;
        a = ::accept(listen_, nullptr, nullptr);
        b = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(static_cast<std::uint16_t>(to_));
        if (::connect(b, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
          ::close(a);
          ::close(b);
          a = b = -1;
        }
        continue;
      }
      pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
      ::poll(fds, 2, 1);
      const auto now = std::chrono::steady_clock::now();
      char buf[4096];
      const auto take = [&](int fd, std::deque<Chunk>& q, auto& last) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n == 0) closing_ = true;
        if (n <= 0) return;
        last = std::max(last, now + std::chrono::milliseconds(50 + jitter(rng)));
        q.push_back({last, std::string(buf, static_cast<std::size_t>(n))});
      };
      if (fds[0].revents & (POLLIN | POLLHUP)) take(a, ab, last_ab);
      if (fds[1].revents & (POLLIN | POLLHUP)) take(b, ba, last_ba);
      for (auto* q : {&ab, &ba}) {
        const int out = q == &ab ? b : a;
        while (!q->empty() && q->front().due <= now) {
          ::send(out, q->front().bytes.data(), q->front().bytes.size(), MSG_NOSIGNAL);
          q->pop_front();
        }
      }
      // One side closed: what was on its way still arrives, then the other
      // side is closed too.
      if (closing_ && ab.empty() && ba.empty()) cut_ = true;
    }
    if (a >= 0) ::close(a);
    if (b >= 0) ::close(b);
  }
  int listen_ = -1, port_ = 0, to_ = 0;
  std::atomic<bool> stop_{false}, cut_{false};
  bool closing_ = false;
  std::thread thread_;
};

TEST(Netplay, ThroughASlowJitteryRelayTheMatchStillCompletesInStep) {
  Pair p;
  const int port = free_port();
  Relay relay(port);
  p.start(port, relay.port(), 8200);
  ASSERT_TRUE(p.finish(280s)) << p.host.err_text() << p.guest.err_text();
  const auto h = read_json(p.host_dir() / "end.json");
  expect_same_match(h, read_json(p.guest_dir() / "end.json"));
  // The delay was chosen from the round trip the relay makes.
  EXPECT_GE(h["netplay"]["delay"].get<int>(), 6);
}

TEST(Netplay, ACutLinkEndsTheMatchForBothWithTheMessage) {
  Pair p;
  const int port = free_port();
  Relay relay(port);
  p.start(port, relay.port(), 3000);
  ASSERT_TRUE(appears(p.host_dir() / "playing.json", 60s));
  relay.cut();
  ASSERT_TRUE(p.finish(60s)) << p.host.err_text() << p.guest.err_text();
  for (const fs::path& d : {p.host_dir(), p.guest_dir()}) {
    const auto j = read_json(d / "end.json");
    ASSERT_TRUE(j.contains("messages")) << d;
    EXPECT_EQ(j["messages"], nlohmann::json::array({std::string(kBtDisconnected)})) << d;
    // The link object's own screen, as on any lost connection.
    EXPECT_EQ(j["room"], "rm_bt_set") << d;
  }
}

TEST(Netplay, ASilentPeerHoldsTheMatchWithANoticeUntilItSpeaksAgain) {
  Pair p;
  const int port = free_port();
  p.start(port, port, 9000);
  ASSERT_TRUE(appears(p.guest_dir() / "playing.json", 60s));
  p.guest.signal(SIGSTOP);
  std::this_thread::sleep_for(4500ms);
  p.guest.signal(SIGCONT);
  ASSERT_TRUE(p.finish(120s)) << p.host.err_text() << p.guest.err_text();
  const auto h = read_json(p.host_dir() / "end.json");
  ASSERT_TRUE(h.contains("messages"));
  ASSERT_EQ(h["messages"].size(), 1u) << h.dump();
  EXPECT_NE(h["messages"][0].get<std::string>().find("not responding"), std::string::npos);
  // The notice went away by itself and the match went on in step to its end.
  EXPECT_TRUE(h["dialogs_open"].empty());
  EXPECT_EQ(h["netplay"]["refused"], 0);
  EXPECT_TRUE(h["netplay"].contains("last"));
}

// Listening on the port, as the kernel's socket table has it: asking by
// connecting would itself be a join.
bool listening(int port) {
  char want[8];
  std::snprintf(want, sizeof want, ":%04X", port);
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream f(table);
    std::string line;
    std::getline(f, line);
    while (std::getline(f, line)) {
      std::istringstream in(line);
      std::string slot, local, remote, state;
      in >> slot >> local >> remote >> state;
      if (state == "0A" && local.ends_with(want)) return true;
    }
  }
  return false;
}

// The error a plain connect to the loopback port meets, 0 when it connects.
int connect_error(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  const int err = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 ? 0 : errno;
  ::close(fd);
  return err;
}

// One copy of the game with its script, headless or on the real clock (a
// headless link screen waits for the peer, so a side that is alone or ready
// runs no frames of its script there).
struct Copy {
  fs::path dir;
  test::GameProcess game;
  void start(const fs::path& d, const std::string& role, const std::string& nick,
             const std::string& planet, const std::string& address, bool headless,
             const std::string& keys) {
    dir = d;
    write(dir / "s.txt", in_frame_order(keys));
    auto args = side_args(role, nick, planet);
    args.insert(args.begin() + 6, address);
    if (!headless) args.erase(args.begin());
    ASSERT_TRUE(launch(game, dir, args));
  }
  nlohmann::json at(const std::string& name) const { return read_json(dir / name); }
  void stop() {
    game.signal(SIGTERM);
    game.wait_for(10s);
  }
};

bool has_netplay(const nlohmann::json& j) {
  return j.contains("netplay");
}

// The link screens' own controls, all at once on their own ports: back on
// the host's waiting screen (each back key), READY and CANCEL seen across the
// link, and the question that leaves a running match, answered no and yes.
TEST(Netplay, TheLinkScreensBackReadyCancelAndLeaveDoWhatTheySayOnBothSides) {
  test::TempDir dir;
  const fs::path root = dir.path();

  // Back, before anyone joined: on the real clock, since a headless host
  // alone runs no frames.
  struct Back {
    const char* key;
    int port;
    Copy host;
  } backs[] = {{"Escape", free_port(), {}}, {"Backspace", free_port(), {}}};
  for (Back& b : backs)
    b.host.start(root / ("back_" + std::string(b.key)), "--host", "Alpha", "0",
                 std::to_string(b.port), false,
                 "30 dump waiting.json\n120 key_down " + std::string(b.key) + "\n122 key_up " +
                     b.key + "\n180 dump back.json\n3600 quit\n");

  // READY and CANCEL, on the real clock too (a ready side waits headless):
  // 90 frames between a press and the other side's dump.
  const int ready_port = free_port();
  Copy rhost, rguest;
  rhost.start(root / "ready_host", "--host", "Alpha", "0", std::to_string(ready_port), false,
              "120 dump 1.json\n240 dump 2.json\n270 key_down Enter\n272 key_up Enter\n"
              "360 dump 3.json\n480 dump 4.json\n3600 quit\n");
  rguest.start(root / "ready_guest", "--join", "Bravo", "3",
               "127.0.0.1:" + std::to_string(ready_port), false,
               "30 key_down Enter\n32 key_up Enter\n120 dump 1.json\n150 key_down Enter\n"
               "152 key_up Enter\n240 dump 2.json\n360 dump 3.json\n390 key_down Enter\n"
               "392 key_up Enter\n480 dump 4.json\n3600 quit\n");

  // Leaving a running match: headless, both ready at once; the host asks at
  // 410 and says no, asks again at 700 and says yes.
  const int leave_port = free_port();
  Copy lhost, lguest;
  const std::string dumps = "400 dump a.json\n420 dump q.json\n600 dump b.json\n800 dump c.json\n";
  lhost.start(root / "leave_host", "--host", "Alpha", "0", std::to_string(leave_port), true,
              "20 key_down Enter\n22 key_up Enter\n" + dumps +
                  "410 key_down Escape\n412 key_up Escape\n450 answer no\n"
                  "700 key_down Escape\n702 key_up Escape\n720 answer yes\n900 quit\n");
  lguest.start(root / "leave_guest", "--join", "Bravo", "3",
               "127.0.0.1:" + std::to_string(leave_port), true,
               "20 key_down Enter\n22 key_up Enter\n" + dumps + "900 quit\n");

  // 90 frames before the key: each host is still waiting now.
  for (Back& b : backs) {
    SCOPED_TRACE(b.key);
    ASSERT_TRUE(appears(b.host.dir / "waiting.json", 30s)) << b.host.game.err_text();
    EXPECT_TRUE(listening(b.port));
  }
  for (Back& b : backs) {
    SCOPED_TRACE(b.key);
    ASSERT_TRUE(appears(b.host.dir / "back.json", 30s)) << b.host.game.err_text();
    const auto w = b.host.at("waiting.json");
    EXPECT_EQ(w["room"], "rm_bt_server");
    ASSERT_TRUE(has_netplay(w));
    EXPECT_EQ(w["netplay"]["peer_nick"], "");
    const auto j = b.host.at("back.json");
    EXPECT_EQ(j["room"], "rm_lobby");
    EXPECT_FALSE(has_netplay(j)) << j.dump();
    EXPECT_TRUE(j["messages"].empty()) << j["messages"].dump();
    // Long before its quit line, nothing listens where it waited.
    EXPECT_FALSE(listening(b.port));
    EXPECT_EQ(connect_error(b.port), ECONNREFUSED);
    b.host.stop();
  }

  {
    SCOPED_TRACE("ready");
    ASSERT_TRUE(appears(rhost.dir / "4.json", 60s)) << rhost.game.err_text();
    ASSERT_TRUE(appears(rguest.dir / "4.json", 30s)) << rguest.game.err_text();
    rhost.stop();
    rguest.stop();
    // Each step as the host and the guest see it: own ready, the other's,
    // and the screen still the link screen until both were ready.
    struct Step {
      const char* dump;
      bool host_ready, guest_ready;
    } steps[] = {{"1.json", false, true}, {"2.json", false, false}, {"3.json", true, false}};
    for (const Step& s : steps) {
      SCOPED_TRACE(s.dump);
      const auto h = rhost.at(s.dump), g = rguest.at(s.dump);
      ASSERT_TRUE(has_netplay(h) && has_netplay(g)) << h.dump() << g.dump();
      EXPECT_EQ(h["room"], "rm_bt_server");
      EXPECT_EQ(g["room"], "rm_bt_client");
      EXPECT_EQ(h["netplay"]["peer_nick"], "Bravo");
      EXPECT_EQ(g["netplay"]["peer_nick"], "Alpha");
      EXPECT_EQ(h["netplay"]["ready"], s.host_ready);
      EXPECT_EQ(h["netplay"]["peer_ready"], s.guest_ready);
      EXPECT_EQ(g["netplay"]["ready"], s.guest_ready);
      EXPECT_EQ(g["netplay"]["peer_ready"], s.host_ready);
      EXPECT_EQ(h["netplay"]["phase"], "lobby");
      EXPECT_EQ(g["netplay"]["phase"], "lobby");
    }
    for (const Copy* c : {&rhost, &rguest}) {
      const auto j = c->at("4.json");
      EXPECT_EQ(j["room"], "rm_ingame") << c->dir;
      EXPECT_EQ(j["netplay"]["phase"], "match") << c->dir;
      EXPECT_GT(j["netplay"]["match_frame"].get<long long>(), 0) << c->dir;
      EXPECT_TRUE(j["messages"].empty()) << c->dir << j["messages"].dump();
    }
  }

  {
    SCOPED_TRACE("leave");
    ASSERT_TRUE(appears(lhost.dir / "c.json", 60s)) << lhost.game.err_text();
    ASSERT_TRUE(appears(lguest.dir / "c.json", 30s)) << lguest.game.err_text();
    EXPECT_EQ(lhost.game.wait_for(30s), 0) << lhost.game.err_text();
    EXPECT_EQ(lguest.game.wait_for(30s), 0) << lguest.game.err_text();
    const std::string leave(kLinkTexts.net_leave.en);
    const auto hq = lhost.at("q.json"), gq = lguest.at("q.json");
    // Only the one who pressed is asked; the other plays on.
    EXPECT_EQ(hq["dialogs_open"], nlohmann::json::array({{{"kind", "question"}, {"text", leave}}}));
    EXPECT_TRUE(gq["dialogs_open"].empty()) << gq.dump();
    for (const Copy* c : {&lhost, &lguest}) {
      SCOPED_TRACE(c->dir.filename().string());
      const auto a = c->at("a.json"), q = c->at("q.json"), b = c->at("b.json");
      for (const auto* j : {&a, &q, &b}) {
        ASSERT_TRUE(has_netplay(*j)) << j->dump();
        const auto& n = (*j)["netplay"];
        EXPECT_EQ((*j)["room"], "rm_ingame");
        EXPECT_EQ(n["phase"], "match");
        EXPECT_EQ(n["refused"], 0);
        EXPECT_FALSE(n["held"].get<bool>());
        // Every frame but the last `delay` compared with the peer and equal.
        EXPECT_GE(n["checks_matched"].get<long long>(),
                  n["match_frame"].get<long long>() - n["delay"].get<long long>());
      }
      // The question and the no held nothing up: a match frame every frame.
      EXPECT_EQ(q["netplay"]["match_frame"].get<long long>() -
                    a["netplay"]["match_frame"].get<long long>(),
                20);
      EXPECT_EQ(b["netplay"]["match_frame"].get<long long>() -
                    a["netplay"]["match_frame"].get<long long>(),
                200);
      EXPECT_TRUE(b["dialogs_open"].empty()) << b.dump();
    }
    EXPECT_EQ(lhost.at("b.json")["messages"], nlohmann::json::array({leave}));
    EXPECT_TRUE(lguest.at("b.json")["messages"].empty());

    // Yes: the leaver is in the lobby with the link closed, the other side
    // on the link object's screen with the lost-link message.
    const auto hc = lhost.at("c.json"), gc = lguest.at("c.json");
    EXPECT_EQ(hc["room"], "rm_lobby");
    EXPECT_FALSE(has_netplay(hc));
    EXPECT_EQ(hc["messages"], nlohmann::json::array({leave, leave}));
    EXPECT_EQ(gc["room"], "rm_bt_set");
    EXPECT_FALSE(has_netplay(gc));
    EXPECT_EQ(gc["messages"], nlohmann::json::array({std::string(kBtDisconnected)}));
    EXPECT_EQ(
        gc["dialogs_open"],
        nlohmann::json::array({{{"kind", "message"}, {"text", std::string(kBtDisconnected)}}}));
  }
}

// "Leave the match?" still open when the match is over, by a lost link or
// by the final whistle, goes with the match: nothing is left to leave.
TEST(Netplay, ALeaveQuestionStillOpenWhenTheMatchEndsGoesWithIt) {
  test::TempDir dir;
  const std::string ready = "20 key_down Enter\n22 key_up Enter\n";
  const std::string ask = "key_down Escape\n";
  struct Case {
    const char* name;
    std::string host_keys, guest_keys;
    const char* guest_room;  // where the guest is when it dumps
  } cases[] = {
      // The two sides' frames agree only to a few, so each step leaves room.
      {"lost link", ready + "600 quit\n", ready + "400 " + ask + "800 dump a.json\n", "rm_bt_set"},
      {"final whistle", ready, ready + "6900 " + ask + "8400 dump a.json\n", "rm_bt_client"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int port = free_port();
    Copy host, guest;
    host.start(dir.path() / c.name / "host", "--host", "Alpha", "0", std::to_string(port), true,
               c.host_keys);
    guest.start(dir.path() / c.name / "guest", "--join", "Bravo", "3",
                "127.0.0.1:" + std::to_string(port), true, c.guest_keys);
    ASSERT_TRUE(appears(guest.dir / "a.json", 120s)) << guest.game.err_text();
    host.stop();
    guest.stop();
    const auto a = guest.at("a.json");
    EXPECT_EQ(a["room"], c.guest_room);
    for (const auto& d : a["dialogs_open"]) EXPECT_NE(d["kind"], "question") << a.dump();
  }
}

// This test as the guest, through the real link layer.
class FakeGuest {
 public:
  explicit FakeGuest(int port) {
    LinkConfig c;
    c.listen_ports = {0};
    link_.configure(c);
    link_.set_sink([this](AsyncEvent e) { events_.push_back(std::move(e)); });
    link_.request_enable();
    link_.set_service_uuid(kLinkUuid);
    address_ = "127.0.0.1:" + std::to_string(port);
  }
  void send(const net::Message& m) { send_raw(net::encode(m)); }
  void send_raw(const std::string& bytes) {
    LinkMessage msg(Link::kMaxMessage);
    ASSERT_TRUE(msg.put_bytes(bytes));
    ASSERT_TRUE(link_.send(msg));
  }
  // Pumps the link until `pred` holds for a received message (answering
  // round-trip probes on the way); false after the time limit.
  template <class Pred>
  bool until(Pred pred, std::chrono::milliseconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (!link_.connected() && !connecting_) connecting_ = link_.connect(address_);
      link_.poll();
      while (!events_.empty()) {
        AsyncEvent e = std::move(events_.front());
        events_.pop_front();
        if (e.what == link_event::kConnectFailed) connecting_ = false;
        if (e.what == link_event::kConnected) connecting_ = false;
        if (e.what != link_event::kMessage) {
          if (pred(e, std::optional<net::Message>{})) return true;
          continue;
        }
        auto d = net::decode(e.text);
        if (d.message)
          if (const auto* p = std::get_if<net::Ping>(&*d.message)) send(net::Pong{p->token});
        if (pred(e, d.message)) return true;
      }
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }

 private:
  Link link_;
  std::deque<AsyncEvent> events_;
  std::string address_;
  bool connecting_ = false;
};

// "--host" with no port listens where "--join 127.0.0.1" looks: 8480.
TEST(Netplay, AHostWithoutAPortListensWhereAJoinLooksByDefault) {
  constexpr int kDefaultPort = 8480;
  {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(kDefaultPort);
    const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    if (!free) GTEST_SKIP() << "something else holds port " << kDefaultPort;
  }
  test::TempDir dir;
  write(dir.path() / "s.txt", "100000 quit\n");
  test::GameProcess host;
  ASSERT_TRUE(launch(host, dir.path(), side_args("--host", "Alpha", "0")));
  FakeGuest guest(kDefaultPort);
  EXPECT_TRUE(
      guest.until([](const AsyncEvent& e, auto) { return e.what == link_event::kConnected; }));
  host.signal(SIGTERM);
  EXPECT_EQ(host.wait_for(10s), 128 + SIGTERM);
}

TEST(Netplay, AHostRefusesBrokenMessagesAndStopsTheMatchOnAFalseCheck) {
  test::TempDir dir;
  const int port = free_port();
  write(dir.path() / "s.txt",
        "20 key_down Enter\n22 key_up Enter\n2000 dump end.json\n2001 quit\n");
  auto args = side_args("--host", "Alpha", "0");
  args.insert(args.begin() + 6, std::to_string(port));
  test::GameProcess host;
  ASSERT_TRUE(launch(host, dir.path(), args));

  FakeGuest guest(port);
  ASSERT_TRUE(
      guest.until([](const AsyncEvent& e, auto) { return e.what == link_event::kConnected; }));
  net::Hello me;
  me.kind = 2;
  me.nick = "Mallory";
  me.tutorial_done = true;
  guest.send(me);
  guest.send(net::Ready{true});
  std::optional<net::Start> start;
  ASSERT_TRUE(guest.until([&](const AsyncEvent&, const std::optional<net::Message>& m) {
    if (m && std::holds_alternative<net::Start>(*m)) start = std::get<net::Start>(*m);
    return start.has_value();
  }));
  const auto d = static_cast<std::uint32_t>(start->delay);
  // Broken in four ways: too long, of another version, out of order, no number.
  guest.send_raw(net::encode(me) + std::string(80, 'x'));
  net::Hello other = me;
  other.version = net::kVersion + 1;
  guest.send(other);
  guest.send(net::Input{d + 5, SteerCmd{}, 5, 1});
  std::string nan_input = net::encode(net::Input{d + 1, SteerCmd{}, 1, 1});
  nan_input.replace(9, 8, std::string("\0\0\0\0\0\0\xf8\x7f", 8));
  guest.send_raw(nan_input);
  // Then a well-formed command whose check cannot be the host's.
  guest.send(net::Input{d + 1, SteerCmd{}, 1, 0xBAD});
  std::optional<net::Desync> told;
  ASSERT_TRUE(guest.until([&](const AsyncEvent&, const std::optional<net::Message>& m) {
    if (m && std::holds_alternative<net::Desync>(*m)) told = std::get<net::Desync>(*m);
    return told.has_value();
  }));
  EXPECT_EQ(told->frame, 1u);
  EXPECT_EQ(host.wait_for(60s), 0) << host.err_text();
  const auto j = read_json(dir.path() / "end.json");
  EXPECT_EQ(j["room"], "rm_bt_server");
  EXPECT_EQ(j["netplay"]["refused"], 4);
  ASSERT_EQ(j["messages"].size(), 1u) << j.dump();
  EXPECT_NE(j["messages"][0].get<std::string>().find("out of step"), std::string::npos);
  EXPECT_NE(host.err_text().find("refused"), std::string::npos);
}

}  // namespace
}  // namespace ok

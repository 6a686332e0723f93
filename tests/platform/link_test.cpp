// The two-device link over loopback TCP: message buffers, the handshake
// between two links and against a raw socket that does not follow the
// protocol, dropped frames, one peer at a time, disconnection and discovery.
#include "platform/link.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace ok {
namespace {

// Drives links by hand: a link sends, receives and reports when it is polled, so a test pumps
// every end it owns until an expected event shows up. TestLink wraps a link and records its
// events, and RawPeer is a plain socket that can send correct or broken frames to it. On the wire
// a frame is a type byte, a two-byte length with the high byte first, and the payload. A hello
// must come first and name the same service UUID before a peer counts as connected; after that,
// messages may flow. Most tests share the UUID below.
constexpr std::string_view kUuid = "670D03EE-8283-48CE-ABC4-4964A1F7EF67";

// --- message buffers ---

TEST(LinkMessage, ValuesFitTheCapacityOrAreRefusedWhole) {
  // A double takes 8 bytes, and a string its characters plus a terminating zero. A refused put
  // leaves the buffer as it was, so the shorter string still fits afterwards.
  LinkMessage m(20);
  EXPECT_TRUE(m.put_double(3));
  EXPECT_TRUE(m.put_string("Nova7"));  // 8 + 6
  EXPECT_FALSE(m.put_double(1));       // 14 + 8 > 20
  EXPECT_EQ(m.bytes().size(), 14u);
  EXPECT_FALSE(m.put_string("abcdef"));  // 14 + 7 > 20
  EXPECT_TRUE(m.put_string("abcde"));    // exactly 20
  EXPECT_EQ(m.bytes().size(), 20u);
  // A zero byte inside a string would end it early for the reader, so it is refused although 40
  // bytes are plenty.
  EXPECT_FALSE(LinkMessage(40).put_string(std::string("a\0b", 3)));

  LinkReader r(m.bytes());
  EXPECT_EQ(r.get_double(), 3.0);
  EXPECT_EQ(r.get_string(8), "Nova7");
  EXPECT_EQ(r.get_string(8), "abcde");
  EXPECT_TRUE(r.at_end());
  EXPECT_FALSE(r.get_double());
}

TEST(LinkMessage, DoublesAreLittleEndianIeee) {
  LinkMessage m(8);
  ASSERT_TRUE(m.put_double(1.0));  // 0x3FF0000000000000
  // The length is passed because the literal begins with zero bytes. The sign and exponent, 3F F0,
  // come last.
  EXPECT_EQ(m.bytes(), std::string("\0\0\0\0\0\0\xf0\x3f", 8));
  LinkMessage n(8);
  ASSERT_TRUE(n.put_double(-0.5));
  EXPECT_EQ(LinkReader(n.bytes()).get_double(), -0.5);
}

// Failed reads give an empty optional: 7 bytes are one short of a double, the second string has no
// terminator, and the 11 characters of the third exceed the limit of 8 even though its terminator
// is there.
TEST(LinkReader, NeverReadsPastTheEnd) {
  const std::string seven(7, '\x01');
  EXPECT_FALSE(LinkReader(seven).get_double());
  EXPECT_FALSE(LinkReader("no terminator").get_string(64));
  EXPECT_FALSE(LinkReader(std::string("toolongname\0", 12)).get_string(8));
  LinkReader empty("");
  EXPECT_FALSE(empty.get_string(8));
  EXPECT_TRUE(empty.at_end());
}

// The form is 8-4-4-4-12 hex digits in either case. The bad ones are empty, without dashes, one
// digit short, with a G, and with a plus in place of a dash.
TEST(LinkUuid, Form) {
  EXPECT_TRUE(valid_link_uuid(kUuid));
  EXPECT_TRUE(valid_link_uuid("670d03ee-8283-48ce-abc4-4964a1f7ef67"));
  for (const char* bad :
       {"", "670D03EE828348CEABC44964A1F7EF67", "670D03EE-8283-48CE-ABC4-4964A1F7EF6",
        "670D03EE-8283-48CE-ABC4-4964A1F7EF6G", "670D03EE-8283-48CE-ABC4+4964A1F7EF67"})
    EXPECT_FALSE(valid_link_uuid(bad)) << bad;
}

// --- connections ---

/// A link with its own event list, listening on a free loopback port.
struct TestLink {
  // Port 0 gives each link a free port, so several can live side by side. Listening needs both the
  // enable request and the service UUID, so it is checked after the two.
  explicit TestLink(std::string name, int handshake_ms = 3000) {
    LinkConfig c;
    c.listen_ports = {0};
    c.name = std::move(name);
    c.handshake_ms = handshake_ms;
    link.configure(c);
    // The sink holds `this`, so a TestLink must stay where it was built and not be copied or
    // moved.
    link.set_sink([this](AsyncEvent e) { events.push_back(std::move(e)); });
    link.request_enable();
    EXPECT_TRUE(link.set_service_uuid(kUuid));
    EXPECT_TRUE(link.listening());
  }
  int count(std::string_view what) const {
    int n = 0;
    for (const AsyncEvent& e : events) n += e.what == what;
    return n;
  }
  // Gives the raw payloads in order of arrival; a LinkReader takes them apart.
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const AsyncEvent& e : events)
      if (e.what == link_event::kMessage) out.push_back(e.text);
    return out;
  }
  // Works only while the link listens: otherwise the address is empty and stoi throws.
  int port() const { return std::stoi(link.address().substr(link.address().rfind(':') + 1)); }

  Link link;
  std::vector<AsyncEvent> events;
};

/// Polls every link until `done` holds or two seconds pass.
bool pump(std::initializer_list<TestLink*> links, const std::function<bool()>& done,
          int ms = 2000) {
  // The condition is tested after each round and once more at the deadline. Passing one that stays
  // false turns this into a plain wait with polling, which tests use to show that nothing more
  // happens.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    for (TestLink* l : links) l->link.poll();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

/// A peer made of a bare socket, which says exactly what a test tells it.
class RawPeer {
 public:
  explicit RawPeer(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The kernel completes this connection on behalf of a listening socket, so it succeeds before
    // the link has been polled. It says nothing about the handshake.
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~RawPeer() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool connected() const { return connected_; }
  void send_raw(std::string_view bytes) {
    // A fatal assertion in a helper leaves only the helper; the test itself runs on.
    ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
  }
  static std::string frame(char type, std::string_view payload) {
    std::string f(1, type);
    // The length goes high byte first: a payload of 300 bytes gives 0x01 0x2C.
    f.push_back(static_cast<char>(payload.size() >> 8));
    f.push_back(static_cast<char>(payload.size() & 0xff));
    return f.append(payload);
  }
  void hello(std::string_view uuid = kUuid, std::string_view name = "raw peer") {
    // The payload is three parts split by newlines: magic, service UUID and name. The name ends
    // with the frame, not with a newline.
    send_raw(frame('H', "OKLINK/1\n" + std::string(uuid) + "\n" + std::string(name)));
  }
  /// What arrived within `ms` (pumping `l` meanwhile); stops early at EOF.
  std::string read_for(TestLink& l, int ms) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      // The link runs on this same thread, so without this poll it could neither answer nor hang
      // up while we wait.
      l.link.poll();
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 1) > 0) {
        char buf[512];
        const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        // An error such as a reset counts as the end too, since either way the link has dropped
        // us.
        if (n <= 0) {
          eof_ = true;
          break;
        }
        got.append(buf, static_cast<std::size_t>(n));
      }
    }
    return got;
  }
  bool eof() const { return eof_; }
  void close() {
    ::close(fd_);
    // Keeps the destructor from closing the same descriptor number again.
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  bool connected_ = false, eof_ = false;
};

TEST(Link, TwoLinksShakeHandsAndTalkBothWays) {
  TestLink a("Alpha"), b("Beta");
  EXPECT_NE(a.link.address(), b.link.address());
  ASSERT_TRUE(b.link.connect(a.link.address()));
  ASSERT_TRUE(pump({&a, &b}, [&] { return a.count("connected") && b.count("connected"); }));
  // The end that accepted is the server side and the end that called is the client side.
  EXPECT_TRUE(a.link.server_side());
  EXPECT_TRUE(b.link.client_side());
  EXPECT_EQ(a.link.peer_name(), "Beta");
  EXPECT_EQ(b.link.peer_name(), "Alpha");
  EXPECT_EQ(a.events.front().text, "Beta");

  LinkMessage to_a(20), to_b(40);
  ASSERT_TRUE(to_a.put_double(4) && to_a.put_string("Beta1"));
  ASSERT_TRUE(to_b.put_double(2) && to_b.put_string("Alpha1") && to_b.put_double(1) &&
              to_b.put_double(0));
  EXPECT_TRUE(b.link.send(to_a));
  EXPECT_TRUE(a.link.send(to_b));
  ASSERT_TRUE(pump({&a, &b}, [&] { return a.count("message") && b.count("message"); }));
  EXPECT_EQ(a.messages(), std::vector<std::string>{to_a.bytes()});
  EXPECT_EQ(b.messages(), std::vector<std::string>{to_b.bytes()});

  // Our own disconnect tells only the other end.
  b.link.disconnect_client();
  // The state changes at once, without another poll.
  EXPECT_FALSE(b.link.connected());
  ASSERT_TRUE(pump({&a, &b}, [&] { return a.count("disconnected") == 1; }));
  EXPECT_FALSE(a.link.connected());
  EXPECT_EQ(b.count("disconnected"), 0);
  // The listener takes the next caller.
  ASSERT_TRUE(b.link.connect(a.link.address()));
  EXPECT_TRUE(pump({&a, &b}, [&] { return a.count("connected") == 2; }));
}

TEST(Link, TwoProcessesTalk) {
  TestLink a("Parent");
  const std::string addr = a.link.address();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The other device: connect, say hello, answer the parent's message with
    // its reverse, then leave.
    int code = 1;
    {
      // The inner scope closes this link before _exit, which runs no destructors. _exit also keeps
      // the child from going on as a second copy of the test program.
      TestLink b("Child");
      if (b.link.connect(addr) && pump(
                                      {&b}, [&] { return b.count("message") == 1; }, 3000)) {
        std::string back = LinkReader(b.messages()[0]).get_string(64).value_or("");
        std::reverse(back.begin(), back.end());
        LinkMessage m(64);
        if (m.put_string(back) && b.link.send(m)) code = 0;
        // Keeps polling for 100 ms after the answer before the link is closed.
        pump(
            {&b}, [] { return false; }, 100);
      }
    }
    ::_exit(code);
  }
  ASSERT_TRUE(pump(
      {&a}, [&] { return a.link.connected(); }, 3000));
  EXPECT_EQ(a.link.peer_name(), "Child");
  LinkMessage m(64);
  ASSERT_TRUE(m.put_string("Nova7"));
  ASSERT_TRUE(a.link.send(m));
  // Waits for the disconnect and not for the message, because the child leaves after answering. By
  // then its one message must have been delivered.
  ASSERT_TRUE(pump(
      {&a}, [&] { return a.count("disconnected") == 1; }, 3000));
  ASSERT_EQ(a.messages().size(), 1u);
  EXPECT_EQ(LinkReader(a.messages()[0]).get_string(64), "7avoN");
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  // The child's code becomes 0 only after it received the message and its own send was accepted.
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Link, SendNeedsAConnectedPeerAndAFittingMessage) {
  TestLink a("Alpha");
  LinkMessage m(8);
  ASSERT_TRUE(m.put_double(1));
  EXPECT_FALSE(a.link.send(m));
  RawPeer p(a.port());
  p.hello();
  ASSERT_TRUE(pump({&a}, [&] { return a.link.connected(); }));
  EXPECT_FALSE(a.link.send(LinkMessage(8)));  // empty
  // The terminator makes the difference: kMaxMessage characters plus one zero byte are one byte
  // more than a link accepts.
  LinkMessage big(Link::kMaxMessage + 1);
  ASSERT_TRUE(big.put_string(std::string(Link::kMaxMessage, 'x')));
  EXPECT_FALSE(a.link.send(big));
  EXPECT_TRUE(a.link.send(m));
}

TEST(Link, PeersThatDoNotProveThemselvesNeverCount) {
  struct Case {
    const char* what;
    std::function<void(RawPeer&)> say;
  };
  const std::string other_uuid = "00000000-0000-0000-0000-000000000000";
  // Each peer breaks one rule of the handshake. The oversized frame announces 0xFFFF = 65535
  // bytes. Plain text is read as a frame as well: type 'G', then 'E' and 'T' as the length 0x4554,
  // which is 17748.
  const Case cases[] = {
      {"another service", [&](RawPeer& p) { p.hello(other_uuid); }},
      {"wrong magic",
       [](RawPeer& p) { p.send_raw(RawPeer::frame('H', "HELLO\n" + std::string(kUuid) + "\nx")); }},
      {"empty name", [](RawPeer& p) { p.hello(kUuid, ""); }},
      {"control bytes in the name",
       [](RawPeer& p) {
         p.hello(kUuid,
                 "a\x01"
                 "b");
       }},
      {"name too long", [](RawPeer& p) { p.hello(kUuid, std::string(Link::kMaxName + 1, 'n')); }},
      {"message before hello", [](RawPeer& p) { p.send_raw(RawPeer::frame('M', "hi")); }},
      {"oversized first frame", [](RawPeer& p) { p.send_raw(std::string("H\xff\xff", 3)); }},
      {"plain text", [](RawPeer& p) { p.send_raw("GET / HTTP/1.1\r\n\r\n"); }},
  };
  // One link serves all the cases, so each rejected peer must also free the place for the next.
  TestLink a("Alpha");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawPeer p(a.port());
    ASSERT_TRUE(p.connected());
    c.say(p);
    // Returns as soon as the link hangs up. The wait of 1000 ms is shorter than the handshake time
    // of 3000 ms, so a pass shows that the peer was rejected for what it said and not for being
    // slow.
    const std::string reply = p.read_for(a, 1000);
    EXPECT_TRUE(p.eof());
    EXPECT_EQ(reply, "");  // our hello is not given away
    EXPECT_FALSE(a.link.connected());
  }
  EXPECT_TRUE(a.events.empty());
}

TEST(Link, SilentCallerIsDroppedAfterTheHandshakeTime) {
  TestLink a("Alpha", 200);
  RawPeer p(a.port());
  p.read_for(a, 1500);
  EXPECT_TRUE(p.eof());
  // The slot is free again.
  RawPeer q(a.port());
  q.hello();
  EXPECT_TRUE(pump({&a}, [&] { return a.link.connected(); }));
}

TEST(Link, BadFramesAreDroppedAndTheLinkGoesOn) {
  TestLink a("Alpha");
  RawPeer p(a.port());
  p.hello(kUuid, "Raw");
  const std::string hello = p.read_for(a, 300);
  EXPECT_EQ(hello, RawPeer::frame('H', "OKLINK/1\n" + std::string(kUuid) + "\nAlpha"));
  ASSERT_EQ(a.count("connected"), 1);
  EXPECT_EQ(a.link.peer_name(), "Raw");

  // The link has to skip exactly this payload. Otherwise it would look for the next frame header
  // among the 'z' bytes and lose "first" as well.
  std::string oversized("M\x04\x00", 3);  // 1024 bytes: longer than any message
  oversized.append(1024, 'z');
  p.send_raw(oversized);
  p.send_raw(RawPeer::frame('M', "first"));
  // An unknown type, an empty message and a second hello are all ignored. The last one must not
  // change the peer's name, which is checked at the end.
  p.send_raw(RawPeer::frame('Q', "unknown kind"));
  p.send_raw(RawPeer::frame('M', ""));
  p.send_raw(RawPeer::frame('H', "OKLINK/1\n" + std::string(kUuid) + "\nAgain"));
  // A payload of exactly kMaxMessage bytes is still valid.
  p.send_raw(RawPeer::frame('M', std::string(Link::kMaxMessage, 'm')));
  // A frame split across writes still arrives whole.
  const std::string last = RawPeer::frame('M', "last");
  // The cut falls inside the header, after the type and the first length byte. Polling in between
  // makes the link keep the incomplete header until the rest comes.
  p.send_raw(last.substr(0, 2));
  p.read_for(a, 50);
  p.send_raw(last.substr(2));
  ASSERT_TRUE(pump({&a}, [&] { return a.count("message") == 3; }));
  EXPECT_EQ(a.messages(),
            (std::vector<std::string>{"first", std::string(Link::kMaxMessage, 'm'), "last"}));
  EXPECT_EQ(a.link.peer_name(), "Raw");
  EXPECT_TRUE(a.link.connected());
}

TEST(Link, AFloodIsHandedOnAFewAtATimeWithNothingLost) {
  TestLink a("Alpha");
  RawPeer p(a.port());
  p.hello();
  ASSERT_TRUE(pump({&a}, [&] { return a.link.connected(); }));
  std::string flood;
  for (int i = 0; i < 200; ++i) flood += RawPeer::frame('M', "m" + std::to_string(i));
  p.send_raw(flood);
  // Gives the flood time to reach the link's socket, so that the single poll below has more
  // waiting than it may hand on.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::size_t before = a.events.size();
  a.link.poll();
  // One poll hands on at most kMaxMessagesPerPoll messages, and the rest stay for later polls in
  // their order.
  EXPECT_LE(a.events.size() - before, static_cast<std::size_t>(Link::kMaxMessagesPerPoll));
  ASSERT_TRUE(pump({&a}, [&] { return a.count("message") == 200; }));
  const auto got = a.messages();
  EXPECT_EQ(got.front(), "m0");
  EXPECT_EQ(got.back(), "m199");
}

TEST(Link, OnePeerAtATime) {
  TestLink a("Alpha");
  RawPeer first(a.port());
  first.hello();
  ASSERT_TRUE(pump({&a}, [&] { return a.link.connected(); }));
  RawPeer second(a.port());
  second.hello();
  // The second caller's hello is correct, so it is turned away only because the place is taken.
  second.read_for(a, 500);
  EXPECT_TRUE(second.eof());
  EXPECT_EQ(a.count("connected"), 1);
  EXPECT_TRUE(a.link.connected());
}

TEST(Link, LostPeerIsReportedOnceMessagesBeforeItCount) {
  TestLink a("Alpha");
  RawPeer p(a.port());
  p.hello();
  // Hello, message and close are all sent before the link is polled once, so it must work through
  // what was received before it reports the loss.
  p.send_raw(RawPeer::frame('M', "bye"));
  p.close();
  ASSERT_TRUE(pump({&a}, [&] { return a.count("disconnected") == 1; }));
  EXPECT_EQ(a.messages(), std::vector<std::string>{"bye"});
  EXPECT_FALSE(a.link.connected());
  pump(
      {&a}, [] { return false; }, 100);
  EXPECT_EQ(a.count("disconnected"), 1);
}

TEST(Link, ConnectTakesOnlyLoopbackAddresses) {
  TestLink a("Alpha");
  // Only a numeric loopback address with a port from 1 to 65535 is taken; even "localhost" is
  // refused. A refusal is the return value alone, with no event.
  for (const char* bad :
       {"", "127.0.0.1", "127.0.0.1:", "127.0.0.1:0", "127.0.0.1:65536", "127.0.0.1:80x", ":8480",
        "localhost:8480", "10.0.0.1:8480", "192.168.1.2:8480", "8.8.8.8:53", "127.0.0.1:-5"})
    EXPECT_FALSE(a.link.connect(bad)) << bad;
  EXPECT_FALSE(a.link.connect(a.link.address()));  // not ourselves
  EXPECT_TRUE(a.events.empty());
}

TEST(Link, RefusedConnectionIsReported) {
  int port = 0;
  {
    TestLink gone("Gone");
    // The link is gone at the end of this scope, which leaves a port where nobody listens.
    port = gone.port();
  }
  TestLink a("Alpha");
  const std::string addr = "127.0.0.1:" + std::to_string(port);
  // True means only that the attempt has begun. Its failure arrives later as an event that carries
  // the address.
  ASSERT_TRUE(a.link.connect(addr));
  ASSERT_TRUE(pump({&a}, [&] { return a.count("connect_failed") == 1; }));
  EXPECT_EQ(a.events.back().text, addr);
  EXPECT_FALSE(a.link.connected());
}

TEST(Link, SwitchingOffClosesEverythingQuietly) {
  TestLink a("Alpha"), b("Beta");
  ASSERT_TRUE(b.link.connect(a.link.address()));
  ASSERT_TRUE(pump({&a, &b}, [&] { return a.link.connected() && b.link.connected(); }));
  const std::string addr = a.link.address();
  a.link.disable();
  EXPECT_FALSE(a.link.enabled());
  EXPECT_FALSE(a.link.listening());
  EXPECT_EQ(a.link.address(), "");
  ASSERT_TRUE(pump({&b}, [&] { return b.count("disconnected") == 1; }));
  // The end that switches off gets no event about it; the peer does.
  EXPECT_EQ(a.count("disconnected"), 0);
  // Nobody answers at the old address any more, and an off link cannot connect.
  RawPeer p(std::stoi(addr.substr(addr.rfind(':') + 1)));
  EXPECT_FALSE(p.connected());
  EXPECT_FALSE(a.link.connect(b.link.address()));
  // On again: it listens for the service once the UUID is set.
  a.link.request_enable();
  // Switching off also forgot the service UUID, so enabling alone does not bring the listener
  // back.
  EXPECT_FALSE(a.link.listening());
  ASSERT_TRUE(a.link.set_service_uuid(kUuid));
  EXPECT_TRUE(a.link.listening());
  // One request came from the TestLink constructor and one from above; disable() does not reset
  // the count.
  EXPECT_EQ(a.link.enable_requests(), 2);
}

TEST(Link, CloseSocketStopsListeningButKeepsThePeer) {
  TestLink a("Alpha");
  RawPeer p(a.port());
  p.hello();
  ASSERT_TRUE(pump({&a}, [&] { return a.link.connected(); }));
  a.link.close_socket();
  EXPECT_FALSE(a.link.listening());
  EXPECT_TRUE(a.link.connected());
  // This link accepted the call, so it is the server side, and disconnecting the client side
  // leaves it alone.
  a.link.disconnect_client();  // not the side we are
  EXPECT_TRUE(a.link.connected());
  a.link.disconnect_server();
  EXPECT_FALSE(a.link.connected());
}

TEST(Link, DiscoveryFindsLinksOfTheSameServiceOnly) {
  TestLink a("Alpha"), b("Beta"), other("Other");
  ASSERT_TRUE(other.link.set_service_uuid("00000000-0000-0000-0000-000000000001"));
  LinkConfig c = b.link.config();
  // The three ports cover a match, a link of another service and b's own listener, and only the
  // first may be found.
  c.probe_ports = {a.port(), other.port(), b.port()};
  c.discovery_ms = 300;
  b.link.configure(c);
  ASSERT_TRUE(b.link.start_discovery());
  EXPECT_TRUE(b.link.discovering());
  ASSERT_TRUE(pump({&a, &b, &other}, [&] { return b.count("discovery_done") == 1; }));
  EXPECT_FALSE(b.link.discovering());
  ASSERT_EQ(b.link.discovered().size(), 1u);
  EXPECT_EQ(b.link.discovered()[0].address, a.link.address());
  EXPECT_EQ(b.link.discovered()[0].name, "Alpha");
  EXPECT_EQ(b.count("found"), 1);

  // Cancelled discovery ends without its closing event.
  ASSERT_TRUE(b.link.start_discovery());
  b.link.cancel_discovery();
  // Waits 400 ms, longer than the 300 ms a discovery lasts, so a closing event would have arrived
  // by now.
  pump(
      {&a, &b}, [] { return false; }, 400);
  EXPECT_EQ(b.count("discovery_done"), 1);
}

TEST(Link, DefaultNameAndAddressFollowThePort) {
  Link l;
  LinkConfig c;
  c.listen_ports = {0};
  l.configure(c);
  l.set_sink([](AsyncEvent) {});
  EXPECT_FALSE(l.set_service_uuid("nonsense"));
  l.request_enable();
  EXPECT_FALSE(l.listening());  // no service yet
  ASSERT_TRUE(l.set_service_uuid(kUuid));
  const std::string addr = l.address();
  ASSERT_TRUE(addr.starts_with("127.0.0.1:"));
  EXPECT_EQ(l.name(), "Orbitkick " + addr.substr(10));
}

}  // namespace
}  // namespace ok

/*
 * Runs a one-peer message link over non-blocking loopback sockets: TCP for the connection, and UDP
 * on the same port number for discovery. Listening needs both the radio on and a service UUID, set
 * in either order. After that poll() drives everything: it accepts or finishes a connection,
 * writes, reads, checks the handshake deadline and serves datagrams. Incoming and outgoing
 * connections share the single conn_ slot and count as connected only after a matching hello.
 * Almost any step may close the connection, so conn_ is tested again after each call that can do
 * so.
 */
#include "platform/link.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/context.h"
#include "platform/engine.h"

namespace ok {
namespace {

using Clock = std::chrono::steady_clock;

using link_wire::kData;
using link_wire::kHeader;
using link_wire::kHello;
// Bytes held per connection, each way; a peer that floods waits in its socket.
constexpr std::size_t kInLimit = 4096;
constexpr std::size_t kOutLimit = 4096;
// Larger datagrams are ignored by udp_ready().
constexpr std::size_t kDatagramMax = 128;
constexpr int kDatagramsPerPoll = 32;

// Resetting to -1 makes a second call harmless, and lets failure paths pass a descriptor that was
// never opened.
void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Takes port and host in host byte order and stores both in network order.
sockaddr_in loopback(int port, std::uint32_t host = INADDR_LOOPBACK) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(host);
  return a;
}

bool is_loopback(const sockaddr_in& a) {
  return (ntohl(a.sin_addr.s_addr) >> 24) == 127;
}

// Needed when the system picked the port (bind to 0). Returns 0 if the socket cannot be queried.
int bound_port(int fd) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
  return ntohs(a.sin_port);
}

/// "127.x.y.z:PORT" -> socket address; nullopt for anything else.
std::optional<sockaddr_in> parse_loopback_address(std::string_view addr) {
  const std::size_t colon = addr.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const std::string host(addr.substr(0, colon));
  const std::string_view port_text = addr.substr(colon + 1);
  // At most five digits keeps the sum at 99999 or below, so it cannot overflow before the range
  // check.
  if (port_text.empty() || port_text.size() > 5) return std::nullopt;
  int port = 0;
  for (char c : port_text) {
    if (c < '0' || c > '9') return std::nullopt;
    port = port * 10 + (c - '0');
  }
  if (port < 1 || port > 65535) return std::nullopt;
  // The port is filled in first; inet_pton then overwrites only the address field. Host names such
  // as "localhost" fail there, as it reads numeric addresses only.
  sockaddr_in a = loopback(port);
  if (::inet_pton(AF_INET, host.c_str(), &a.sin_addr) != 1 || !is_loopback(a)) return std::nullopt;
  return a;
}

}  // namespace

// --- the link ---

struct Link::Conn {
  int fd = -1;
  int id = 0;
  bool server = false;      ///< accepted by our listener (else we connected)
  bool connecting = false;  ///< the TCP connect has not finished yet
  bool ready = false;       ///< both ends passed the handshake
  // in holds received bytes not yet parsed, out holds whole or partly sent frames still waiting
  // for the socket. address is set only on the connecting side.
  std::string in, out, peer, address;
  std::size_t skip = 0;  ///< bytes of a dropped frame still to discard
  // Set when the connection is created; poll() drops it if ready is still false after this time.
  Clock::time_point deadline;
  ~Conn() { close_fd(fd); }
};

Link::Link() = default;

Link::~Link() {
  conn_.reset();
  close_fd(listen_fd_);
  close_fd(udp_fd_);
}

Link& link() {
  return Context::current().get<Link>();
}

// A sink takes precedence over the engine; with neither, the event is dropped. The sink runs
// inside this call and may call back into the link, so callers bring their own state up to date
// before posting.
void Link::post(std::string_view what, int handle, std::string text) {
  AsyncEvent e;
  e.kind = AsyncEvent::Kind::Link;
  e.handle = handle;
  e.status = 1;
  e.text = std::move(text);
  e.what = std::string(what);
  if (sink_)
    sink_(std::move(e));
  else if (Engine::exists())
    engine().post_async(std::move(e));
}

void Link::request_enable() {
  ++enable_requests_;
  enabled_ = true;
  if (!uuid_.empty()) open_listener();
}

// Also forgets the UUID, so a later request_enable() does not listen until set_service_uuid() is
// called again.
void Link::disable() {
  close_conn(false);
  close_socket();
  enabled_ = false;
  uuid_.clear();
  found_.clear();
}

bool Link::set_service_uuid(std::string_view uuid) {
  if (!valid_link_uuid(uuid)) return false;
  // A different UUID stops the old listener and any discovery; an equal one keeps the open port.
  if (!same_link_uuid(uuid, uuid_)) close_socket();
  uuid_ = std::string(uuid);
  if (enabled_) open_listener();
  return true;
}

// Opens TCP and UDP on the same port number, because a discovery reply's source port is later used
// as the TCP address. Ports are tried in order, and false means none had both free.
bool Link::open_listener() {
  if (listen_fd_ >= 0) return true;
  for (int want : config_.listen_ports) {
    // A free port picked by the system may be taken for UDP: try a few.
    for (int attempt = 0; attempt < (want == 0 ? 5 : 1); ++attempt) {
      int tcp = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      if (tcp < 0) return false;
      // Allows binding a port again while old connections on it are still in TIME_WAIT.
      const int one = 1;
      ::setsockopt(tcp, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
      sockaddr_in a = loopback(want);
      // For a fixed port the inner loop has one pass, so continue moves on to the next port; for 0
      // it asks the system for another, up to five times.
      if (::bind(tcp, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(tcp, 4) != 0) {
        close_fd(tcp);
        continue;
      }
      const int port = bound_port(tcp);
      int udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      sockaddr_in u = loopback(port);
      if (udp < 0 || ::bind(udp, reinterpret_cast<sockaddr*>(&u), sizeof u) != 0) {
        close_fd(udp);
        close_fd(tcp);
        continue;
      }
      // Stored only once both sockets are bound, so an open listener implies an open UDP socket.
      listen_fd_ = tcp;
      udp_fd_ = udp;
      port_ = port;
      return true;
    }
  }
  return false;
}

// Ends discovery without posting kDiscoveryDone; the devices found so far stay listed.
void Link::close_socket() {
  close_fd(listen_fd_);
  close_fd(udp_fd_);
  port_ = 0;
  discovering_ = false;
}

std::string Link::address() const {
  return listening() ? "127.0.0.1:" + std::to_string(port_) : std::string();
}

std::string Link::name() const {
  if (!config_.name.empty()) {
    // Keeps printable ASCII only and cuts at kMaxName. If nothing survives, the default name below
    // is used.
    std::string n;
    for (char c : config_.name)
      if (c >= 0x20 && c <= 0x7e && n.size() < kMaxName) n.push_back(c);
    if (!n.empty()) return n;
  }
  return listening() ? "Orbitkick " + std::to_string(port_) : std::string("Orbitkick");
}

bool Link::connected() const {
  return conn_ && conn_->ready;
}
bool Link::server_side() const {
  return connected() && conn_->server;
}
bool Link::client_side() const {
  return connected() && !conn_->server;
}
const std::string& Link::peer_name() const {
  // Gives the returned reference something lasting to point at when there is no peer.
  static const std::string none;
  return connected() ? conn_->peer : none;
}

std::string Link::hello_payload() const {
  return link_wire::hello(uuid_, name());
}

// --- discovery ---

bool Link::start_discovery() {
  if (!enabled_ || udp_fd_ < 0) return false;
  // Emptying the list lets devices found earlier be reported again.
  found_.clear();
  discovering_ = true;
  discovery_end_ = Clock::now() + std::chrono::milliseconds(config_.discovery_ms);
  probe_ports();
  return true;
}

void Link::probe_ports() {
  const std::string probe = link_wire::probe(uuid_);
  const std::vector<int>& ports =
      config_.probe_ports.empty() ? config_.listen_ports : config_.probe_ports;
  for (int p : ports) {
    // Port 0 means "any free port" in the listen list, so it cannot be probed.
    if (p <= 0 || p > 65535 || p == port_) continue;
    sockaddr_in a = loopback(p);
    ::sendto(udp_fd_, probe.data(), probe.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&a),
             sizeof a);
  }
}

void Link::cancel_discovery() {
  discovering_ = false;
}

void Link::udp_ready() {
  // The extra byte exposes oversized datagrams: one of 200 bytes reads as 129, over the limit of
  // 128, instead of being cut to a length that looks acceptable.
  char buf[kDatagramMax + 1];
  // The cap bounds the work of one poll. The descriptor is tested each time because a sink called
  // from post() may close the socket.
  for (int n = 0; n < kDatagramsPerPoll && udp_fd_ >= 0; ++n) {
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t got = ::recvfrom(udp_fd_, buf, sizeof buf, MSG_DONTWAIT,
                                   reinterpret_cast<sockaddr*>(&from), &len);
    if (got < 0) return;
    if (static_cast<std::size_t>(got) > kDatagramMax || !is_loopback(from)) continue;
    const std::string_view d(buf, static_cast<std::size_t>(got));
    if (link_wire::looks_like_probe(d)) {
      // Probes are answered whether or not we are discovering ourselves, but only for our own
      // UUID.
      if (!link_wire::is_probe(d, uuid_)) continue;
      const std::string reply = link_wire::probe_reply(uuid_, name());
      ::sendto(udp_fd_, reply.data(), reply.size(), MSG_DONTWAIT,
               reinterpret_cast<sockaddr*>(&from), len);
    } else if (discovering_) {
      const auto peer_name = link_wire::read_probe_reply(d, uuid_);
      if (!peer_name) continue;
      if (from.sin_addr.s_addr != htonl(INADDR_LOOPBACK)) continue;
      const std::string addr = "127.0.0.1:" + std::to_string(ntohs(from.sin_port));
      const bool seen = std::any_of(found_.begin(), found_.end(),
                                    [&](const LinkPeer& p) { return p.address == addr; });
      if (seen) continue;
      found_.push_back({addr, *peer_name});
      post(link_event::kFound, 0, addr);
    }
  }
}

// --- connections ---

bool Link::connect(std::string_view address) {
  // A connection in either direction, even one still in its handshake, fills the only slot.
  if (!enabled_ || uuid_.empty() || conn_) return false;
  auto to = parse_loopback_address(address);
  if (!to) return false;
  if (listening() && ntohs(to->sin_port) == port_ && to->sin_addr.s_addr == htonl(INADDR_LOOPBACK))
    return false;
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // EINPROGRESS is the normal answer of a non-blocking connect; finish_connect() learns the
  // outcome in a later poll.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&*to), sizeof *to) != 0 && errno != EINPROGRESS) {
    ::close(fd);
    return false;
  }
  conn_ = std::make_unique<Conn>();
  conn_->fd = fd;
  conn_->id = next_conn_id_++;
  conn_->connecting = true;
  conn_->address = std::string(address);
  // One deadline covers both the TCP connect and the handshake.
  conn_->deadline = Clock::now() + std::chrono::milliseconds(config_.handshake_ms);
  return true;
}

void Link::close_conn(bool report) {
  if (!conn_) return;
  // Copied before the reset because the event needs them afterwards. Only a connection that was
  // announced as connected gets a disconnect event.
  const bool was_ready = conn_->ready;
  const int id = conn_->id;
  conn_.reset();
  if (report && was_ready) post(link_event::kDisconnected, id, {});
}

// Acts only when we are the connecting side, even in mid-handshake, and posts nothing because the
// hang-up is our own.
void Link::disconnect_client() {
  if (conn_ && !conn_->server) close_conn(false);
}

void Link::disconnect_server() {
  if (conn_ && conn_->server) close_conn(false);
}

// Queues the whole frame or nothing, so the peer never sees a cut one. The output limit counts the
// header too.
bool Link::queue_frame(char type, std::string_view payload) {
  if (!conn_ || payload.size() > 0xffff || conn_->out.size() + kHeader + payload.size() > kOutLimit)
    return false;
  conn_->out += link_wire::frame(type, payload);
  return true;
}

// True means the message was queued, not that it arrived; a write error shows up as a disconnect
// event.
bool Link::send(const LinkMessage& m) {
  if (!connected() || m.bytes().empty() || m.bytes().size() > kMaxMessage) return false;
  if (!queue_frame(kData, m.bytes())) return false;
  flush();
  return true;
}

void Link::flush() {
  while (conn_ && !conn_->connecting && !conn_->out.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE that
    // would end the process.
    const ssize_t n =
        ::send(conn_->fd, conn_->out.data(), conn_->out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      // The socket may take only part: of 100 bytes queued and 60 taken, the last 40 stay at the
      // front for the next round.
      conn_->out.erase(0, static_cast<std::size_t>(n));
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      return;
    } else {
      close_conn(true);
      return;
    }
  }
}

void Link::accept_ready() {
  while (listen_fd_ >= 0) {
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const int fd = ::accept4(listen_fd_, reinterpret_cast<sockaddr*>(&from), &len,
                             SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    // A serial link has one peer: later callers are turned away.
    if (conn_ || !is_loopback(from)) {
      ::close(fd);
      continue;
    }
    // Turns off Nagle's delay so that small messages leave at once.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    conn_ = std::make_unique<Conn>();
    conn_->fd = fd;
    conn_->id = next_conn_id_++;
    conn_->server = true;
    conn_->deadline = Clock::now() + std::chrono::milliseconds(config_.handshake_ms);
  }
}

void Link::finish_connect() {
  pollfd p{conn_->fd, POLLOUT, 0};
  // With a zero timeout, no result means the connect is still pending. A failed connect also wakes
  // poll, so SO_ERROR has to tell the two apart.
  if (::poll(&p, 1, 0) <= 0) return;
  int err = 0;
  socklen_t len = sizeof err;
  ::getsockopt(conn_->fd, SOL_SOCKET, SO_ERROR, &err, &len);
  if (err != 0) {
    const std::string addr = conn_->address;
    close_conn(false);
    post(link_event::kConnectFailed, 0, addr);
    return;
  }
  const int one = 1;
  ::setsockopt(conn_->fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // Must be cleared before flush(), which sends nothing while connecting.
  conn_->connecting = false;
  // The connecting side speaks first; the listener answers only a proper hello.
  queue_frame(kHello, hello_payload());
  flush();
}

void Link::read_ready() {
  char buf[kInLimit];
  while (conn_ && conn_->in.size() < kInLimit) {
    // The requested length is at least 1 because of the loop condition, so a result of 0 can only
    // mean the peer closed its end.
    const ssize_t n = ::recv(conn_->fd, buf, kInLimit - conn_->in.size(), MSG_DONTWAIT);
    if (n > 0) {
      conn_->in.append(buf, static_cast<std::size_t>(n));
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      break;
    } else {
      // Frames that arrived whole before the end still count.
      parse_frames();
      close_conn(true);
      return;
    }
  }
  parse_frames();
}

// Handles buffered frames until more bytes are needed or the message cap is reached; what is left
// stays in the buffer for a later poll.
void Link::parse_frames() {
  int messages = 0;
  link_wire::Frame f;
  while (conn_ && messages < kMaxMessagesPerPoll) {
    const link_wire::Take t = link_wire::take_frame(conn_->in, conn_->skip, f);
    if (t == link_wire::Take::kNeedMore) return;
    if (t == link_wire::Take::kTooLong) {
      // Too long to be ours: dropped unread. Before the handshake it ends the talk.
      if (!conn_->ready) {
        close_conn(false);
        return;
      }
      // After the handshake an oversized frame costs only itself, and parsing goes on with what
      // follows.
      continue;
    }
    // Counted before handling, while ready is still false for a hello, so the handshake does not
    // use up the allowance.
    if (f.type == kData && conn_->ready) ++messages;
    handle_frame(f.type, f.payload);
  }
}

void Link::handle_frame(char type, std::string_view payload) {
  Conn& c = *conn_;
  if (!c.ready) {
    // The first frame must be a hello with our UUID; any other type ends the connection.
    auto peer = type == kHello ? link_wire::read_hello(payload, uuid_) : std::nullopt;
    if (!peer) {
      close_conn(false);  // not one of ours
      return;
    }
    c.peer = std::move(*peer);
    c.ready = true;
    // Queued before the event is posted, so a message a sink sends on kConnected follows the
    // hello. The other end would hang up if data came first.
    if (c.server) queue_frame(kHello, hello_payload());
    post(link_event::kConnected, c.id, c.peer);
    flush();
    return;
  }
  // Once connected only messages are read; anything else, or an empty one, is dropped.
  if (type == kData && !payload.empty()) post(link_event::kMessage, c.id, std::string(payload));
}

void Link::poll() {
  if (!enabled_) return;
  accept_ready();
  if (conn_ && conn_->connecting) finish_connect();
  if (conn_ && !conn_->connecting) {
    flush();
    if (conn_) read_ready();
  }
  // Checked after reading, so a hello that arrives in this same poll still counts.
  if (conn_ && !conn_->ready && Clock::now() > conn_->deadline) {
    const bool client = !conn_->server;
    const std::string addr = conn_->address;
    close_conn(false);
    // An unproven incoming caller is dropped silently; only our own attempt is reported as failed.
    if (client) post(link_event::kConnectFailed, 0, addr);
  }
  if (udp_fd_ >= 0) udp_ready();
  // Checked after udp_ready(), so replies handled in this poll are posted before the end of
  // discovery.
  if (discovering_ && Clock::now() >= discovery_end_) {
    discovering_ = false;
    post(link_event::kDiscoveryDone, 0, {});
  }
}

}  // namespace ok

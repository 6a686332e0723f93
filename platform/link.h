// The two-device serial link of this desktop build: what a phone's Bluetooth
// serial service offers (radio on/off, service UUID, own address and name,
// discovery, one peer connection, message buffers, connect and disconnect
// events), carried over TCP between copies of the game on this machine.
// A listening side and a connecting side speak length-prefixed frames; the
// two ends check each other's service UUID before a connection counts.
// Discovery probes a known list of loopback ports over UDP. Nothing runs on
// a thread: poll() once per frame does all the work and posts Link events.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/events.h"
#include "platform/link_wire.h"

namespace ok {

/// Sub-kinds (AsyncEvent::what) of the Link events.
namespace link_event {
/// A peer connected and passed the handshake; text = its name, handle = connection.
inline constexpr std::string_view kConnected = "connected";
/// The peer went away (closed, failed, or broke the protocol); handle = connection.
inline constexpr std::string_view kDisconnected = "disconnected";
/// A whole message from the peer; text = its bytes, handle = connection.
inline constexpr std::string_view kMessage = "message";
/// An outgoing connection could not be made; text = the address.
inline constexpr std::string_view kConnectFailed = "connect_failed";
/// Discovery found a device; text = its address.
inline constexpr std::string_view kFound = "found";
/// Discovery ended (its time ran out).
inline constexpr std::string_view kDiscoveryDone = "discovery_done";
}  // namespace link_event

/// Where the link listens and whom discovery asks. Loopback only.
struct LinkConfig {
  /// Ports this device may listen on, tried in order (0: any free port).
  std::vector<int> listen_ports = {8480, 8481, 8482, 8483, 8484, 8485, 8486, 8487};
  /// Ports discovery probes (empty: the listen ports). Our own is skipped.
  std::vector<int> probe_ports;
  /// Own device name; empty gives "Orbitkick " + the port.
  std::string name;
  /// Where the client side of a head-to-head match connects ("HOST:PORT").
  std::string connect_to;
  int discovery_ms = 1500;
  /// A connection whose peer has not proved itself by then is dropped.
  int handshake_ms = 3000;
};

/// A device discovery found.
struct LinkPeer {
  std::string address, name;
};

class Link {
 public:
  /// Longest message either way; larger ones are dropped unread.
  static constexpr std::size_t kMaxMessage = kLinkMaxMessage;
  /// Longest device name accepted from a peer (printable ASCII).
  static constexpr std::size_t kMaxName = kLinkMaxName;
  /// Messages handed on per poll; the rest wait in the socket for the next.
  static constexpr int kMaxMessagesPerPoll = 16;

  using Sink = std::function<void(AsyncEvent)>;

  Link();
  ~Link();
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  /// Used from the next switch-on.
  void configure(LinkConfig c) { config_ = std::move(c); }
  const LinkConfig& config() const { return config_; }
  /// Where events go; by default the engine's queue, when an engine exists.
  void set_sink(Sink s) { sink_ = std::move(s); }

  /// Asks to switch the radio on. A desktop has no radio to ask the user
  /// about, so it is on at once.
  void request_enable();
  /// Switches off: every connection and socket closes, no event is posted.
  void disable();
  bool enabled() const { return enabled_; }
  /// How many times the radio was asked to switch on (for tests and dumps).
  int enable_requests() const { return enable_requests_; }

  /// Sets the service UUID and, with the radio on, starts listening for it.
  /// False for a malformed UUID.
  bool set_service_uuid(std::string_view uuid);
  const std::string& service_uuid() const { return uuid_; }
  bool listening() const { return listen_fd_ >= 0; }
  /// "127.0.0.1:PORT" while listening, else empty.
  std::string address() const;
  std::string name() const;

  /// Probes the known ports; found devices arrive as events. False when off
  /// or not listening.
  bool start_discovery();
  bool discovering() const { return discovering_; }
  void cancel_discovery();
  const std::vector<LinkPeer>& discovered() const { return found_; }

  /// Connects to a device as the client side. Only loopback addresses
  /// ("127.x.y.z:PORT") are accepted, and only one connection at a time.
  bool connect(std::string_view address);
  /// A peer is connected and passed the handshake.
  bool connected() const;
  bool server_side() const;
  bool client_side() const;
  const std::string& peer_name() const;

  /// Sends a whole message to the connected peer; false when nobody is
  /// connected or the message is empty or too long.
  bool send(const LinkMessage& m);

  void disconnect_client();
  void disconnect_server();
  /// Stops listening and discovery (connections stay).
  void close_socket();

  /// Accepts, connects, reads and writes what is ready, and posts events.
  /// Never blocks.
  void poll();

 private:
  struct Conn;
  void post(std::string_view what, int handle, std::string text);
  bool open_listener();
  void close_conn(bool report);
  void accept_ready();
  void finish_connect();
  void read_ready();
  void parse_frames();
  void handle_frame(char type, std::string_view payload);
  void flush();
  bool queue_frame(char type, std::string_view payload);
  void udp_ready();
  std::string hello_payload() const;
  void probe_ports();

  LinkConfig config_;
  Sink sink_;
  bool enabled_ = false;
  int enable_requests_ = 0;
  std::string uuid_;
  int listen_fd_ = -1, udp_fd_ = -1, port_ = 0;
  bool discovering_ = false;
  std::chrono::steady_clock::time_point discovery_end_;
  std::vector<LinkPeer> found_;
  std::unique_ptr<Conn> conn_;
  int next_conn_id_ = 1;
};

/// The link of this run.
Link& link();

}  // namespace ok

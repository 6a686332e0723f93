// What the two-device link puts on the wire, without the sockets: message
// buffers (doubles and NUL-terminated strings), the frames of a connection
// (type byte, 16-bit big-endian length, payload), the hello both ends send
// before a connection counts, and the discovery datagrams. Pure functions of
// the bytes, so that anything a peer may send can be tried on them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ok {

/// Longest message either way; larger frames are dropped unread.
inline constexpr std::size_t kLinkMaxMessage = 256;
/// Longest device name accepted from a peer (printable ASCII).
inline constexpr std::size_t kLinkMaxName = 32;

/// A message under construction: a fixed capacity in bytes, doubles as
/// 8 bytes little-endian IEEE 754, strings as their bytes and a NUL.
class LinkMessage {
 public:
  explicit LinkMessage(std::size_t capacity) : capacity_(capacity) {}
  /// False (nothing appended) when the value would not fit.
  bool put_double(double v);
  /// False (nothing appended) when it would not fit or holds a NUL.
  bool put_string(std::string_view s);
  /// Raw bytes as they stand; false (nothing appended) when they would not fit.
  bool put_bytes(std::string_view b);
  const std::string& bytes() const { return bytes_; }
  std::size_t capacity() const { return capacity_; }

 private:
  std::size_t capacity_;
  std::string bytes_;
};

/// Reads the values of a received message in order; every read is bounds
/// checked and fails (nullopt) instead of reading past the end.
class LinkReader {
 public:
  explicit LinkReader(std::string_view bytes) : bytes_(bytes) {}
  std::optional<double> get_double();
  /// A NUL-terminated string of at most `max_len` bytes.
  std::optional<std::string> get_string(std::size_t max_len);
  bool at_end() const { return pos_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

/// True for the 8-4-4-4-12 hexadecimal form of a UUID.
bool valid_link_uuid(std::string_view uuid);
/// The same UUID, letters compared without case.
bool same_link_uuid(std::string_view a, std::string_view b);

namespace link_wire {

/// Frame types: the hello of the handshake, and a message.
inline constexpr char kHello = 'H';
inline constexpr char kData = 'M';
inline constexpr std::size_t kHeader = 3;

struct Frame {
  char type = 0;
  std::string payload;
};

enum class Take {
  kNeedMore,  ///< no whole frame yet
  kFrame,     ///< `out` holds the next frame
  kTooLong,   ///< a frame over kLinkMaxMessage: its header is gone and `skip` set
};
/// Takes the next frame off the front of `in`, after first dropping what is
/// left of a frame being skipped (`skip` bytes, counted down).
Take take_frame(std::string& in, std::size_t& skip, Frame& out);
/// One frame of `type` carrying `payload` (at most 0xffff bytes).
std::string frame(char type, std::string_view payload);

/// The hello payload: magic, service UUID and device name on three lines.
std::string hello(std::string_view uuid, std::string_view name);
/// The peer's device name when `payload` is a hello for service `uuid`.
std::optional<std::string> read_hello(std::string_view payload, std::string_view uuid);

/// The discovery probe for service `uuid`, and the reply that names a device.
std::string probe(std::string_view uuid);
std::string probe_reply(std::string_view uuid, std::string_view name);
/// True when `datagram` looks like a probe at all (it may still be for
/// another service), and when it is a probe for service `uuid`.
bool looks_like_probe(std::string_view datagram);
bool is_probe(std::string_view datagram, std::string_view uuid);
/// The device name when `datagram` is a reply for service `uuid`.
std::optional<std::string> read_probe_reply(std::string_view datagram, std::string_view uuid);

}  // namespace link_wire
}  // namespace ok

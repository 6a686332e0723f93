/*
 * Turns values and handshake texts into bytes and back, refusing input that lacks the exact
 * expected shape. LinkMessage writes no type tags, so LinkReader must take values off in the order
 * they were put. On a stream, frame() wraps a payload and take_frame() unwraps it from a buffer
 * that the caller keeps, with the skip count, between calls. Hellos, probes and replies are lines
 * split by newlines, and a match needs the right magic and the same UUID.
 */
#include "platform/link_wire.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <vector>

namespace ok {
namespace {

// The three magics differ at the seventh character, so none is a prefix of another and one kind is
// not taken for another.
constexpr std::string_view kHelloMagic = "OKLINK/1";
constexpr std::string_view kProbeMagic = "OKLINK?/1";
constexpr std::string_view kReplyMagic = "OKLINK!/1";

bool printable_name(std::string_view s) {
  if (s.empty() || s.size() > kLinkMaxName) return false;
  // Bytes above 0x7f fail even where char is signed, since they are then negative and below 0x20.
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c <= 0x7e; });
}

/// Splits "a\nb\nc" into exactly `n` parts; empty when the count differs.
std::vector<std::string_view> split_lines(std::string_view s, std::size_t n) {
  // The parts are views into `s` and last only as long as its bytes do.
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (out.size() + 1 < n) {
    const std::size_t nl = s.find('\n', start);
    if (nl == std::string_view::npos) return {};
    out.push_back(s.substr(start, nl - start));
    start = nl + 1;
  }
  out.push_back(s.substr(start));
  // A newline left over means too many parts: "a\nb\nc\nd" with n = 3 is refused instead of giving
  // "c\nd" as the last.
  if (out.back().find('\n') != std::string_view::npos) return {};
  return out;
}

/// The third line of "magic\nuuid\nname" when the first two match.
std::optional<std::string> named(std::string_view text, std::string_view magic,
                                 std::string_view uuid) {
  const auto parts = split_lines(text, 3);
  // The size comes first because split_lines() returns an empty vector on a wrong count, which
  // must not be indexed.
  if (parts.size() != 3 || parts[0] != magic || !same_link_uuid(parts[1], uuid) ||
      !printable_name(parts[2]))
    return std::nullopt;
  return std::string(parts[2]);
}

}  // namespace

bool LinkMessage::put_double(double v) {
  if (bytes_.size() + 8 > capacity_) return false;
  const auto bits = std::bit_cast<std::uint64_t>(v);
  // Shifting makes the result independent of the machine's byte order: 1.0 is 0x3ff0000000000000
  // and goes out as six zero bytes, then f0 and 3f.
  for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
  return true;
}

bool LinkMessage::put_bytes(std::string_view b) {
  if (bytes_.size() + b.size() > capacity_) return false;
  bytes_ += b;
  return true;
}

bool LinkMessage::put_string(std::string_view s) {
  // An inner NUL would end the string early in get_string() and shift every value after it.
  if (s.find('\0') != std::string_view::npos) return false;
  if (bytes_.size() + s.size() + 1 > capacity_) return false;
  bytes_.append(s);
  bytes_.push_back('\0');
  return true;
}

std::optional<double> LinkReader::get_double() {
  // pos_ never passes the end, so this subtraction cannot wrap.
  if (bytes_.size() - pos_ < 8) return std::nullopt;
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i)
    bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[pos_ + i])) << (8 * i);
  pos_ += 8;
  return std::bit_cast<double>(bits);
}

std::optional<std::string> LinkReader::get_string(std::size_t max_len) {
  const std::size_t nul = bytes_.find('\0', pos_);
  // The NUL does not count towards max_len. A failed read leaves pos_ where it was.
  if (nul == std::string_view::npos || nul - pos_ > max_len) return std::nullopt;
  std::string s(bytes_.substr(pos_, nul - pos_));
  pos_ = nul + 1;
  return s;
}

bool valid_link_uuid(std::string_view u) {
  if (u.size() != 36) return false;
  for (std::size_t i = 0; i < u.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? u[i] != '-' : !std::isxdigit(static_cast<unsigned char>(u[i]))) return false;
  }
  return true;
}

bool same_link_uuid(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // toupper() is only defined for unsigned char values and EOF, hence the casts.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

namespace link_wire {

// One read may bring several frames, so call this until it returns kNeedMore. `out` is written
// only for kFrame.
Take take_frame(std::string& in, std::size_t& skip, Frame& out) {
  if (skip > 0) {
    // The skipped payload may arrive in pieces: with skip = 1000 and 400 bytes here, all 400 go
    // and 600 are left for later calls.
    const std::size_t k = std::min(skip, in.size());
    in.erase(0, k);
    skip -= k;
    if (skip > 0) return Take::kNeedMore;
  }
  if (in.size() < kHeader) return Take::kNeedMore;
  const std::size_t len = (static_cast<std::size_t>(static_cast<unsigned char>(in[1])) << 8) |
                          static_cast<unsigned char>(in[2]);
  if (len > kLinkMaxMessage) {
    // Only the header goes now. Later calls drop the payload as it arrives, so it never has to be
    // buffered whole and the next header is still found.
    in.erase(0, kHeader);
    skip = len;
    return Take::kTooLong;
  }
  // The header stays in `in`, so the next call reads the length again.
  if (in.size() < kHeader + len) return Take::kNeedMore;
  out.type = in[0];
  out.payload = in.substr(kHeader, len);
  in.erase(0, kHeader + len);
  return Take::kFrame;
}

std::string frame(char type, std::string_view payload) {
  std::string f;
  f.push_back(type);
  f.push_back(static_cast<char>((payload.size() >> 8) & 0xff));
  f.push_back(static_cast<char>(payload.size() & 0xff));
  f.append(payload);
  return f;
}

std::string hello(std::string_view uuid, std::string_view name) {
  return std::string(kHelloMagic) + "\n" + std::string(uuid) + "\n" + std::string(name);
}

std::optional<std::string> read_hello(std::string_view payload, std::string_view uuid) {
  return named(payload, kHelloMagic, uuid);
}

std::string probe(std::string_view uuid) {
  return std::string(kProbeMagic) + "\n" + std::string(uuid);
}

std::string probe_reply(std::string_view uuid, std::string_view name) {
  return std::string(kReplyMagic) + "\n" + std::string(uuid) + "\n" + std::string(name);
}

bool looks_like_probe(std::string_view datagram) {
  return datagram.starts_with(kProbeMagic);
}

bool is_probe(std::string_view datagram, std::string_view uuid) {
  const auto parts = split_lines(datagram, 2);
  return parts.size() == 2 && parts[0] == kProbeMagic && same_link_uuid(parts[1], uuid);
}

std::optional<std::string> read_probe_reply(std::string_view datagram, std::string_view uuid) {
  return named(datagram, kReplyMagic, uuid);
}

}  // namespace link_wire
}  // namespace ok

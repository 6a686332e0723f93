/*
 * Turns link-match messages into byte strings and back. encode() visits the variant with Encoder,
 * which writes the tag, a type letter and the fields through a Writer. decode() checks the tag and
 * the size, then hands what follows the letter to read_body(), which pulls the fields out through
 * a Reader. The field order is written down twice, in Encoder and in read_body(), and the two must
 * stay the same. Nothing is kept between calls.
 */
#include "link/net_messages.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "rules/catalogue.h"
#include "state/saves.h"

namespace ok::net {
namespace {

// Bytes without this prefix give an empty Decoded, so SysNetplay passes over a greeting without
// counting it as a refusal.
constexpr std::string_view kTag = "OKN1";
// Joystick figures a real knob can give; anything else is a broken peer.
constexpr double kMaxDir = 720, kMaxDis = 1000;

// The letter is the byte right after the tag: a ready message is OKN1, R and one byte of 0 or 1. A
// new letter needs a case in decode() as well as in read_body().
enum class Type : char {
  kHello = 'H',
  kReady = 'R',
  kStart = 'S',
  kInput = 'I',
  kPing = 'P',
  kPong = 'Q',
  kDesync = 'D',
};

class Writer {
 public:
  explicit Writer(Type t) {
    out_ = kTag;
    out_ += static_cast<char>(t);
  }
  // Keeps the low eight bits only, so callers must stay within 0 to 255: 256 would go out as 0.
  void u8(int v) { out_ += static_cast<char>(static_cast<std::uint8_t>(v)); }
  // Low byte first whatever the machine's own order: 0x01020304 goes out as 04 03 02 01.
  void u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) u8(static_cast<int>((v >> (8 * i)) & 0xFF));
  }
  void u64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) u8(static_cast<int>((v >> (8 * i)) & 0xFF));
  }
  // Sends the exact bit pattern, since a rounded value would steer the two simulations
  // differently.
  void f64(double v) { u64(std::bit_cast<std::uint64_t>(v)); }
  void str(std::string_view s) {
    u8(static_cast<int>(s.size()));
    out_ += s;
  }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

// Each read returns false rather than pass the end, so read_body() can chain reads and stop at the
// first short field. The bytes are only viewed and must outlive the reader.
class Reader {
 public:
  explicit Reader(std::string_view b) : b_(b) {}
  bool u8(int& v) {
    if (pos_ + 1 > b_.size()) return false;
    v = static_cast<std::uint8_t>(b_[pos_++]);
    return true;
  }
  bool u32(std::uint32_t& v) {
    std::uint64_t w = 0;
    if (!bytes(4, w)) return false;
    v = static_cast<std::uint32_t>(w);
    return true;
  }
  bool u64(std::uint64_t& v) { return bytes(8, v); }
  // Lets NaN and infinities through; the range checks are the caller's.
  bool f64(double& v) {
    std::uint64_t w = 0;
    if (!bytes(8, w)) return false;
    v = std::bit_cast<double>(w);
    return true;
  }
  bool str(std::string& s, std::size_t max) {
    int n = 0;
    if (!u8(n) || static_cast<std::size_t>(n) > max || pos_ + n > b_.size()) return false;
    s.assign(b_.substr(pos_, n));
    pos_ += n;
    return true;
  }
  bool at_end() const { return pos_ == b_.size(); }

 private:
  // Undoes the Writer's shifts. n may be at most 8, or the shift would leave the 64 bits; the cast
  // to an unsigned byte keeps a value above 0x7F from spreading its sign upwards.
  bool bytes(int n, std::uint64_t& v) {
    if (pos_ + n > b_.size()) return false;
    v = 0;
    for (int i = 0; i < n; ++i)
      v |= std::uint64_t{static_cast<std::uint8_t>(b_[pos_ + i])} << (8 * i);
    pos_ += n;
    return true;
  }
  std::string_view b_;
  std::size_t pos_ = 0;
};

bool in_range(int v, int lo, int hi) {
  return v >= lo && v <= hi;
}

struct Encoder {
  std::string operator()(const Hello& h) const {
    Writer w(Type::kHello);
    w.u8(h.version);
    w.u8(h.kind);
    for (int s : h.stats) w.u8(s);
    w.u8(h.tutorial_done ? 1 : 0);
    w.str(h.nick);
    return w.take();
  }
  std::string operator()(const Ready& r) const {
    Writer w(Type::kReady);
    w.u8(r.ready ? 1 : 0);
    return w.take();
  }
  std::string operator()(const Start& s) const {
    Writer w(Type::kStart);
    w.u64(s.seed);
    w.u8(s.delay);
    w.u8(s.pitch);
    w.u8(s.ball);
    return w.take();
  }
  // Comes to 54 bytes: 5 for tag and letter, 8 for the two frame numbers, 32 for the doubles, 1
  // for the bits and 8 for the check. That leaves 10 under kMaxBytes.
  std::string operator()(const Input& in) const {
    Writer w(Type::kInput);
    w.u32(in.frame);
    w.f64(in.cmd.dir);
    w.f64(in.cmd.dis);
    w.f64(in.cmd.sx);
    w.f64(in.cmd.sy);
    w.u8(in.cmd.bits);
    w.u32(in.check_frame);
    w.u64(in.check);
    return w.take();
  }
  std::string operator()(const Ping& p) const {
    Writer w(Type::kPing);
    w.u64(p.token);
    return w.take();
  }
  std::string operator()(const Pong& p) const {
    Writer w(Type::kPong);
    w.u64(p.token);
    return w.take();
  }
  std::string operator()(const Desync& d) const {
    Writer w(Type::kDesync);
    w.u32(d.frame);
    return w.take();
  }
};

// The reason must not be empty, because an empty one means the bytes were no link-match message.
Decoded refuse(std::string why) {
  return {std::nullopt, std::move(why)};
}

Decoded read_body(Type t, Reader& r) {
  switch (t) {
    case Type::kHello: {
      Hello h;
      int version = 0, done = 0;
      if (!r.u8(version) || !r.u8(h.kind)) return refuse("short hello");
      // Tested before the later fields are read, as another version may lay them out differently.
      if (version != kVersion) return refuse("hello of another version");
      h.version = static_cast<std::uint8_t>(version);
      for (int& s : h.stats)
        if (!r.u8(s) || !in_range(s, 0, kStatMax)) return refuse("stat out of range");
      if (!r.u8(done) || done > 1) return refuse("bad tutorial flag");
      h.tutorial_done = done == 1;
      if (!r.str(h.nick, kNickMaxLen) || !valid_nickname(h.nick)) return refuse("bad nickname");
      if (!in_range(h.kind, 0, kPlanetKinds - 1)) return refuse("unknown planet");
      if (!r.at_end()) return refuse("trailing bytes");
      return {h, {}};
    }
    case Type::kReady: {
      int v = 0;
      if (!r.u8(v) || v > 1 || !r.at_end()) return refuse("bad ready");
      return {Ready{v == 1}, {}};
    }
    case Type::kStart: {
      Start s;
      if (!r.u64(s.seed) || !r.u8(s.delay) || !r.u8(s.pitch) || !r.u8(s.ball) || !r.at_end())
        return refuse("bad start");
      // At least 1, because a command made in frame f is for frame f + delay, which has to lie
      // ahead.
      if (!in_range(s.delay, 1, kMaxDelay)) return refuse("input delay out of range");
      if (!in_range(s.pitch, 0, static_cast<int>(kPitches.size()) - 1) ||
          !in_range(s.ball, 0, static_cast<int>(kBalls.size()) - 1))
        return refuse("unknown pitch or ball");
      return {s, {}};
    }
    case Type::kInput: {
      Input in;
      int bits = 0;
      if (!r.u32(in.frame) || !r.f64(in.cmd.dir) || !r.f64(in.cmd.dis) || !r.f64(in.cmd.sx) ||
          !r.f64(in.cmd.sy) || !r.u8(bits) || !r.u32(in.check_frame) || !r.u64(in.check) ||
          !r.at_end())
        return refuse("bad input");
      // The isfinite tests are needed beside the ranges: every comparison with NaN is false, so
      // NaN would pass the limits alone.
      if (!std::isfinite(in.cmd.dir) || !std::isfinite(in.cmd.dis) ||
          std::fabs(in.cmd.dir) > kMaxDir || in.cmd.dis < 0 || in.cmd.dis > kMaxDis)
        return refuse("joystick out of range");
      if (!std::isfinite(in.cmd.sx) || !std::isfinite(in.cmd.sy) || std::fabs(in.cmd.sx) > 1 ||
          std::fabs(in.cmd.sy) > 1)
        return refuse("stick out of range");
      if ((bits & ~SteerCmd::kAllBits) != 0) return refuse("unknown input bits");
      in.cmd.bits = static_cast<std::uint8_t>(bits);
      // Match frames count from 1. With a delay of 4 the first input is for frame 5 and carries
      // the check of frame 1; SysNetplay::handle() later tests that exact distance.
      if (in.frame == 0 || in.check_frame >= in.frame) return refuse("bad input frame");
      return {in, {}};
    }
    case Type::kPing:
    case Type::kPong: {
      std::uint64_t token = 0;
      if (!r.u64(token) || !r.at_end()) return refuse("bad probe");
      if (t == Type::kPing) return {Ping{token}, {}};
      return {Pong{token}, {}};
    }
    case Type::kDesync: {
      Desync d;
      if (!r.u32(d.frame) || !r.at_end()) return refuse("bad desync");
      return {d, {}};
    }
  }
  return refuse("unknown message");
}

}  // namespace

std::string encode(const Message& m) {
  return std::visit(Encoder{}, m);
}

Decoded decode(std::string_view bytes) {
  // substr() stops at the end of the data, so input shorter than the tag simply compares unequal.
  if (bytes.substr(0, kTag.size()) != kTag) return {};
  // Comes after the tag test, so long bytes of another kind are passed over, not refused.
  if (bytes.size() > kMaxBytes) return refuse("oversized message");
  if (bytes.size() < kTag.size() + 1) return refuse("empty message");
  const char t = bytes[kTag.size()];
  Reader r(bytes.substr(kTag.size() + 1));
  switch (t) {
    case 'H':
    case 'R':
    case 'S':
    case 'I':
    case 'P':
    case 'Q':
    case 'D':
      return read_body(static_cast<Type>(t), r);
    default:
      return refuse("unknown message");
  }
}

}  // namespace ok::net

// FNV-1a, the 64-bit hash behind the game's state checksums (the state dump's
// and the head-to-head link's): cheap, and the same on every run and machine
// for the same bytes. Its start value is the game's own, not the published
// FNV offset basis; recordings and peers carry checksums made with it.
#pragma once

#include <bit>
#include <cstdint>
#include <string_view>

namespace ok {

class Fnv1a {
 public:
  /// Adds one byte.
  constexpr void add(std::uint8_t byte) {
    h_ ^= byte;
    h_ *= 1099511628211ULL;
  }
  /// Adds the bytes of a text.
  constexpr void add(std::string_view text) {
    for (unsigned char ch : text) add(static_cast<std::uint8_t>(ch));
  }
  /// Adds the eight bytes of a number, lowest first.
  constexpr void add_u64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) add(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  /// Adds the bits of a real.
  constexpr void add_real(double v) { add_u64(std::bit_cast<std::uint64_t>(v)); }

  constexpr std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 1469598103934665603ULL;
};

/// The hash of one text.
constexpr std::uint64_t fnv1a(std::string_view text) {
  Fnv1a h;
  h.add(text);
  return h.value();
}

}  // namespace ok

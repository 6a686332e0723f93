/*
 * Turns bytes into base64 text three at a time, and back four characters at a time, with one
 * alphabet and a reverse table built from it at compile time. Both decoders share decode_into,
 * which fills a byte vector or a string and returns false on bad input; the callers then discard
 * the partial output and return nullopt.
 */
#include "platform/base64.h"

#include <array>

namespace ok::base64 {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> make_reverse() {
  std::array<std::int8_t, 256> r{};
  // -1 marks characters outside the alphabet; a zero left there would read as 'A'.
  for (auto& v : r) v = -1;
  for (int i = 0; i < 64; ++i)
    r[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return r;
}
constexpr auto kReverse = make_reverse();

template <typename Out>
bool decode_into(std::string_view text, Out& out) {
  // Empty text passes and decodes to an empty result.
  if (text.size() % 4 != 0) return false;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int pad = 0;
    std::uint32_t acc = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const unsigned char c = static_cast<unsigned char>(text[i + k]);
      if (c == '=') {
        // Padding only in the last group, only in its last two places, and
        // nothing but padding after it.
        if (!last || k < 2) return false;
        ++pad;
        // Padding still shifts in six zero bits, so the group fills 24 bits and the byte positions
        // below hold.
        acc <<= 6;
        continue;
      }
      if (pad > 0) return false;
      const int v = kReverse[c];
      if (v < 0) return false;
      acc = (acc << 6) | static_cast<std::uint32_t>(v);
    }
    // Bits the padding leaves unused must be zero, so each text has one decoding.
    if (pad == 1 && (acc & 0xFFu) != 0) return false;
    // "QQ==" gives 0x410000 and decodes to one byte, 0x41; "QR==" gives 0x411000 and is refused.
    if (pad == 2 && (acc & 0xFFFFu) != 0) return false;
    out.push_back(static_cast<typename Out::value_type>((acc >> 16) & 0xFFu));
    if (pad < 2) out.push_back(static_cast<typename Out::value_type>((acc >> 8) & 0xFFu));
    if (pad < 1) out.push_back(static_cast<typename Out::value_type>(acc & 0xFFu));
  }
  return true;
}

}  // namespace

std::string encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) |
                            std::uint32_t{bytes[i + 2]};
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(kAlphabet[(v >> 6) & 63]);
    out.push_back(kAlphabet[v & 63]);
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // The one or two leftover bytes go in at the top with zeroes below, which are the unused bits
    // the decoder checks.
    std::uint32_t v = std::uint32_t{bytes[i]} << 16;
    if (rest == 2) v |= std::uint32_t{bytes[i + 1]} << 8;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(rest == 2 ? kAlphabet[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

std::string encode(std::string_view text) {
  return encode(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()),
                                              text.size()));
}

std::optional<std::vector<std::uint8_t>> decode(std::string_view text) {
  std::vector<std::uint8_t> out;
  if (!decode_into(text, out)) return std::nullopt;
  return out;
}

std::optional<std::string> decode_text(std::string_view text) {
  std::string out;
  if (!decode_into(text, out)) return std::nullopt;
  return out;
}

}  // namespace ok::base64

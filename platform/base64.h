// Base64 with the standard alphabet and "=" padding (RFC 4648), used by the
// save files for nicknames, coupon codes and the cloud snapshot.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ok::base64 {

std::string encode(std::span<const std::uint8_t> bytes);
std::string encode(std::string_view text);

/// Strict decoding: the length must be a multiple of 4, only alphabet
/// characters, padding only at the end and unused bits zero. Anything else
/// gives std::nullopt.
std::optional<std::vector<std::uint8_t>> decode(std::string_view text);
/// Decoding into a text (the bytes as they are).
std::optional<std::string> decode_text(std::string_view text);

}  // namespace ok::base64

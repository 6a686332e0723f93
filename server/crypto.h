// Randomness, hashing and comparison for coupon codes and account tokens.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace ok {

using Sha256 = std::array<unsigned char, 32>;

/// Fills out with bytes from the operating system's CSPRNG; throws std::runtime_error on failure.
void random_bytes(unsigned char* out, std::size_t n);

/// A uniformly random text of len characters drawn from alphabet (rejection sampling, no bias).
std::string random_text(std::size_t len, std::string_view alphabet);

/// Lower-case hex of n random bytes.
std::string random_hex(std::size_t n);

Sha256 sha256(std::string_view data);

/// Compares without an early exit, so the time taken says nothing about where they differ.
bool equal_constant_time(const Sha256& a, const Sha256& b);

}  // namespace ok
